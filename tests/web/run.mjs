// SPDX-License-Identifier: MIT
// The web page end to end, in the chromium installed on the machine: the start screen against the
// headless console's cells, a MATCH and a NO GOOD with their tunes, the screen in words for a
// screen reader and what it is told after each key, F5's download byte for byte, F1, F9, the
// address's time, the colours of a screenshot, a screen shown smaller than its dots, the keys of a
// touch screen, clicks and taps on the screen, a page that does no work while the game waits, keys
// and clicks made while it loads, many printouts, files that fail to load, the focus and leaving
// of the page, the puzzles kept in the browser and played on after a reload, the page offline and
// installable, and whole games played with the keys and by pointer. Exits 77 (skipped) when the browser or the
// built page is not there.
//   node run.mjs BUILD_WEB_DIR FIXTURES_DIR [NATIVE_BINARY] [--only NAME_PATTERN]
// --only runs the checks whose names match, and those kept for a run of their own (the whole game
// by pointer) with them; without it every other check runs.
import { spawn, spawnSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync, cpSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const onlyAt = process.argv.indexOf("--only");
const only = onlyAt >= 0 ? new RegExp(process.argv.splice(onlyAt, 2)[1]) : null;
const site = resolve(process.argv[2] ?? join(here, "../../build-web"));
const fixtures = resolve(process.argv[3] ?? join(here, "../fixtures"));
const skip = (why) => {
  console.log(`SKIP: ${why}`);
  process.exit(77);
};

const chromiumPath =
  process.env.CHROMIUM ?? spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).stdout.trim();
if (!chromiumPath || !existsSync(chromiumPath)) skip("no chromium (set CHROMIUM or install chromium)");
if (!existsSync(join(site, "numcross.wasm"))) skip(`no built page in ${site} (make web)`);
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  skip("playwright-core is not installed (npm ci in tests/web)");
}

const exampleTime = "12:34:56.78";
const wholeGameTime = "19:07:41.23";  // the whole games' puzzle, another puzzle where one is needed
const printoutFixture = readFileSync(join(fixtures, "printout-12.34.56.78.prn"));
const startScreenFixture = readFileSync(join(fixtures, "start-screen-12.34.56.78.cells"), "utf8");

// ---- The solution, read from the printout's solved grid ----

// Lines of the solved grid: after "SOLUTION TO PUZZLE", the lines that start with a vertical bar
// (0xB3) hold the 15 cells, two bytes each between bars: a blank and a digit, or a black square.
function solvedGrid(printout) {
  const lines = printout.toString("latin1").split("\r\n");
  const from = lines.indexOf("SOLUTION TO PUZZLE");
  const rows = lines.slice(from).filter((line) => line.charCodeAt(0) === 0xb3).slice(0, 15);
  return rows.map((line) => Array.from({ length: 15 }, (_, c) => Number(line[2 + 3 * c]) || 0));
}
const grid = solvedGrid(printoutFixture);

// Where a number fits, by the game's rule: its digits equal the cells from there on.
function fitFor(number) {
  const digits = String(number).split("").map(Number);
  for (const direction of ["A", "D"])
    for (let row = 0; row < 15; row++)
      for (let column = 0; column < 15; column++) {
        const fits = digits.every((digit, i) => {
          const r = direction === "D" ? row + i : row;
          const c = direction === "A" ? column + i : column;
          return r < 15 && c < 15 && grid[r][c] === digit;
        });
        if (fits) return { row, column, direction };
      }
  return null;
}

// ---- The page ----

