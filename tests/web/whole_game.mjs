// SPDX-License-Identifier: MIT
// Whole games on the page: every number placed, after deliberate misses, with the keys or by pointer
// (clicks on the list and the board, A and D).
//   node whole_game.mjs BUILD_WEB_DIR FIXTURES_DIR NATIVE_BINARY keys|clicks
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { spawnSync } from "node:child_process";

// A whole game: the numbers read from the screen, each placed where the solution of a separate
// native --print run has it, after deliberate misses (across, then down); then every entry is
// magenta, every white cell shows its digit, the guess line counts the misses and the puzzle is
// no longer kept. Played with the keys, and by pointer: clicks on the list and the board, A and D.
const panel = [[1, 1, 4, 20], [6, 5, 9, 20], [11, 10, 15, 20], [17, 16, 23, 18]];  // cursor column, field, entries

// The arrow keys and N from slot to slot and over the board.
function keyPlayer(page) {
  const columns = panel.map(([c]) => c);
  let cursor = { row: 4, column: 1 };
  return {
    async toSlot(row, column) {
      const moves = [];
      if (column !== cursor.column) {
        for (; cursor.row > 21; cursor.row--) moves.push("ArrowUp");  // rows 22 and 23 have three panel columns
        const steps = (columns.indexOf(column) - columns.indexOf(cursor.column) + 4) % 4;
        moves.push(...Array(steps).fill("ArrowRight"));
      }
      moves.push(...Array(Math.abs(row - cursor.row)).fill(row > cursor.row ? "ArrowDown" : "ArrowUp"));
      cursor = { row, column };
      await keys(page, ...moves);
    },
    place: (row, column, across) => keys(page, "n", ...Array(row).fill("ArrowDown"), ...Array(column).fill("ArrowRight"), across ? "a" : "d"),
    quit: () => page.keyboard.press("F9"),
  };
}

// A click on an entry to place picks it, a click on a board cell moves the placement cursor; A and
// D place, the F9 label quits. The
// screen's box stays where it is through the game; each click waits until the game has read it.
function pointerPlayer(page) {
  const field = Object.fromEntries(panel.map(([c, first, last]) => [c, { first, last }]));
  let cursor = { row: 4, column: 1 };
  let box = null;
  const click = async (row, column) => {
    box ??= await page.locator("#screen").boundingBox();
    const before = await page.evaluate(() => numcross.stats().keyWaits);
    await page.mouse.click(box.x + ((18 + (column - 0.5) * 18) / 756) * box.width, box.y + ((10 + (row - 0.5) * 16) / 420) * box.height);
    await waitForKeyWait(page, before + 1);
  };
  return {
    picksAtOnce: true,
    async toSlot(row, column) {
      cursor = { row, column };  // one click there picks the number
    },
    async place(row, column, across, value) {
      await click(cursor.row, field[cursor.column].last);
      assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor after a click picks");
      assert.deepStrictEqual(Number((await screenText(page, 20, 31, 7)).trim()), value, "the readout");
      await click(row + 4, column + 26);
      assert.deepStrictEqual(await cursorAt(page), { row: row + 4, column: column + 26, visible: true }, "the placement cursor after a click");
      await keys(page, across ? "a" : "d");
    },
    async quit() {
      const label = await findText(page, "F9-QUIT");
      const at = Object.values(await cellPoint(page, label.row, label.column + 3));
      await page.mouse.click(...at);  // the label asks in the bar, and a second click quits
      await page.locator("#asking").waitFor();
      await page.mouse.click(...at);
    },
  };
}

