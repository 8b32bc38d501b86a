// SPDX-License-Identifier: MIT
// What the web page's end-to-end tests share: the site's server, one headless chromium (the one
// installed on the machine) for each group, the page of a game opened in a context of its own
// with the tests' hook (test_hook.js) brought in before the page's scripts, and the helpers that
// read the game's screen and press its keys.
//
// The layout: each group of checks is a file tests/web/GROUP.test.mjs, run by node's own test
// runner (node:test, node:assert) as the ctest test e2e.browser.GROUP, so that a failure names its
// group; a new file is a new group, found when CMake configures. A check is one call of
// check(name, body, { query, context, before, started, errorsExpected }) in its group's file:
// the body gets { page, context, errors } once the page at query (?t=12:34:56.78 when none is
// given) waits for its first key, and fails on any error the page logs unless errorsExpected;
// ownCheck(name, body) is a check that opens its pages itself (through newContext). The page's
// Content-Security-Policy is set aside but in the check of it (play.test.mjs), where until()
// stands for page.waitForFunction. The whole games by keys and by pointer are
// tests/web/whole_game.mjs, each a ctest test of its own.
//   node GROUP.test.mjs BUILD_WEB_DIR FIXTURES_DIR [NATIVE_BINARY]
// A group exits 77 (skipped) when the browser or the built page is not there. Read what the game
// does asynchronously (the audio, the live region, the lists under the screen) with eventually()
// or page.waitForFunction, never once right after keys(): keys() waits only for the game's next
// wait for a key, and what comes in a later task may come after it on a busy machine.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { isDeepStrictEqual } from "node:util";
import { serveSite } from "./site_server.mjs";

export { assert, serveSite };
const here = dirname(fileURLToPath(import.meta.url));
export const site = resolve(process.argv[2] ?? join(here, "../../build-web"));
export const fixtures = resolve(process.argv[3] ?? join(here, "../fixtures"));
export const nativeBinary = process.argv[4];
export const sourceDir = resolve(here, "../..");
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

export const exampleTime = "12:34:56.78";
export const wholeGameTime = "19:07:41.23";  // the whole games' puzzle, another puzzle where one is needed
export const printoutFixture = readFileSync(join(fixtures, "printout-12.34.56.78.prn"));
export const startScreenFixture = readFileSync(join(fixtures, "start-screen-12.34.56.78.cells"), "utf8");

// ---- The solution, read from the printout's solved grid ----

// Lines of the solved grid: after "SOLUTION TO PUZZLE", the lines that start with a vertical bar
// (0xB3) hold the 15 cells, two bytes each between bars: a blank and a digit, or a black square.
export function solvedGrid(printout) {
  const lines = printout.toString("latin1").split("\r\n");
  const from = lines.indexOf("SOLUTION TO PUZZLE");
  const rows = lines.slice(from).filter((line) => line.charCodeAt(0) === 0xb3).slice(0, 15);
  return rows.map((line) => Array.from({ length: 15 }, (_, c) => Number(line[2 + 3 * c]) || 0));
}
export const grid = solvedGrid(printoutFixture);

// Where a number fits, by the game's rule: its digits equal the cells from there on.
export function fitFor(number) {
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

// ---- The browser and the page ----

const server = await serveSite(site);
export const origin = server.origin;
const profile = mkdtempSync(join(tmpdir(), "numcross-chromium-"));
export const browser = await chromium.launch({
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
after(async () => {
  await browser.close();
  await server.stop();
  rmSync(profile, { recursive: true, force: true });
});

// The tests' hook on the page, which the hosted site does not hold.
const testHook = readFileSync(join(sourceDir, "src/web/test_hook.js"), "utf8");

// A browser context with the tests' hook in each of its pages. The page's Content-Security-Policy
// is set aside (page.waitForFunction compiles its predicate in the page), except where a check
// asks for it with { bypassCSP: false }.
export async function newContext(options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1024, height: 800 }, bypassCSP: true, ...options });
  await context.addInitScript(testHook);
  return context;
}

// A page of the game, once it waits for its first key; how.before(page) runs before the page is
// asked for, and with how.started false the page is left to load.
export async function openGame(query = `?t=${exampleTime}`, contextOptions = {}, how = {}) {
  const context = await newContext(contextOptions);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await how.before?.(page);
  await page.goto(origin + query);
  if (how.started !== false) await waitForKeyWait(page, 1);
  return { page, context, errors };
}

// A check on a page of its own: see the top of this file. Its page has no service worker unless
// it asks for one (context: { serviceWorkers: "allow" }): what a worker fetches passes by
// page.route, so that a file held back or answered by a check would reach the page all the same.
export function check(name, body, { query = `?t=${exampleTime}`, context = {}, before, started, errorsExpected } = {}) {
  test(name, async () => {
    const game = await openGame(query, { serviceWorkers: "block", ...context }, { before, started });
    try {
      await body(game);
      if (!errorsExpected) assert.deepEqual(game.errors, [], "errors on the page");
    } finally {
      await game.context.close();
    }
  });
}
// A check that opens what it needs itself.
export const ownCheck = (name, body) => test(name, body);

// Until what(page) gives the expected value (compared as deepStrictEqual does), then once more
// asserted, so that a value that never comes fails with its last value and the expected one.
export async function eventually(page, what, expected, message, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let value = await what(page);
  while (!isDeepStrictEqual(value, expected) && Date.now() < deadline) {
    await page.waitForTimeout(20);
    value = await what(page);
  }
  assert.deepStrictEqual(value, expected, message);
}