const server = spawn(process.execPath, [join(here, "../../src/web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const origin = await new Promise((resolve, reject) => {
  server.stdout.on("data", (data) => {
    const found = /http:\/\/localhost:\d+\//.exec(String(data));
    if (found) resolve(found[0]);
  });
  server.on("exit", () => reject(new Error("the server did not start")));
});

const profile = mkdtempSync(join(tmpdir(), "numcross-chromium-"));
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0,
  args: [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--disk-cache-dir=${join(profile, "cache")}`,
  ],
});

// A page of the game, once it waits for its first key; how.before(page) runs before the page is
// asked for, and with how.started false the page is left to load.
async function openGame(query = `?t=${exampleTime}`, contextOptions = {}, how = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1024, height: 800 }, ...contextOptions });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await how.before?.(page);
  await page.goto(origin + query);
  if (how.started !== false) await waitForKeyWait(page, 1);
  return { page, context, errors };
}

// Until the game has waited for a key that many times in all, and waits again.
async function waitForKeyWait(page, count) {
  await page.waitForFunction((n) => window.numcross && numcross.stats().keyWaits >= n && numcross.stats().waiting, count, {
    timeout: 15000,
  });
}

// The cells in the fixture's form: width, cursor, then a line a row of six hex digits a cell.
async function cellDump(page) {
  const screen = await page.evaluate(() => numcross.cells());
  const hex = (n) => n.toString(16).padStart(2, "0");
  let dump = `width ${screen.width}\ncursor ${screen.cursor.row} ${screen.cursor.column} ${screen.cursor.visible ? 1 : 0}\n`;
  for (const row of screen.rows) dump += row.map(([c, f, b]) => hex(c) + hex(f) + hex(b)).join(" ") + "\n";
  return dump;
}

async function screenText(page, row, column, length) {
  const screen = await page.evaluate(() => numcross.cells());
  return String.fromCharCode(...screen.rows[row - 1].slice(column - 1, column - 1 + length).map(([c]) => c));
}

// Presses keys one by one, each once the game has read the last and waits again.
async function keys(page, ...names) {
  for (const name of names) {
    const before = await page.evaluate(() => numcross.stats().keyWaits);
    await page.keyboard.press(name);
    await waitForKeyWait(page, before + 1);
  }
}

// ---- The checks ----

const checks = [];
const check = (name, body, query = `?t=${exampleTime}`, options = {}, how = {}) => checks.push({ name, body, query, options, how });
const assert = (condition, message) => {
  if (!condition) throw new Error(message);
};
const equal = (actual, expected, what) =>
  assert(JSON.stringify(actual) === JSON.stringify(expected), `${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);

check("the start screen has the headless console's cells", async ({ page }) => {
  const dump = await cellDump(page);
  if (dump !== startScreenFixture) {
    const got = dump.split("\n"), want = startScreenFixture.split("\n");
    const line = got.findIndex((l, i) => l !== want[i]);
    throw new Error(`line ${line + 1} differs:\n  got  ${got[line]}\n  want ${want[line]}`);
  }
  equal(new URL(page.url()).search, `?t=${exampleTime}`, "the address");
});

check("a placed number is a MATCH, a misplaced one NO GOOD with a guess counted", async ({ page }) => {
  const first = Number((await screenText(page, 20, 31, 9)).trim());  // the readout: entry 1
  const fit = fitFor(first);
  assert(fit, `no place for ${first}`);
  await keys(page, "n");
  for (let r = 0; r < fit.row; r++) await keys(page, "ArrowDown");
  for (let c = 0; c < fit.column; c++) await keys(page, "ArrowRight");
  await keys(page, fit.direction === "A" ? "a" : "d");
  const placed = [];
  for (let i = 0; i < String(first).length; i++) {
    const r = fit.direction === "D" ? fit.row + i : fit.row, c = fit.direction === "A" ? fit.column + i : fit.column;
    placed.push(await screenText(page, r + 4, c + 26, 1));
  }
  equal(placed.join(""), String(first), "the digits on the board");
  equal(await screenText(page, 21, 28, 9), "         ", "the guess line before a miss");

  // The next entry, placed across from the first cell of the top row that differs from its
  // first digit (a black square, at the latest).
  await keys(page, "ArrowDown");
  const second = Number((await screenText(page, 20, 31, 9)).trim());
  const miss = grid[0].findIndex((digit) => digit !== Number(String(second)[0]));
  await keys(page, "n", ...Array(miss).fill("ArrowRight"), "a");
  equal(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line");

  const tunes = await page.evaluate(() => numcross.tunes());
  equal(tunes.slice(-2), [
    [[262, 0.5], [330, 0.5], [0, 0.5]],
    [[1047, 0.5], [0, 1]],
  ], "the tunes of MATCH and NO GOOD");
});

check("F5 downloads the printout at once, byte for byte, and lists it with a print page", async ({ page, context }) => {
  await page.evaluate(() => (window.notReloaded = true));
  const download = page.waitForEvent("download");
  let popups = 0;
  context.on("page", () => popups++);
  await keys(page, "F5");
  const file = await download;
  equal(file.suggestedFilename(), "numcross-12.34.56.78.prn", "the file name");
  const bytes = readFileSync(await file.path());
  assert(Buffer.compare(bytes, printoutFixture) === 0, `the download differs from the printout (${bytes.length} bytes)`);
  assert(await page.evaluate(() => window.notReloaded === true), "F5 reloaded the page");
  equal(popups, 0, "pages opened without a click");

  equal(await page.locator("#printouts li").count(), 1, "printouts listed");
  const again = page.waitForEvent("download");
  await page.locator("#printouts a", { hasText: "download" }).click();
  assert(Buffer.compare(readFileSync(await (await again).path()), printoutFixture) === 0, "the listed download");

  const opened = context.waitForEvent("page");
  await page.locator("#printouts a", { hasText: "print" }).click();
  const printPage = await opened;
  await printPage.waitForLoadState();
  const lines = await printPage.locator("pre").innerText();
  const text = lines.split("\n");
  assert(text.includes("SOLUTION TO PUZZLE"), "the print page's lines");
  assert(text.some((line) => line.startsWith("┌──┬──┬")), "box drawing on the print page");
  const font = await printPage.locator("pre").evaluate((pre) => getComputedStyle(pre).fontFamily);
  assert(/monospace/.test(font), `the print page's font: ${font}`);
});

// ---- The page for a screen reader ----

// The screen in words as a screen reader gets it, and what the live region says after each key.
const spoken = async (page) => {
  await page.waitForFunction(() => NumcrossScreenText.settled());
  return page.locator("#announce").textContent();
};
const inWords = (page) => page.locator("#screen-text").ariaSnapshot();
check("the screen in words and its announcements: the start, a move, a MATCH and a NO GOOD", async ({ page }) => {
  const includes = (snapshot, lines, when) => {
    const have = snapshot.split("\n").map((line) => line.trim().replace(/^- /, ""));
    for (const line of lines) assert(have.includes(line), `${when}: no "${line}" in\n${snapshot}`);
  };
  let words = await inWords(page);
  console.log(`    the screen in words at the start:\n      ${words.split("\n").join("\n      ")}`);
  includes(words, [
    'heading "NUMBER CROSSWORD PUZZLE" [level=2]',
    'list "Number list":',
    "listitem: 136, not placed",
    "listitem: 9449631, not placed",
    "listitem: 5435, placed",  // the starter's number
    'listitem: "row 1: 4 blank, 2 black, 4 blank, black, 4 blank"',
    'listitem: "row 10: 3 black, 5 blank, black, 3 blank, 5, 2 blank"',
    'paragraph: "#= 136"',
  ], "at the start");
  equal((await page.locator('#screen-list li').count()), 78, "entries in words");
  assert(!words.includes("GUESSES"), "a guess count before any guess");
  equal(await spoken(page), "136, not placed", "said at the start");

  // The placement cursor: its row and column and what lies there.
  await keys(page, "n");
  equal(await spoken(page), "row 1, column 1, blank", "said after N");
  await keys(page, "ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight");
  equal(await spoken(page), "row 1, column 5, black square", "said on a black square");
  await keys(page, "ArrowRight");  // and the same from where the cursor can go no further right
  await keys(page, "n");
  equal(await spoken(page), "136, not placed", "said after the pick is given up");

  // A MATCH: the answer, then the entry, now placed; the digits in the board's row.
  const fit = fitFor(136);
  await keys(page, "n", ...Array(fit.row).fill("ArrowDown"), ...Array(fit.column).fill("ArrowRight"), fit.direction.toLowerCase());
  equal(await spoken(page), "MATCH. 136, placed", "said after a MATCH");
  words = await inWords(page);
  includes(words, ["listitem: 136, placed"], "after a MATCH");  // the list's redraw has taken MATCH away
  equal(fit, { row: 0, column: 7, direction: "D" }, "where 136 goes");
  includes(words, [
    'listitem: "row 1: 4 blank, 2 black, blank, 1, 2 blank, black, 4 blank"',
    'listitem: "row 2: 4 blank, black, 2 blank, 3, 2 blank, black, 4 blank"',
    'listitem: "row 3: 4 blank, black, 2 blank, 6, 2 blank, black, 4 blank"',
  ], "the digits of 136 down from row 1, column 8");

  // A cursor move in the list, then a NO GOOD: the answer and the count, then the entry.
  await keys(page, "ArrowDown");
  equal(await spoken(page), "414, not placed", "said after a move");
  equal(await page.locator("#screen-readout").textContent(), "#= 414", "the readout in words");
  await keys(page, "n", "a");  // 414 across from the top left corner, which is blank
  equal(await spoken(page), "NO GOOD. guesses 1. 414, not placed", "said after a NO GOOD");
  includes(await inWords(page), ["paragraph: GUESSES= 1"], "after a NO GOOD");

  // N on an entry already placed: ALREADY USED, and again on a second press.
  await keys(page, "ArrowUp", "n");
  equal(await spoken(page), "ALREADY USED. 136, placed", "said after N on a placed entry");
  includes(await inWords(page), ["paragraph: ALREADY USED"], "after N on a placed entry");
  await page.evaluate(() => (document.getElementById("announce").textContent = ""));
  await keys(page, "n");
  equal(await spoken(page), "ALREADY USED again. 136, placed", "said after N again");
});

check("the pictures are hidden from a screen reader, every control has a name, the keys button shows the keys", async ({ page }) => {
  const tree = await page.locator("body").ariaSnapshot();
  assert(!/\bimg\b/.test(tree), `a picture in the tree:\n${tree}`);
  equal(await page.locator("#screen canvas:not([aria-hidden=true]):not([aria-hidden=true] canvas)").count(), 0, "canvases a screen reader sees");
  for (const control of await page.locator("button, a, [role=application]").all()) {
    const name = await control.evaluate((e) => e.getAttribute("aria-label") || e.textContent.trim());
    assert(name, `a control without a name: ${await control.evaluate((e) => e.outerHTML)}`);
  }
  assert(await page.locator("#touch-keys").isHidden(), "the touch keys at the start, with a mouse");
  await page.locator("#keys").click();
  assert(await page.locator("#touch-keys").isVisible(), "the touch keys after the keys button");
  equal(await page.locator("#keys").getAttribute("aria-pressed"), "true", "the keys button's state");
  equal(await page.evaluate(() => document.activeElement.id), "screen", "the focus after the keys button");
  await page.locator('#touch-keys button[data-key="ArrowDown"]').click();
  await waitForKeyWait(page, 2);
  equal(await spoken(page), "414, not placed", "said after the key button");
  // A key button pressed from the keyboard, as a screen reader's user does, is the game's too.
  await page.locator('#touch-keys button[data-key="ArrowDown"]').focus();
  await page.keyboard.press("Enter");
  await waitForKeyWait(page, 3);
  equal(await spoken(page), "478, not placed", "said after the key button from the keyboard");
  equal(await page.evaluate(() => document.activeElement.id), "screen", "the focus after it");
  await page.locator("#keys").click();
  assert(await page.locator("#touch-keys").isHidden(), "the touch keys after the keys button again");
});

check("F1 shows the solution", async ({ page }) => {
  await keys(page, "F1");
  equal(await screenText(page, 3, 7, 8), "SOLUTION", "the heading");
  for (let r = 0; r < 15; r++) {
    const row = await screenText(page, r + 4, 4, 15);
    const want = grid[r].map((d) => (d ? String(d) : null));
    want.forEach((d, c) => d && assert(row[c] === d, `solution row ${r + 1}: ${row}`));
  }
});

check("Escape then 9 ends the program on the cleared 80-column screen, with a new puzzle link", async ({ page }) => {
  await page.keyboard.press("Escape");
  await page.keyboard.press("9");
  await page.waitForFunction(() => numcross.stats().ended);
  const screen = await page.evaluate(() => numcross.cells());
  equal(screen.width, 80, "the width");
  for (let r = 0; r < 24; r++) assert(screen.rows[r].every(([c, f, b]) => c === 32 && f === 15 && b === 0), `row ${r + 1} is not blank`);
  assert(await page.locator("#ended").isVisible(), "the end line");
  equal(await page.locator("#new-puzzle").getAttribute("href"), "/", "the new puzzle link");
});

// The address's time: what the page plays, what it says under the screen, what the address becomes.
const anyTime = /^\?t=\d\d:\d\d:\d\d\.\d\d$/;
for (const { query, puzzle, notice, address } of [
  { query: "", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: null, address: anyTime },
  { query: "?t=12:34:56", puzzle: /^puzzle 12:34:56\.00$/, notice: null, address: /^\?t=12:34:56$/ },
  { query: "?t=25:61:00", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: /"25:61:00" is not a time of day/, address: anyTime },
  { query: "?t=", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: /"" is not a time of day/, address: anyTime },
]) {
  check(`the address ${JSON.stringify(query)} plays its puzzle and says what it must`, async ({ page }) => {
    const shown = await page.locator("#puzzle").innerText();
    assert(puzzle.test(shown), `the puzzle line: ${shown}`);
    const search = new URL(page.url()).search;
    assert(address.test(search), `the address: ${search}`);
    if (address === anyTime) equal(search, "?t=" + shown.slice("puzzle ".length), "the address and the puzzle");
    if (notice) assert(notice.test(await page.locator("#notice").innerText()), "the notice");
    else assert(await page.locator("#notice").isHidden(), "a notice without cause");
  }, query);
}

check("a screenshot has the palette's cyan at a board cell and brown at a black square", async ({ page }) => {
  const box = await page.locator("#screen").boundingBox();
  equal(Math.round((box.width / box.height) * 300), 400, "the screen's proportions");
  const shot = await page.screenshot({ clip: box });
  // The colours under the middle of the top scan line of two board cells (blank there).
  const at = (row, column) => ({
    x: ((18 + (column - 1) * 18 + 9) / 756) * box.width,
    y: ((10 + (row - 1) * 16 + 0.5) / 420) * box.height,
  });
  const colours = await page.evaluate(
    async ({ png, points }) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]), {
        colorSpaceConversion: "none",
      });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const scale = bitmap.width / points.width;
      return points.at.map(({ x, y }) => Array.from(context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data.slice(0, 3)));
    },
    { png: shot.toString("base64"), points: { width: box.width, at: [at(4, 26), at(4, 30)] } },
  );
  const cells = (await page.evaluate(() => numcross.cells())).rows;
  equal([cells[3][25][2], cells[3][29][2]], [3, 14], "the cells' backgrounds");
  equal(colours, [[0x00, 0xaa, 0xaa], [0xaa, 0x55, 0x00]], "cyan and brown");
});

