// SPDX-License-Identifier: MIT
// How far the puzzle is, in the page's bar; what it says once the puzzle is solved, to the eye and
// to a screen reader; the record of solved puzzles and its list; the puzzle of the day.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, eventually, keys, waitForKeyWait, screenText, storedItems, keptItem, reopen, threeAnswers, allButOne,
  grid, solvedGrid, exampleTime, nativeBinary, sourceDir,
} from "./page.mjs";
import { spawnSync } from "node:child_process";
import { dirname, join } from "node:path";

const bar = (page) => page.locator("#progress").innerText();
const said = (page) => page.locator("#announce").textContent();
const solvedList = (page) => page.locator("#solved li").allInnerTexts();
const recordName = "numcross solved";

// The solved grid of a puzzle, from the native game's printout of it.
function gridOf(time) {
  const printed = spawnSync(nativeBinary, ["--print", "--seed-time", time, "--printer", "-"]);
  assert.equal(printed.status, 0, "the native printout's status");
  return solvedGrid(printed.stdout);
}

check("the bar counts the numbers placed, and the kept puzzle counts the time played", async ({ page }) => {
  assert.equal(await bar(page), "0 of 77 placed", "the bar at the start");
  await threeAnswers(page);  // a MATCH, a NO GOOD, an ALREADY USED
  await eventually(page, bar, "1 of 77 placed", "the bar after the answers");
  const kept = (await storedItems(page))[keptItem(exampleTime)];
  assert.match(kept, /^numcross kept puzzle 2\ntime 12:34:56\.78\nplayed \d+\n(.*\n){3}end 3\n$/, "the kept item");
  await reopen(page);
  assert.equal(await bar(page), "1 of 77 placed", "the bar after a reload");

  // A puzzle kept before the time was counted (format 1) plays on, and is kept in format 2 from
  // its next answer, the time counted from then.
  const formatOne = kept.replace("kept puzzle 2", "kept puzzle 1").replace(/played \d+\n/, "");
  await page.evaluate(([name, text]) => localStorage.setItem(name, text), [keptItem(exampleTime), formatOne]);
  await reopen(page);
  assert.equal(await bar(page), "1 of 77 placed", "the bar on a format-1 item");
  await keys(page, "n");  // entry 1 again: ALREADY USED
  const after = (await storedItems(page))[keptItem(exampleTime)];
  assert.match(after, /^numcross kept puzzle 2\ntime 12:34:56\.78\nplayed \d+\n(.*\n){4}end 4\n$/, "the item after an answer");
  assert.ok(Number(/played (\d+)/.exec(after)[1]) < 60, `the time of a format-1 item: ${after}`);

  await keys(page, "F1");
  await eventually(page, bar, "", "the bar once the solution is shown");
  assert.equal(await page.locator("#solved").isHidden(), true, "a shown solution is not solved");
});

check("the last MATCH says the puzzle is solved in the bar and to a screen reader, and records it", async ({ page }) => {
  const puzzle = await allButOne(page, exampleTime, grid, 1860);  // 31 minutes played
  await page.evaluate(([name, text]) => localStorage.setItem(name, text), [keptItem(exampleTime), puzzle.text]);
  await reopen(page);
  assert.equal(await bar(page), "76 of 77 placed", "the bar before the last number");
  assert.equal(await screenText(page, 21, 28, 10), "GUESSES= 2", "the guess line");
  assert.equal(await page.locator("#solved").isHidden(), true, "the solved puzzles before any is solved");

  await puzzle.place(page);
  const line = "Solved: the puzzle of 12:34:56.78, all 77 numbers placed with 2 guesses, in 31 min";
  await eventually(page, bar, line, "the bar once solved");
  await eventually(page, async (p) => (await said(p)).startsWith(`MATCH. ${line}. `), true, "the live region once solved");
  const items = await storedItems(page);
  assert.equal(items[keptItem(exampleTime)], undefined, "the kept item of a solved puzzle");
  assert.match(items[recordName], /^numcross solved 1\n12:34:56\.78 2 18[67]\d\n$/, "the record");
  assert.deepStrictEqual(await solvedList(page),
    ["1 puzzle solved; the fewest guesses 2 (the puzzle of 12:34:56.78), the median time 31 min"], "the solved puzzles");
  assert.equal(await page.locator("#result").isHidden(), true, "a result line for a puzzle not of the day");

  // What a player sees: the bar, in the build tree.
  const buildTree = nativeBinary ? dirname(nativeBinary) : join(sourceDir, "build");
  await page.locator("#bar").screenshot({ path: join(buildTree, "solved-page-bar.png") });
  // The solved bar stays after F9.
  await page.keyboard.press("F9");
  await page.waitForFunction(() => numcross.stats().ended);
  assert.equal(await bar(page), line, "the bar after F9");
});