// Until predicate(arg) is true in the page, asked from here every 20 ms: page.waitForFunction
// compiles its predicate in the page, which the page's Content-Security-Policy forbids.
export async function until(page, predicate, arg, { timeout = 15000, what = "the page's state" } = {}) {
  const deadline = Date.now() + timeout;
  while (!(await page.evaluate(predicate, arg))) {
    if (Date.now() > deadline) throw new Error(`${what} did not come within ${timeout / 1000} s`);
    await page.waitForTimeout(20);
  }
}

// Until the game has waited for a key that many times in all, and waits again.
export async function waitForKeyWait(page, count) {
  await until(page, (n) => window.NumcrossPage && window.numcross && numcross.stats().keyWaits >= n && numcross.stats().waiting, count,
              { what: `the game's wait for key ${count}` });
}

// The cells in the fixture's form: width, cursor, then a line a row of six hex digits a cell.
export async function cellDump(page) {
  const screen = await page.evaluate(() => numcross.cells());
  const hex = (n) => n.toString(16).padStart(2, "0");
  let dump = `width ${screen.width}\ncursor ${screen.cursor.row} ${screen.cursor.column} ${screen.cursor.visible ? 1 : 0}\n`;
  for (const row of screen.rows) dump += row.map(([c, f, b]) => hex(c) + hex(f) + hex(b)).join(" ") + "\n";
  return dump;
}

export async function screenText(page, row, column, length) {
  const screen = await page.evaluate(() => numcross.cells());
  return String.fromCharCode(...screen.rows[row - 1].slice(column - 1, column - 1 + length).map(([c]) => c));
}

// Presses keys one by one, each once the game has read the last and waits again.
export async function keys(page, ...names) {
  for (const name of names) {
    const before = await page.evaluate(() => numcross.stats().keyWaits);
    await page.keyboard.press(name);
    await waitForKeyWait(page, before + 1);
  }
}

// ---- Clicks and taps on the screen ----

// The page point at the middle of a screen cell: the picture's 756 x 420 dots fill the screen's
// box, the text inside a border of 18 dots and 10 lines, a cell 720 / width dots wide.
export async function cellPoint(page, row, column) {
  const box = await page.locator("#screen").boundingBox();
  const width = (await page.evaluate(() => numcross.cells()))?.width ?? 40;
  return {
    x: box.x + ((18 + (column - 0.5) * (720 / width)) / 756) * box.width,
    y: box.y + ((10 + (row - 0.5) * 16) / 420) * box.height,
  };
}

// Where a text stands on the screen, as its row and first column.
export async function findText(page, text) {
  const screen = await page.evaluate(() => numcross.cells());
  for (let row = 0; row < screen.rows.length; row++) {
    const at = String.fromCharCode(...screen.rows[row].map(([c]) => c)).indexOf(text);
    if (at >= 0) return { row: row + 1, column: at + 1 };
  }
  throw new Error(`no "${text}" on the screen`);
}

// A click or a tap on a cell, once the game has read it and waits again.
export async function pointAt(page, how, row, column) {
  const { x, y } = await cellPoint(page, row, column);
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  if (how === "tap") await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await waitForKeyWait(page, before + 1);
}

export const cursorAt = async (page) => (await page.evaluate(() => numcross.cells())).cursor;
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Until that many downloads have come (the browser tells of each a little after it starts, a
// quarter of a second apart, later on a busy machine), and a second more for any beyond them.
export async function untilDownloads(page, downloads, count) {
  const deadline = Date.now() + 30000;
  while (downloads.length < count && Date.now() < deadline) await page.waitForTimeout(100);
  await page.waitForTimeout(1000);
}

// Keys pressed while the program is still on its way are the game's once it is ready, function
// keys too, in the order they came.
export function holdProgram() {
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

// ---- The puzzles kept ----

export const keptItem = (time) => `numcross ${time}`;
export const storedItems = (page) =>
  page.evaluate(() => Object.fromEntries(Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)).map((k) => [k, localStorage.getItem(k)])));
export const keptLinks = (page) =>
  page.locator("#kept a").evaluateAll((links) => links.map((a) => ({ text: a.textContent, href: new URL(a.href).search, name: a.getAttribute("aria-label") })));

// Two cell dumps alike, or the first line where they differ.
export function sameScreen(got, want, what) {
  if (got === want) return;
  const gotLines = got.split("\n"), wantLines = want.split("\n");
  const line = gotLines.findIndex((l, i) => l !== wantLines[i]);
  throw new Error(`${what}: line ${line + 1} differs:\n  got  ${gotLines[line]}\n  want ${wantLines[line]}`);
}

// The page again at that address, once its game waits for a key; leaving a game that is not
// kept is allowed when the browser asks.
export async function reopen(page, query = null) {
  page.removeAllListeners("dialog");
  page.on("dialog", (dialog) => dialog.accept());
  if (query === null) await page.reload();
  else await page.goto(origin + query);
  await waitForKeyWait(page, 1);
}

// Places entry 1 (a MATCH), misses with entry 2 (NO GOOD) and picks entry 1 again (ALREADY USED),
// leaving the list cursor on the first entry.
export async function threeAnswers(page) {
  const first = Number((await screenText(page, 20, 31, 9)).trim());
  const fit = fitFor(first);
  await keys(page, "n", ...Array(fit.row).fill("ArrowDown"), ...Array(fit.column).fill("ArrowRight"), fit.direction.toLowerCase());
  await keys(page, "ArrowDown");
  const second = Number((await screenText(page, 20, 31, 9)).trim());
  const miss = grid[0].findIndex((digit) => digit !== Number(String(second)[0]));
  await keys(page, "n", ...Array(miss).fill("ArrowRight"), "a", "ArrowUp", "n");
  assert.equal(await screenText(page, 24, 1, 12), "ALREADY USED", "the message after the third answer");
}