// ---- Read back from a screen shown smaller than its dots ----

// The console font's 256 glyphs in code page 437 order, through the font's Unicode table, as 16
// lines of nine dots (bit 8 the leftmost); the line-drawing characters repeat their eighth dot.
const cp437 =
  "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" +
  Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join("") + "⌂" +
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
function consoleGlyphs() {
  const font = readFileSync(join(site, "default8x16.psf"));
  // PSF 1 with its table: 256 or 512 glyphs of 16 bytes, then for each glyph its characters in
  // 16 bits up to 0xFFFF, sequences after 0xFFFE.
  assert(font[0] === 0x36 && font[1] === 0x04 && font[2] & 0x02 && font[3] === 16, "the site's font is no PSF 1 font with a table");
  const headerSize = 4, count = font[2] & 1 ? 512 : 256, bytes = 16;
  const glyphOf = new Map();
  let at = headerSize + count * bytes;
  for (let glyph = 0; glyph < count; glyph++) {
    let inSequence = false;
    for (let value; (value = font.readUInt16LE(at)) !== 0xffff; at += 2) {
      if (value === 0xfffe) inSequence = true;
      else if (!inSequence && !glyphOf.has(String.fromCodePoint(value))) glyphOf.set(String.fromCodePoint(value), glyph);
    }
    at += 2;
  }
  const chars = [...cp437];
  assert(chars.length === 256, `the code page has ${chars.length} characters`);
  return chars.map((c, code) => {
    const glyph = glyphOf.get(c);
    return Array.from({ length: 16 }, (_, line) => {
      if (glyph === undefined) return 0;
      const dots = font[headerSize + glyph * bytes + line];
      return (dots << 1) | (code >= 0xc0 && code <= 0xdf ? dots & 1 : 0);
    });
  });
}

const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// The cells that a picture of the screen shown smaller than its 756 x 420 dots misreads: each
// cell's shown pixels against what each of the 256 glyphs would give there, every shown pixel the
// mean of the dots under it; its own glyph must be strictly nearest, glyphs that look the same in
// the cell's colours counting as one.
function misreadCells(screen, border, shown) {
  const glyphs = consoleGlyphs();
  const cellWidth = screen.width === 40 ? 18 : 9, dotWidth = cellWidth / 9;
  const colours = (row, column) => {
    const [, f, b] = screen.rows[row][column];
    return { ink: palette[f & 15], paper: palette[b & 7] };
  };
  // The dots: the border, and each cell's glyph (the cursor is off in this picture).
  const dotAt = (x, y) => {
    const column = Math.floor((x - 18) / cellWidth), row = Math.floor((y - 10) / 16);
    if (x < 18 || y < 10 || column >= screen.width || row >= 25) return border;
    const { ink, paper } = colours(row, column);
    const bit = 8 - Math.floor(((x - 18) % cellWidth) / dotWidth);
    return (glyphs[screen.rows[row][column][0]][(y - 10) % 16] >> bit) & 1 ? ink : paper;
  };
  const sx = 756 / shown.width, sy = 420 / shown.height;
  const overlap = (a0, a1, b0, b1) => Math.max(0, Math.min(a1, b1) - Math.max(a0, b0));
  const misread = [];
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < screen.width; column++) {
      const left = 18 + column * cellWidth, top = 10 + row * 16;
      const { ink, paper } = colours(row, column);
      const pixels = [];
      for (let y = Math.floor(top / sy); y < Math.ceil((top + 16) / sy); y++) {
        for (let x = Math.floor(left / sx); x < Math.ceil((left + cellWidth) / sx); x++) {
          const p = { outside: [0, 0, 0], inside: 0, dots: [], shown: shown.rgba.subarray((y * shown.width + x) * 4, (y * shown.width + x) * 4 + 3) };
          for (let v = Math.floor(y * sy); v < Math.min(420, Math.ceil((y + 1) * sy)); v++) {
            for (let u = Math.floor(x * sx); u < Math.min(756, Math.ceil((x + 1) * sx)); u++) {
              const w = (overlap(x * sx, (x + 1) * sx, u, u + 1) * overlap(y * sy, (y + 1) * sy, v, v + 1)) / (sx * sy);
              if (w === 0) continue;
              if (u >= left && u < left + cellWidth && v >= top && v < top + 16) {
                p.dots.push([v - top, 8 - Math.floor((u - left) / dotWidth), w]);
                p.inside += w;
              } else {
                dotAt(u, v).forEach((c, i) => (p.outside[i] += w * c));
              }
            }
          }
          pixels.push(p);
        }
      }
      const distance = (glyph) => {
        let sum = 0;
        for (const p of pixels) {
          let inked = 0;
          for (const [line, bit, w] of p.dots) if ((glyph[line] >> bit) & 1) inked += w;
          for (let i = 0; i < 3; i++) {
            const want = p.outside[i] + inked * ink[i] + (p.inside - inked) * paper[i];
            sum += (p.shown[i] - want) ** 2;
          }
        }
        return sum;
      };
      const looks = (glyph) => (ink.join() === paper.join() ? "" : glyph.join());
      const code = screen.rows[row][column][0];
      const own = distance(glyphs[code]);
      const tried = new Set([looks(glyphs[code])]);
      let nearest = null;
      glyphs.forEach((glyph, other) => {
        if (tried.has(looks(glyph))) return;
        tried.add(looks(glyph));
        const d = distance(glyph);
        if (!nearest || d < nearest.d) nearest = { other, d };
      });
      if (nearest && nearest.d <= own)
        misread.push(`row ${row + 1}, column ${column + 1}: ${code} reads as ${nearest.other} (${nearest.d.toFixed(0)} against ${own.toFixed(0)})`);
    }
  }
  return misread;
}