check("the list of solved puzzles sums up the record the page keeps, with each puzzle of the day's result", async ({ page }) => {
  const record = "numcross solved 1\n01:02:03.04 5 600\n05:06:07.08 3 3000 2027-01-02\nnot a line\n09:10:11.12 3 1200\n";
  await page.evaluate(([name, text]) => localStorage.setItem(name, text), [recordName, record]);
  await reopen(page);
  assert.deepStrictEqual(await solvedList(page), [
    "3 puzzles solved; the fewest guesses 3 (the puzzle of 05:06:07.08), the median time 20 min",
    "numcross 2027-01-02: solved with 3 guesses in 50 min",
  ], "the solved puzzles");
  // An item that is no record is no list, and is left as it was.
  await page.evaluate((name) => localStorage.setItem(name, "my notes"), recordName);
  await reopen(page);
  assert.equal(await page.locator("#solved").isHidden(), true, "a list of an item that is no record");
  assert.equal((await storedItems(page))[recordName], "my notes", "the item");
});

check("the puzzle of the day is the date's, its address keeps the date, and a date that is none is said", async ({ page }) => {
  assert.equal(await page.locator("#daily").getAttribute("href"), "?daily", "the link to the puzzle of the day");
  await reopen(page, "?daily=2027-01-03");
  assert.equal(await page.locator("#puzzle").innerText(), "puzzle of 2027-01-03 (00:04:26.95)", "the puzzle's link");
  assert.equal(new URL(page.url()).search, "?daily=2027-01-03", "the address");
  assert.equal((await screenText(page, 1, 1, 40)).trim(), "NUMBER CROSSWORD PUZZLE", "the screen");

  await page.locator("#daily").click();  // today's, by UTC
  await waitForKeyWait(page, 1);
  const today = [new Date(Date.now() - 60000), new Date()].map((d) => "?daily=" + d.toISOString().slice(0, 10));
  assert.ok(today.includes(new URL(page.url()).search), `the address of today's: ${page.url()}`);

  await reopen(page, "?daily=2027-02-30");
  assert.equal(await page.locator("#notice").innerText(), '"2027-02-30" is not a date (YYYY-MM-DD); this is the puzzle of today.', "the notice");
  assert.ok(today.includes(new URL(page.url()).search), `the address after a date that is none: ${page.url()}`);
});

check("a puzzle of the day solved gives the result line to paste, in the bar and in the list", async ({ page }) => {
  const time = "00:04:26.95";
  const puzzle = await allButOne(page, time, gridOf(time), 1860);
  await page.evaluate(([name, text]) => localStorage.setItem(name, text), [keptItem(time), puzzle.text]);
  await reopen(page);
  await puzzle.place(page);
  const result = "numcross 2027-01-03: solved with 2 guesses in 31 min";
  await eventually(page, (p) => p.locator("#result").innerText(), result, "the result line");
  assert.equal(await bar(page), `Solved: the puzzle of ${time}, all 77 numbers placed with 2 guesses, in 31 min`, "the bar");
  await eventually(page, async (p) => (await said(p)).includes(result), true, "the live region");
  assert.deepStrictEqual((await solvedList(page))[1], result, "the list's result line");
}, { query: "?daily=2027-01-03" });