async function playWholeGame(page, time, misses, player) {
  const started = Date.now();
  const printed = spawnSync(nativeBinary, ["--print", "--seed-time", time, "--printer", "-"]);
  assert.deepStrictEqual(printed.status, 0, "the native printout's status");
  const solution = solvedGrid(printed.stdout);
  const fits = (number, row, column, across) =>
    String(number).split("").every((d, i) => {
      const r = across ? row : row + i, c = across ? column + i : column;
      return r < 15 && c < 15 && solution[r][c] === Number(d);
    });
  // Runs of two or more white cells, across and down, each one number's place.
  const runs = [];
  for (const across of [true, false])
    for (let a = 0; a < 15; a++)
      for (let b = 0; b < 15; ) {
        const cell = (i) => (across ? solution[a][i] : solution[i][a]);
        if (!cell(b)) { b++; continue; }
        const start = b;
        while (b < 15 && cell(b)) b++;
        if (b - start >= 2)
          runs.push({ value: Number(Array.from({ length: b - start }, (_, i) => cell(start + i)).join("")),
                      row: across ? a : start, column: across ? start : a, across });
      }
  assert.deepStrictEqual(runs.length, 78, "runs in the solution");
  // The list as the screen shows it: four panel columns of fields, a used entry in magenta.
  const screen = (await page.evaluate(() => numcross.cells())).rows;
  const entries = [];
  for (const [cursorColumn, first, last, count] of panel)
    for (let row = 4; row < 4 + count; row++) {
      const field = screen[row - 1].slice(first - 1, last);
      const digits = field.filter(([c]) => c !== 32);
      entries.push({ value: Number(String.fromCharCode(...digits.map(([c]) => c))), row, column: cursorColumn,
                     used: digits.every(([, f]) => f === 5) });
    }
  // The starter's run is the down run whose digits the board shows from the start.
  const free = [...runs];
  for (const entry of entries.filter((e) => e.used)) {
    const at = free.findIndex((r) => r.value === entry.value && !r.across &&
      String(r.value).split("").every((d, i) => screen[r.row + i + 3][r.column + 25][0] === d.charCodeAt(0)));
    assert.ok(at >= 0, `the used entry ${entry.value} is not the starter on the board`);
    free.splice(at, 1);
  }
  let missed = 0;
  for (const entry of entries.filter((e) => !e.used)) {
    await player.toSlot(entry.row, entry.column);
    // By pointer the number is on the readout once a click has picked it.
    if (!player.picksAtOnce) assert.deepStrictEqual(Number((await screenText(page, 20, 31, 7)).trim()), entry.value, "the readout");
    if (missed < misses) {
      const across = missed % 2 === 0;
      let wrong = 0;
      while (fits(entry.value, Math.floor(wrong / 15), wrong % 15, across)) wrong++;
      await player.place(Math.floor(wrong / 15), wrong % 15, across, entry.value);
      missed++;
      assert.deepStrictEqual(await screenText(page, 21, 28, 10), `GUESSES= ${missed}`, "the guess line after a miss");
    }
    const run = free.splice(free.findIndex((r) => r.value === entry.value), 1)[0];
    await player.place(run.row, run.column, run.across, entry.value);
    assert.deepStrictEqual(await screenText(page, 24, 1, 5), "     ", `the message after ${entry.value} is placed`);  // MATCH cleared
  }
  const end = (await page.evaluate(() => numcross.cells())).rows;
  for (const [cursorColumn, first, last, count] of panel)
    for (let row = 4; row < 4 + count; row++)
      assert.ok(end[row - 1].slice(first - 1, last).every(([c, f]) => c === 32 || f === 5), `row ${row}, column ${cursorColumn} is not magenta`);
  for (let r = 0; r < 15; r++)
    for (let c = 0; c < 15; c++)
      if (solution[r][c]) assert.deepStrictEqual(String.fromCharCode(end[r + 3][c + 25][0]), String(solution[r][c]), `grid cell (${r + 1}, ${c + 1})`);
  assert.deepStrictEqual(await screenText(page, 21, 28, 10), `GUESSES= ${misses}`, "the guess line at the end");
  assert.deepStrictEqual((await storedItems(page))[keptItem(time)], undefined, "the kept item of the finished puzzle");
  assert.ok(await page.locator("#kept").isHidden(), "the finished puzzle is still listed");
  await player.quit();
  await page.waitForFunction(() => numcross.stats().ended);
  console.log(`    the whole game of ${time} played: 78 numbers, ${misses} misses, in ${Math.round((Date.now() - started) / 1000)} s`);
}

// Played with the keys or by pointer, as the command line says: each a test of its own.
const how = process.argv[5];
const players = { keys: keyPlayer, clicks: pointerPlayer };
if (!players[how] || !nativeBinary) {
  console.error("usage: whole_game.mjs BUILD_WEB_DIR FIXTURES_DIR NATIVE_BINARY keys|clicks");
  process.exit(2);
}
const time = how === "keys" ? wholeGameTime : exampleTime;
check(`a whole game of ${time}, played ${how === "keys" ? "with the keys" : "by pointer: clicks on the list and the board, A and D"}`,
      ({ page }) => playWholeGame(page, time, 2, players[how](page)), { query: `?t=${time}` });