// The picture with the cursor off as the page draws it (the screen's canvas, the pieces of its
// blinking areas with the cursor off laid over it), and the device pixels it is shown on.
async function shownScreen(page) {
  return page.evaluate(async () => {
    const canvas = document.querySelector("#screen > canvas");
    const css = canvas.getBoundingClientRect();
    const box = { width: css.width * devicePixelRatio, height: css.height * devicePixelRatio };
    const composed = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
    composed.drawImage(canvas, 0, 0);
    for (const area of document.querySelectorAll("#screen .blinks > div")) {
      const piece = area.querySelector('canvas[data-variant="1"]');
      if (piece) composed.drawImage(piece, Number(area.dataset.x), Number(area.dataset.y));
    }
    const data = composed.getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { box, width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
}

for (const { label, options } of [
  { label: "a 500 x 400 view", options: { viewport: { width: 500, height: 400 }, deviceScaleFactor: 1 } },
  { label: "zoom 0.5", options: { viewport: { width: 1024, height: 800 }, deviceScaleFactor: 0.5 } },
]) {
  check(`at ${label} the screen is drawn at its shown size and every cell reads as its own glyph`, async ({ page }) => {
    const shown = await shownScreen(page);
    assert(shown.box.width < 756 && shown.box.height < 420, `the screen is shown at ${shown.box.width} x ${shown.box.height}`);
    // Within the rounding of a box that need not begin on a whole device pixel.
    assert(Math.abs(shown.width - shown.box.width) <= 1 && Math.abs(shown.height - shown.box.height) <= 1,
      `a canvas of ${shown.width} x ${shown.height} on ${shown.box.width} x ${shown.box.height} device pixels`);
    shown.rgba = Buffer.from(shown.rgba, "base64");
    const screen = await page.evaluate(() => numcross.cells());
    const border = Array.from(shown.rgba.subarray(0, 3));  // the top left pixel is all border
    const misread = misreadCells(screen, border, shown);
    assert(misread.length === 0, `${misread.length} cells misread, ${misread.slice(0, 3).join("; ")}`);

    // Made larger, the page draws the dots at their own size again and the browser stretches them.
    await page.setViewportSize({ width: 3200, height: 2400 });
    await page.waitForFunction(() => document.querySelector("#screen > canvas").width === 756);
  }, `?t=${exampleTime}`, options);
}

// Each picture of the blink as the page shows it (the canvas with the pieces of that picture laid
// over it), as a digest of its pixels.
async function blinkPictures(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector("#screen > canvas");
    const pictures = [];
    for (const variant of [0, 1, 2, 3]) {
      const composed = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
      composed.drawImage(canvas, 0, 0);
      for (const area of document.querySelectorAll("#screen .blinks > div")) {
        const piece = area.querySelector(`canvas[data-variant="${variant}"]`);
        if (piece) composed.drawImage(piece, Number(area.dataset.x), Number(area.dataset.y));
      }
      let digest = 2166136261;
      for (const byte of composed.getImageData(0, 0, canvas.width, canvas.height).data) digest = Math.imul(digest ^ byte, 16777619);
      pictures.push(`${canvas.width}x${canvas.height}:${(digest >>> 0).toString(16)}`);
    }
    return pictures;
  });
}

// A new screen redraws only the cells that look different: after keys that change the screen here
// and there, every picture of the blink is the one a whole drawing of the screen gives, which a
// change of the shown size makes (to another size and back).
for (const { label, view, other } of [
  { label: "at its dots' size", view: { width: 1024, height: 800 }, other: { width: 500, height: 400 } },
  { label: "averaged to a 500 x 400 view", view: { width: 500, height: 400 }, other: { width: 1024, height: 800 } },
]) {
  check(`after keys, every picture of the blink ${label} is the whole drawing of the screen`, async ({ page }) => {
    await keys(page, "ArrowDown", "ArrowDown", "ArrowRight", "n", "ArrowDown", "ArrowRight", "ArrowRight", "a", "n", "ArrowLeft");
    const drawn = await blinkPictures(page);
    const width = () => page.evaluate(() => document.querySelector("#screen > canvas").width);
    const before = await width();
    await page.setViewportSize(other);
    await page.waitForFunction((w) => document.querySelector("#screen > canvas").width !== w, before);
    await page.setViewportSize(view);
    await page.waitForFunction((w) => document.querySelector("#screen > canvas").width === w, before);
    equal(await blinkPictures(page), drawn, "the pictures drawn whole against those drawn by the changes");
  }, `?t=${exampleTime}`, { viewport: view, deviceScaleFactor: 1 });
}

// A browser whose ResizeObserver counts no device pixels refuses to be asked for them.
check("in a browser that counts no device pixels the game plays and is drawn again at a new size", async ({ page }) => {
  const width = () => page.evaluate(() => document.querySelector("#screen > canvas").width);
  equal(await width(), 756, "the canvas at the start");
  await keys(page, "n");
  equal(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor");
  await page.setViewportSize({ width: 500, height: 400 });
  await page.waitForFunction(() => document.querySelector("#screen > canvas").width < 756);
}, `?t=${exampleTime}`, {}, {
  before: (page) => page.addInitScript(() => {
    const observe = ResizeObserver.prototype.observe;
    ResizeObserver.prototype.observe = function (target, options) {
      if (options?.box === "device-pixel-content-box") throw new TypeError("device-pixel-content-box is not a valid box");
      return observe.call(this, target, options);
    };
  }),
});

check("the touch keys send the game's keys", async ({ page }) => {
  assert(await page.locator("#touch-keys").isVisible(), "the touch keys are hidden");
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await page.locator('#touch-keys button[data-key="F1"]').tap();
  await waitForKeyWait(page, before + 1);
  equal(await screenText(page, 3, 7, 8), "SOLUTION", "after the F1 button");
}, `?t=${exampleTime}`, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });

// ---- Clicks and taps on the screen ----

// The page point at the middle of a screen cell: the picture's 756 x 420 dots fill the screen's
// box, the text inside a border of 18 dots and 10 lines, a cell 720 / width dots wide.
async function cellPoint(page, row, column) {
  const box = await page.locator("#screen").boundingBox();
  const width = (await page.evaluate(() => numcross.cells()))?.width ?? 40;
  return {
    x: box.x + ((18 + (column - 0.5) * (720 / width)) / 756) * box.width,
    y: box.y + ((10 + (row - 0.5) * 16) / 420) * box.height,
  };
}

// Where a text stands on the screen, as its row and first column.
async function findText(page, text) {
  const screen = await page.evaluate(() => numcross.cells());
  for (let row = 0; row < screen.rows.length; row++) {
    const at = String.fromCharCode(...screen.rows[row].map(([c]) => c)).indexOf(text);
    if (at >= 0) return { row: row + 1, column: at + 1 };
  }
  throw new Error(`no "${text}" on the screen`);
}

// A click or a tap on a cell, once the game has read it and waits again.
async function pointAt(page, how, row, column) {
  const { x, y } = await cellPoint(page, row, column);
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  if (how === "tap") await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await waitForKeyWait(page, before + 1);
}

const cursorAt = async (page) => (await page.evaluate(() => numcross.cells())).cursor;
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
for (const { how, label, options } of [
  { how: "click", label: "a mouse's clicks", options: {} },
  { how: "tap", label: "a phone's taps", options: phone },
]) {
  check(`${label} move the list cursor, pick, move the placement cursor and print by the F5 label, each once`, async ({ page }) => {
    equal(await cursorAt(page), { row: 4, column: 1, visible: true }, "the list cursor at the start");
    const readout = await screenText(page, 20, 31, 9);
    // Entry 41: the third panel column's first field (columns 10 to 15), its cursor in column 11.
    // Had the click acted twice, the second would have picked the entry.
    await pointAt(page, how, 4, 13);
    equal(await cursorAt(page), { row: 4, column: 11, visible: true }, "the list cursor after a click on entry 41");
    assert((await screenText(page, 20, 31, 9)) !== readout, `the readout did not change: ${readout}`);
    await pointAt(page, how, 4, 13);
    equal(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor after a second click picks");
    await pointAt(page, how, 8, 31);
    equal(await cursorAt(page), { row: 8, column: 31, visible: true }, "the placement cursor after a click on the board");
    await pointAt(page, how, 1, 1);  // the title's row: nothing
    equal(await cursorAt(page), { row: 8, column: 31, visible: true }, "the cursor after a click on nothing");

    const label = await findText(page, "F5-PRINT PUZZLE");
    const download = page.waitForEvent("download");
    await pointAt(page, how, label.row, label.column + 7);
    const file = await download;
    equal(file.suggestedFilename(), "numcross-12.34.56.78.prn", "the printout's name");
    assert(Buffer.compare(readFileSync(await file.path()), printoutFixture) === 0, "the printout differs");
    await page.waitForTimeout(500);
    equal(await page.locator("#printouts li").count(), 1, "printouts after one click on the label");
  }, `?t=${exampleTime}`, options);
}

// Clicks while the program loads are kept with the keys, in the order they came: a click on
// entry 41, a second one that picks it, then the right arrow on the board.
{
  const program = holdProgram();
  check("clicks and keys made while the page loads are served in order once the game is ready", async ({ page }) => {
    const { x, y } = await cellPoint(page, 4, 13);
    await page.mouse.click(x, y);
    await page.mouse.click(x, y);
    await page.keyboard.press("ArrowRight");
    assert(await page.evaluate(() => window.numcross !== undefined && numcross.stats().waits === 0), "the game started too soon");
    program.release();
    await page.waitForFunction(() => numcross.cells()?.cursor.column === 27, null, { timeout: 15000 });
    equal(await cursorAt(page), { row: 4, column: 27, visible: true }, "the placement cursor");
  }, `?t=${exampleTime}`, {}, { before: program.before, started: false });
}

check("the mute button silences the tunes and leaves the keys with the game", async ({ page }) => {
  await keys(page, "n");  // the first key starts the audio
  assert((await page.evaluate(() => numcross.stats())).sounding, "no sound after the first key");
  await page.locator("#mute").click();
  const stats = await page.evaluate(() => numcross.stats());
  assert(stats.muted && !stats.sounding, "still sounding");
  await keys(page, "ArrowRight");  // the placement cursor moves: the game still has the keys
  equal((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor");
});

// A new screen lays new pieces over the picture: those it takes off must not go on blinking.
for (const { label, pressed } of [
  { label: "at the start", pressed: [] },
  { label: "after keys that change the screen and the cursor", pressed: ["ArrowDown", "n", "ArrowRight", "ArrowDown", "n", "ArrowUp"] },
]) {
  check(`a waiting game costs nothing, blinking included, ${label}`, async ({ page }) => {
    await keys(page, ...pressed);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const taskTime = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const before = { task: await taskTime(), stats: await page.evaluate(() => numcross.stats()) };
    await page.waitForTimeout(5000);
    const after = { task: await taskTime(), stats: await page.evaluate(() => numcross.stats()) };
    const task = after.task - before.task;
    console.log(`    task time over 5 s idle: ${task.toFixed(4)} s`);
    assert(task < 0.1, `task time ${task} s`);
    equal(after.stats.wakeups - before.stats.wakeups, 0, "game wake-ups");
    equal(after.stats.waits - before.stats.waits, 0, "game waits");
    equal(after.stats.shows - before.stats.shows, 0, "screens shown");
    // The cursor blinks all the same, as an animation that the compositor runs.
    const blinking = await page.evaluate(() =>
      document.getAnimations().filter((a) => a.playState === "running" && a.effect.getComputedTiming().duration > 200).length);
    assert(blinking >= 1, "the cursor does not blink");
  });
}

check("the first key changes the screen before any audio node exists, and the tunes still sound", async ({ page }) => {
  const before = await page.evaluate(() => ({ shows: numcross.stats().shows, made: window.audioMade.length }));
  equal(before.made, 0, "audio contexts before the first key");
  await keys(page, "n");
  // The audio comes in a task after the key's: under load that may be after the game's next wait.
  await page.waitForFunction(() => window.audioMade.length > 0, null, { timeout: 5000 }).catch(() => {});
  const made = await page.evaluate(() => window.audioMade);
  equal(made.length, 1, "audio contexts after the first key");
  assert(made[0].shows > before.shows, `the audio was made with ${made[0].shows} screens shown, ${before.shows} before the key`);
  assert(made[0].activated, "the audio was not made while the key's gesture lets a page sound");
  assert((await page.evaluate(() => numcross.stats())).sounding, "no sound after the first key");
}, `?t=${exampleTime}`, {}, {
  before: (page) => page.addInitScript(() => {
    window.audioMade = [];
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        window.audioMade.push({ shows: window.NumcrossPage.seen().stats.shows, activated: navigator.userActivation.isActive });
        super(...args);
      }
    };
  }),
});

// The audio is made after the first key's picture: a tune the game started before it (the first
// key's answer, when that is "ALREADY USED") sounds from where it stands, and the audio rests
// between tunes and wakes for the next.
check("a tune started before the audio sounds when it comes, and the audio rests between tunes", async ({ page }) => {
  await page.evaluate(() => NumcrossPage.startTune([440, 0, 880], [0.4, 0.05, 0.4]));
  await keys(page, "ArrowDown");
  await page.waitForFunction(() => window.voices.length === 2, null, { timeout: 5000 });
  equal(await page.evaluate(() => window.voices), [440, 880], "the notes sounded of the tune before the audio");
  await page.waitForFunction(() => window.audio.state === "suspended", null, { timeout: 5000 });
  await keys(page, "n", "a");  // a NO GOOD or a MATCH, with its tune
  const { voices, states } = await page.evaluate(() => ({ voices: window.voices.length, states: window.states }));
  assert(voices > 2, `${voices} notes made after the rest`);
  assert(states.indexOf("running", states.indexOf("suspended")) > 0, `the audio's states ${states}: it did not wake for the tune`);
}, `?t=${exampleTime}`, {}, {
  before: (page) => page.addInitScript(() => {
    window.voices = [];
    window.states = [];
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        window.audio = this;
        this.addEventListener("statechange", () => window.states.push(this.state));
      }
      createOscillator() {
        const voice = super.createOscillator();
        const start = voice.start.bind(voice);
        voice.start = (...at) => {
          window.voices.push(voice.frequency.value);
          start(...at);
        };
        return voice;
      }
    };
  }),
});

// The screen at a frame of its blink (the animations held there), as a picture of its box.
async function screenAtFrame(page, frame) {
  await page.evaluate((ms) => {
    for (const animation of document.getAnimations()) {
      animation.pause();
      animation.currentTime = ms % animation.effect.getComputedTiming().duration;
    }
  }, (frame * 1000) / 70 + 1);
  const box = await page.locator("#screen").boundingBox();
  return { box, png: await page.screenshot({ clip: box }) };
}
async function differingBox(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const read = async (png) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = [await read(a), await read(b)];
    let box = null;
    for (let y = 0; y < p.height; y++)
      for (let x = 0; x < p.width; x++) {
        const i = (y * p.width + x) * 4;
        if (p.data[i] === q.data[i] && p.data[i + 1] === q.data[i + 1] && p.data[i + 2] === q.data[i + 2]) continue;
        box = box ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x + 1), bottom: Math.max(box.bottom, y + 1) }
                  : { left: x, top: y, right: x + 1, bottom: y + 1 };
      }
    return { box, width: p.width, height: p.height };
  }, [a.png.toString("base64"), b.png.toString("base64")]);
}

check("the cursor blinks in its cell alone, and only small pieces over it are animated", async ({ page }) => {
  const cursor = (await page.evaluate(() => numcross.cells())).cursor;
  equal(cursor.visible, true, "the cursor's visibility");
  const on = await screenAtFrame(page, 0), off = await screenAtFrame(page, 8), onAgain = await screenAtFrame(page, 16);
  const changed = await differingBox(page, on, off);
  assert(changed.box, "the cursor does not blink");
  // The cursor's cell in the screenshot's pixels: 40 columns of 18 dots in a 756 x 420 picture.
  const sx = changed.width / 756, sy = changed.height / 420;
  const cell = { left: (18 + (cursor.column - 1) * 18) * sx, right: (18 + cursor.column * 18) * sx,
                 top: (10 + (cursor.row - 1) * 16) * sy, bottom: (10 + cursor.row * 16) * sy };
  const { box } = changed;
  assert(box.left >= cell.left - 1 && box.right <= cell.right + 1 && box.top >= cell.top - 1 && box.bottom <= cell.bottom + 1,
    `the blink changed ${JSON.stringify(box)}, the cursor's cell is ${JSON.stringify(cell)}`);
  equal((await differingBox(page, on, onAgain)).box, null, "the screen a period later");
  // Every element that blinks is a small piece, none of them the whole screen.
  const animated = await page.evaluate(() => document.getAnimations().map((a) => {
    const r = a.effect.target.getBoundingClientRect(), s = document.getElementById("screen").getBoundingClientRect();
    return (r.width * r.height) / (s.width * s.height);
  }));
  assert(animated.length >= 1 && animated.every((share) => share < 0.01), `animated shares of the screen: ${animated}`);
});

// Until that many downloads have come (the browser tells of each a little after it starts), and
// a second more for any beyond them.
async function untilDownloads(page, downloads, count) {
  const deadline = Date.now() + 15000;
  while (downloads.length < count && Date.now() < deadline) await page.waitForTimeout(100);
  await page.waitForTimeout(1000);
}

// Keys pressed while the program is still on its way are the game's once it is ready, function
// keys too, in the order they came.
function holdProgram() {
  let release;
  const held = new Promise((resolve) => (release = resolve));
  return {
    release,
    before: (page) => page.route("**/numcross.wasm", async (route) => {
      await held;
      await route.continue();
    }),
  };
}
for (const { pressed, then } of [
  { pressed: ["n", "ArrowRight", "ArrowRight", "F5"], then: async (page, downloads) => {
      await page.waitForFunction(() => document.querySelectorAll("#printouts li").length === 1);
      await untilDownloads(page, downloads, 1);
      equal(downloads.length, 1, "downloads");
      equal((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 28, visible: true }, "the placement cursor");
    } },
  { pressed: ["F1"], then: async (page) => {
      await page.waitForFunction(() => numcross.cells() && String.fromCharCode(...numcross.cells().rows[2].slice(6, 14).map(([c]) => c)) === "SOLUTION");
    } },
  { pressed: ["ArrowDown", "F9"], then: (page) => page.waitForFunction(() => numcross.stats().ended) },
]) {
  const program = holdProgram();
  check(`${pressed.join(", ")} pressed while the page loads are served once the game is ready`, async ({ page }) => {
    const downloads = [];
    page.on("download", (download) => downloads.push(download));
    for (const key of pressed) await page.keyboard.press(key);
    assert(await page.evaluate(() => window.numcross !== undefined && numcross.stats().waits === 0), "the game started too soon");
    program.release();
    await then(page, downloads);
  }, `?t=${exampleTime}`, {}, { before: program.before, started: false });
}

check("F5 pressed 15 times gives 15 downloads and 15 links, and no address outlives its use", async ({ page, context, errors }) => {
  const downloads = [];
  page.on("download", (download) => downloads.push(download));
  for (let n = 0; n < 15; n++) await keys(page, "F5");
  await page.waitForFunction(() => document.querySelectorAll("#printouts li").length === 15);
  await untilDownloads(page, downloads, 15);
  equal(downloads.length, 15, "downloads");
  for (const download of downloads) {
    equal(download.suggestedFilename(), "numcross-12.34.56.78.prn", "a download's name");
    assert(Buffer.compare(readFileSync(await download.path()), printoutFixture) === 0, "a download differs from the printout");
  }

  // Every address the page made is let go within its time, the list's links still work after.
  const addresses = await page.evaluate(() => window.madeUrls);
  assert(addresses.length >= 15, `${addresses.length} addresses made`);
  await page.waitForFunction(() => window.madeUrls.every((url) => window.revokedUrls.has(url)), null, { timeout: 20000 });
  assert(await page.evaluate((url) => fetch(url).then(() => false, () => true), addresses[0]), "a revoked address still answers");
  const probe = errors.findIndex((error) => error.includes("ERR_FILE_NOT_FOUND"));  // the browser's word on that fetch
  if (probe >= 0) errors.splice(probe, 1);
  const again = page.waitForEvent("download");
  await page.locator("#printouts li").nth(14).locator("a", { hasText: "download" }).click();
  assert(Buffer.compare(readFileSync(await (await again).path()), printoutFixture) === 0, "the last listed download");
  const opened = context.waitForEvent("page");
  await page.locator("#printouts li").first().locator("a", { hasText: "print" }).click();
  const printPage = await opened;
  await printPage.waitForLoadState();
  assert((await printPage.locator("pre").innerText()).includes("SOLUTION TO PUZZLE"), "the first print page");
}, `?t=${exampleTime}`, {}, {
  before: (page) => page.addInitScript(() => {
    window.madeUrls = [];
    window.revokedUrls = new Set();
    const create = URL.createObjectURL, revoke = URL.revokeObjectURL;
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      window.madeUrls.push(url);
      return url;
    };
    URL.revokeObjectURL = (url) => {
      window.revokedUrls.add(url);
      revoke(url);
    };
  }),
});

// A file of the page that is missing or no file of its kind: one sentence of what could not be
// loaded, nothing of the program's inner workings, and the browser's keys left to the browser.
for (const { file, answer, what } of [
  { file: "default8x16.psf", answer: { status: 404, body: "not found\n" }, what: "its screen font" },
  { file: "default8x16.psf", answer: { body: Buffer.from("this is no font at all") }, what: "its screen font" },
  { file: "numcross.wasm", answer: { status: 404, body: "not found\n" }, what: "its program" },
  { file: "numcross.wasm", answer: { body: Buffer.from("\0asm this is no program"), contentType: "application/wasm" }, what: "its program" },
  { file: "numcross.js", answer: { status: 404, body: "not found\n" }, what: "its program" },
]) {
  check(`${file} answered ${answer.status ?? "with garbage"} says the game could not load ${what}`, async ({ page }) => {
    const notice = page.locator("#notice");
    await notice.waitFor({ state: "visible", timeout: 15000 });
    equal(await notice.innerText(), `The game could not load ${what}; reloading the page may help.`, "the notice");
    assert(await page.locator("#ended").isHidden(), "the end line");
    const f5 = await page.evaluate(() => {
      const event = new KeyboardEvent("keydown", { key: "F5", bubbles: true, cancelable: true });
      return document.dispatchEvent(event);
    });
    assert(f5, "F5 is not left to the browser");
  }, `?t=${exampleTime}`, {}, {
    started: false,
    errorsExpected: true,
    before: (page) => page.route(`**/${file}`, (route) => route.fulfill(answer)),
  });
}

check("Tab reaches the page's links, leaving the game asks first, Esc and a click give the focus back", async ({ page }) => {
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    dialog.dismiss();
  });
  await page.evaluate(() => (window.notReloaded = true));
  const focused = () => page.evaluate(() => document.activeElement.id);
  equal(await focused(), "screen", "the focus at the start");
  await page.keyboard.press("Tab");
  equal(await focused(), "puzzle", "the focus after Tab");
  await page.keyboard.press("Enter");
  for (const deadline = Date.now() + 10000; dialogs.length === 0 && Date.now() < deadline; ) await page.waitForTimeout(100);
  await page.waitForTimeout(500);
  equal(dialogs, ["beforeunload"], "the questions asked");
  assert(await page.evaluate(() => window.notReloaded === true), "the page was reloaded");
  await page.keyboard.press("Escape");
  equal(await focused(), "screen", "the focus after Esc");
  await keys(page, "1");  // had the Esc gone to the game, Esc 1 would be F1
  assert((await screenText(page, 3, 7, 8)) !== "SOLUTION", "the Esc reached the game");
  await page.keyboard.press("Tab");
  const waits = await page.evaluate(() => numcross.stats().keyWaits);
  await page.locator("#screen").click({ position: { x: 2, y: 2 } });  // the border: no cell
  equal(await focused(), "screen", "the focus after a click on the screen");
  await waitForKeyWait(page, waits + 1);
  await keys(page, "n", "ArrowRight");  // the game has the keys
  equal((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor");

  await page.keyboard.press("F9");
  await page.waitForFunction(() => numcross.stats().ended);
  await page.reload();
  equal(dialogs, ["beforeunload"], "a question after the game ended");
});

// ---- The puzzles kept ----

const keptItem = (time) => `numcross ${time}`;
const storedItems = (page) =>
  page.evaluate(() => Object.fromEntries(Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)).map((k) => [k, localStorage.getItem(k)])));
const keptLinks = (page) =>
  page.locator("#kept a").evaluateAll((links) => links.map((a) => ({ text: a.textContent, href: new URL(a.href).search, name: a.getAttribute("aria-label") })));

// Two cell dumps alike, or the first line where they differ.
function sameScreen(got, want, what) {
  if (got === want) return;
  const gotLines = got.split("\n"), wantLines = want.split("\n");
  const line = gotLines.findIndex((l, i) => l !== wantLines[i]);
  throw new Error(`${what}: line ${line + 1} differs:\n  got  ${gotLines[line]}\n  want ${wantLines[line]}`);
}

// The page again at that address, once its game waits for a key; leaving a game that is not
// kept is allowed when the browser asks.
async function reopen(page, query = null) {
  page.removeAllListeners("dialog");
  page.on("dialog", (dialog) => dialog.accept());
  if (query === null) await page.reload();
  else await page.goto(origin + query);
  await waitForKeyWait(page, 1);
}

// Places entry 1 (a MATCH), misses with entry 2 (NO GOOD) and picks entry 1 again (ALREADY USED),
// leaving the list cursor on the first entry.
async function threeAnswers(page) {
  const first = Number((await screenText(page, 20, 31, 9)).trim());
  const fit = fitFor(first);
  await keys(page, "n", ...Array(fit.row).fill("ArrowDown"), ...Array(fit.column).fill("ArrowRight"), fit.direction.toLowerCase());
  await keys(page, "ArrowDown");
  const second = Number((await screenText(page, 20, 31, 9)).trim());
  const miss = grid[0].findIndex((digit) => digit !== Number(String(second)[0]));
  await keys(page, "n", ...Array(miss).fill("ArrowRight"), "a", "ArrowUp", "n");
  equal(await screenText(page, 24, 1, 12), "ALREADY USED", "the message after the third answer");
}

check("a reload in the middle of a game gives the same screen, no tune, and the kept puzzles link to theirs", async ({ page }) => {
  await threeAnswers(page);
  const before = await cellDump(page);
  const stored = (await storedItems(page))[keptItem(exampleTime)];
  assert(/^numcross kept puzzle 1\ntime 12:34:56\.78\n(.*\n){3}end 3\n$/.test(stored), `the kept item: ${JSON.stringify(stored)}`);
  await page.reload();  // a kept game is left without a question
  await waitForKeyWait(page, 1);
  sameScreen(await cellDump(page), before, "the screen after the reload");
  equal(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line after the reload");
  equal(await page.evaluate(() => numcross.tunes()), [], "the tunes after the reload");
  equal(await keptLinks(page), [{ text: exampleTime, href: `?t=${exampleTime}`, name: `the puzzle of ${exampleTime}, played now` }], "the kept puzzles");
  equal(await page.evaluate(() => document.activeElement.id), "screen", "the focus");

  // Another puzzle, kept after one miss, goes first in the list; the link of the first plays it on.
  await reopen(page, `?t=${wholeGameTime}`);
  equal((await keptLinks(page)).map((link) => link.text), [exampleTime], "the kept puzzles before an answer");
  await keys(page, "n", "a");  // entry 1 across from the first cell, whatever it comes out as
  await page.waitForFunction(() => document.querySelectorAll("#kept a").length === 2);
  equal(await keptLinks(page), [
    { text: wholeGameTime, href: `?t=${wholeGameTime}`, name: `the puzzle of ${wholeGameTime}, played now` },
    { text: exampleTime, href: `?t=${exampleTime}`, name: `play on the puzzle of ${exampleTime}` },
  ], "the kept puzzles after an answer to another");
  await page.locator("#kept a", { hasText: exampleTime }).click();
  await page.waitForURL((url) => url.search === `?t=${exampleTime}`);
  await waitForKeyWait(page, 1);
  sameScreen(await cellDump(page), before, "the screen through the link");
  await page.keyboard.press("F9");
  await page.waitForFunction(() => numcross.stats().ended);
  equal(await page.locator("#keeping").innerText(), `The puzzle of ${exampleTime} is kept: its address plays it on.`, "the line after F9");
});

check("a puzzle whose solution was shown is no longer kept, nor listed", async ({ page }) => {
  await threeAnswers(page);
  assert(await page.locator("#kept").isVisible(), "no kept puzzles listed");
  await keys(page, "F1");
  equal(Object.keys(await storedItems(page)).filter((key) => key.startsWith("numcross 1")), [], "the kept items after F1");
  assert(await page.locator("#kept").isHidden(), "a kept puzzle still listed");
  await reopen(page);
  sameScreen(await cellDump(page), startScreenFixture, "the screen after a reload");
});

// Entry 1 across from the first black square of the top rows, which no number matches.
function blackSquare() {
  const at = grid.flat().indexOf(0);
  return `1 A ${Math.floor(at / 15) + 1} ${(at % 15) + 1}`;
}

// A kept item that does not play on is set aside, said once, and the puzzle starts afresh.
for (const { label, text, why, taken } of [
  { label: "that is no kept puzzle", text: "NUMBER CROSSWORD", why: "not a kept puzzle" },
  { label: "cut short", text: `numcross kept puzzle 1\ntime ${exampleTime}\n1 A 1 1 NOGOOD\nen`, why: "cut short" },
  { label: "too large", text: `numcross kept puzzle 1\ntime ${exampleTime}\n` + "\n".repeat(1 << 20), why: "too large" },
  { label: "of another puzzle", text: `numcross kept puzzle 1\ntime ${wholeGameTime}\nend 0\n`, why: `it is the puzzle of ${wholeGameTime}` },
  { label: "whose answer does not replay", text: `numcross kept puzzle 1\ntime ${exampleTime}\n${blackSquare()} MATCH\nend 1\n`, why: "answer 1 does not come out as it was kept", taken: true },
]) {
  check(`a kept item ${label} goes to ".bad" with one sentence, and the puzzle starts afresh`, async ({ page }) => {
    const name = keptItem(exampleTime);
    await page.evaluate(([name, text, taken]) => {
      localStorage.setItem(name, text);
      if (taken) localStorage.setItem(name + ".bad", "earlier");
    }, [name, text, taken]);
    await reopen(page);
    const bad = taken ? `${name}.2.bad` : `${name}.bad`;
    equal(await page.locator("#keeping").innerText(),
          `The kept puzzle of ${exampleTime} does not play on (${why}); it is set aside as "${bad}", and the puzzle starts afresh.`, "the sentence");
    const items = await storedItems(page);
    equal([items[name], items[bad], items[name + ".bad"]], [undefined, text, taken ? "earlier" : text], "the items");
    sameScreen(await cellDump(page), startScreenFixture, "the screen");
    assert(await page.locator("#kept").isHidden(), "a kept puzzle listed");
  });
}

// A browser that keeps nothing plays on, and says so once.
for (const { label, broken } of [
  { label: "local storage that throws", broken: () => Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } }) },
  { label: "local storage that refuses every item", broken: () => (Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); }) },
]) {
  check(`${label} leaves the game playing, unkept, with one sentence`, async ({ page }) => {
    await threeAnswers(page);
    equal(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line");
    equal(await page.locator("#keeping").innerText(), "This browser does not keep the puzzle: it plays on, but leaving the page loses it.", "the sentence");
    assert(await page.locator("#kept").isHidden(), "a kept puzzle listed");
  }, `?t=${exampleTime}`, {}, { before: (page) => page.addInitScript(broken) });
}

// ---- Offline and installed ----

// A server of the site of its own, which a check can stop.
async function ownServer() {
  const server = spawn(process.execPath, [join(here, "../../src/web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on("data", (data) => {
      const found = /http:\/\/localhost:\d+\//.exec(String(data));
      if (found) resolve(found[0]);
    });
    server.on("exit", () => reject(new Error("the server did not start")));
  });
  const exited = new Promise((resolve) => server.on("exit", resolve));
  return { origin, stop: () => (server.kill(), exited) };
}

check("after one visit the page loads and plays with no server: the start screen of ?t=, F5's printout", async () => {
  const server = await ownServer();
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1024, height: 800 } });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(server.origin + "?t=01:02:03.04");
    await waitForKeyWait(page, 1);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, paths: (await cache.keys()).map((request) => new URL(request.url).pathname).sort() };
    });
    const worker = readFileSync(join(site, "sw.js"), "utf8");
    equal(kept.names, [/const cacheName = "([^"]+)"/.exec(worker)[1]], "the caches");
    const siteFiles = readdirSync(site).filter((name) => name !== "sw.js").map((name) => "/" + name);
    equal(kept.paths, ["/", ...siteFiles].sort(), "the files kept");

    await server.stop();
    assert(await fetch(server.origin).then(() => false, () => true), "the server still answers");
    await page.goto(server.origin + `?t=${exampleTime}`);
    await waitForKeyWait(page, 1);
    const dump = await cellDump(page);
    assert(dump === startScreenFixture, "the start screen offline differs from the fixture's");
    const download = page.waitForEvent("download");
    await keys(page, "F5");
    assert(Buffer.compare(readFileSync(await (await download).path()), printoutFixture) === 0, "the printout offline");
    await keys(page, "n", "ArrowRight");  // and it plays on
    equal((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor offline");
    equal(errors, [], "errors on the page");
  } finally {
    await context.close();
    await server.stop();
  }
}, "", {}, { own: true });

// A PNG's width and height, from its header.
const pngSize = (bytes) => {
  assert(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) && bytes.toString("latin1", 12, 16) === "IHDR", "no PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

check("the manifest is valid to chromium, with its name, colours, standalone display and icons of 192 and 512 that exist", async ({ page }) => {
  const cdp = await page.context().newCDPSession(page);
  const { url, errors, data } = await cdp.send("Page.getAppManifest");
  equal(new URL(url).pathname, "/manifest.webmanifest", "the manifest's address");
  equal(errors, [], "chromium's errors on the manifest");
  const manifest = JSON.parse(data);
  for (const field of ["name", "short_name", "start_url", "theme_color", "background_color"]) assert(manifest[field], `no ${field}`);
  equal(manifest.display, "standalone", "the display");
  equal(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"], "the icons' sizes");
  for (const icon of manifest.icons) {
    const answer = await page.request.get(new URL(icon.src, url).href);
    equal([answer.status(), answer.headers()["content-type"]], [200, "image/png"], `${icon.src}'s answer`);
    const [width, height] = pngSize(await answer.body());
    equal(`${width}x${height}`, icon.sizes, `${icon.src}'s size`);
  }
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
  // A browser offers to install it once the worker has the page; the tests' browser context is
  // a private one, which is never offered it, whatever the page.
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  equal(installabilityErrors.filter((error) => error.errorId !== "in-incognito"), [], "what stands in the way of installing");
});

check("the worker's cache is named by the site's files: the same files the same name, a file changed another", async () => {
  const name = (folder) => {
    const made = spawnSync(process.execPath, [join(here, "../../src/web/site_files.mjs"), "worker", folder, join(here, "../../src/web/sw.js")]);
    equal(made.status, 0, `site_files.mjs: ${made.stderr}`);
    return /const cacheName = "([^"]+)"/.exec(readFileSync(join(folder, "sw.js"), "utf8"))[1];
  };
  const copy = mkdtempSync(join(tmpdir(), "numcross-site-"));
  try {
    cpSync(site, copy, { recursive: true });
    const built = /const cacheName = "([^"]+)"/.exec(readFileSync(join(site, "sw.js"), "utf8"))[1];
    equal(name(copy), built, "the name of the same files");
    writeFileSync(join(copy, "page.js"), readFileSync(join(copy, "page.js"), "utf8") + "\n");
    const changed = name(copy);
    assert(changed !== built && /^numcross-[0-9a-f]{16}$/.test(changed), `the name after a change: ${changed}`);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
}, "", {}, { own: true });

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

// A click on a slot's field moves the list cursor there, a click on the entry under it picks it,
// a click on a board cell moves the placement cursor; A and D place, the F9 label quits. The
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
    async toSlot(row, column) {
      if (row !== cursor.row || column !== cursor.column) await click(row, field[column].last);
      cursor = { row, column };
    },
    async place(row, column, across) {
      await click(cursor.row, field[cursor.column].first);
      await click(row + 4, column + 26);
      equal(await cursorAt(page), { row: row + 4, column: column + 26, visible: true }, "the placement cursor after a click");
      await keys(page, across ? "a" : "d");
    },
    async quit() {
      const label = await findText(page, "F9-QUIT");
      await page.mouse.click(...Object.values(await cellPoint(page, label.row, label.column + 3)));
    },
  };
}

async function playWholeGame(page, time, misses, player) {
  const started = Date.now();
  const printed = spawnSync(nativeBinary, ["--print", "--seed-time", time, "--printer", "-"]);
  equal(printed.status, 0, "the native printout's status");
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
  equal(runs.length, 78, "runs in the solution");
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
    assert(at >= 0, `the used entry ${entry.value} is not the starter on the board`);
    free.splice(at, 1);
  }
  let missed = 0;
  for (const entry of entries.filter((e) => !e.used)) {
    await player.toSlot(entry.row, entry.column);
    equal(Number((await screenText(page, 20, 31, 7)).trim()), entry.value, "the readout");
    if (missed < misses) {
      const across = missed % 2 === 0;
      let wrong = 0;
      while (fits(entry.value, Math.floor(wrong / 15), wrong % 15, across)) wrong++;
      await player.place(Math.floor(wrong / 15), wrong % 15, across);
      missed++;
      equal(await screenText(page, 21, 28, 10), `GUESSES= ${missed}`, "the guess line after a miss");
    }
    const run = free.splice(free.findIndex((r) => r.value === entry.value), 1)[0];
    await player.place(run.row, run.column, run.across);
    equal(await screenText(page, 24, 1, 5), "     ", `the message after ${entry.value} is placed`);  // MATCH cleared
  }
  const end = (await page.evaluate(() => numcross.cells())).rows;
  for (const [cursorColumn, first, last, count] of panel)
    for (let row = 4; row < 4 + count; row++)
      assert(end[row - 1].slice(first - 1, last).every(([c, f]) => c === 32 || f === 5), `row ${row}, column ${cursorColumn} is not magenta`);
  for (let r = 0; r < 15; r++)
    for (let c = 0; c < 15; c++)
      if (solution[r][c]) equal(String.fromCharCode(end[r + 3][c + 25][0]), String(solution[r][c]), `grid cell (${r + 1}, ${c + 1})`);
  equal(await screenText(page, 21, 28, 10), `GUESSES= ${misses}`, "the guess line at the end");
  equal((await storedItems(page))[keptItem(time)], undefined, "the kept item of the finished puzzle");
  assert(await page.locator("#kept").isHidden(), "the finished puzzle is still listed");
  await player.quit();
  await page.waitForFunction(() => numcross.stats().ended);
  console.log(`    the whole game of ${time} played: 78 numbers, ${misses} misses, in ${Math.round((Date.now() - started) / 1000)} s`);
}

const nativeBinary = process.argv[4];
if (nativeBinary && existsSync(nativeBinary)) {
  check(`a whole game of ${wholeGameTime}, played with the keys`, ({ page }) => playWholeGame(page, wholeGameTime, 2, keyPlayer(page)),
        `?t=${wholeGameTime}`);
  // Its own test, which the runs that need not repeat it leave out.
  check(`a whole game of ${exampleTime}, played by pointer: clicks on the list and the board, A and D`,
        ({ page }) => playWholeGame(page, exampleTime, 2, pointerPlayer(page)), `?t=${exampleTime}`, {}, { alone: true });
}

// ---- Run ----

let failed = 0;
const chosen = checks.filter(({ name, how }) => (only ? only.test(name) : !how.alone));
try {
  if (chosen.length === 0) throw new Error(`no check is named ${only}`);
  for (const { name, body, query, options, how } of chosen) {
    let game;
    try {
      game = how.own ? { errors: [] } : await openGame(query, options, how);
      await body(game);
      if (!how.errorsExpected) assert(game.errors.length === 0, `errors on the page: ${game.errors.join("; ")}`);
      console.log(`ok - ${name}`);
    } catch (error) {
      failed++;
      console.log(`not ok - ${name}\n    ${String(error.message ?? error).replace(/\n/g, "\n    ")}`);
    } finally {
      await game?.context?.close();
    }
  }
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${chosen.length - failed} of ${chosen.length} checks passed`);
process.exit(failed ? 1 : 0);
