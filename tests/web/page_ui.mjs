// SPDX-License-Identifier: MIT
// The page as a player meets it, in the chromium installed on the machine: the live region at a
// person's pace and the screen in words through every phase, one puzzle open in one tab at a
// time, the function keys' touch buttons that ask once, the page after F9, reduced motion and
// the magnified view on a phone. Exits 77 (skipped) when the browser or the built page is not there.
//   node page_ui.mjs BUILD_WEB_DIR [--test-name-pattern PATTERN]
import test from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] ?? join(here, "../../build-web"));
const shots = resolve(process.env.NUMCROSS_SHOTS ?? join(here, "../../build"));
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

const server = spawn(process.execPath, [join(here, "../../src/web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const origin = await new Promise((done, fail) => {
  server.stdout.on("data", (data) => {
    const found = /http:\/\/localhost:\d+\//.exec(String(data));
    if (found) done(found[0]);
  });
  server.on("exit", () => fail(new Error("the server did not start")));
});
const profile = mkdtempSync(join(tmpdir(), "numcross-chromium-"));
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0,
  args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", `--disk-cache-dir=${join(profile, "cache")}`],
});
test.after(async () => {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
});

// ---- The page ----

async function waitForKeyWait(page, count) {
  await page.waitForFunction((n) => window.numcross && numcross.stats().keyWaits >= n && numcross.stats().waiting, count, { timeout: 15000 });
}
// A page of the game in a context of its own (or the one given), once it waits for its first key.
async function openGame(query = `?t=${exampleTime}`, options = {}, context = null) {
  context ??= await browser.newContext({ viewport: { width: 1024, height: 800 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(origin + query);
  await waitForKeyWait(page, 1);
  return { page, context, errors };
}
// Presses keys one by one, each once the game has read the last and waits again.
async function keys(page, ...names) {
  for (const name of names) {
    const before = await page.evaluate(() => numcross.stats().keyWaits);
    await page.keyboard.press(name);
    await waitForKeyWait(page, before + 1);
  }
}
// Everything the live region says from now on, with the page's time of each.
async function listen(page) {
  await page.evaluate(() => {
    window.said = [];
    new MutationObserver(() => said.push({ text: document.getElementById("announce").textContent, at: performance.now() }))
      .observe(document.getElementById("announce"), { childList: true, characterData: true, subtree: true });
  });
}
async function heard(page) {
  await page.waitForFunction(() => NumcrossScreenText.settled?.() ?? true);
  return page.evaluate(() => said);
}
const words = (page) => page.locator("#screen-text").ariaSnapshot();

// ---- The screen in words ----

test("the live region at a person's pace", async (t) => {
  await t.test("90 auto-repeated arrows give at most 4 announcements a second, the last where they rest", async () => {
    const { page, context } = await openGame();
    await keys(page, "n");  // the placement cursor at row 1, column 1
    await listen(page);
    // As a held key repeats: 90 key downs at 30 a second, whether or not the game has read the last.
    await page.evaluate(() => new Promise((done) => {
      let n = 0;
      const timer = setInterval(() => {
        document.getElementById("screen").dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", repeat: n > 0, bubbles: true, cancelable: true }));
        if (++n === 90) {
          clearInterval(timer);
          done();
        }
      }, 1000 / 30);
    }));
    await page.waitForFunction(() => numcross.stats().waiting && numcross.cells().cursor.column === 40);
    const said = await heard(page);
    assert.ok(said.length >= 1 && said.length < 90, `${said.length} announcements`);
    assert.equal(said.at(-1).text, "row 1, column 15, blank");
    for (let i = 1; i < said.length; i++) {
      assert.notEqual(said[i].text, said[i - 1].text, `announcement ${i + 1} repeats the one before`);
      assert.ok(said[i].at - said[i - 1].at >= 249, `announcements ${i} and ${i + 1} ${said[i].at - said[i - 1].at} ms apart`);
    }
    await context.close();
  });

  await t.test("every answer of a short game is said, keys typed ahead or not", async () => {
    const { page, context } = await openGame();
    await listen(page);
    // 136 down from row 1, column 8: a MATCH; 414 across from the corner: a NO GOOD; N on 136,
    // placed: ALREADY USED, twice. The keys of each answer typed at once, ahead of the game.
    for (const typed of [["n", ...Array(7).fill("ArrowRight"), "d"], ["ArrowDown", "n", "a"], ["ArrowUp", "n"], ["n"]]) {
      const tunes = await page.evaluate(() => numcross.tunes().length);
      for (const key of typed) await page.keyboard.press(key);
      // Until the answer's tune is over: the cursor back in the list, off the message line.
      await page.waitForFunction((n) => numcross.tunes().length > n && NumcrossPage.hasKey() === 0 && numcross.stats().waiting &&
        numcross.cells().cursor.row !== 24, tunes, { timeout: 30000 });
    }
    const all = (await heard(page)).map((s) => s.text).join(" | ");
    const answers = all.match(/MATCH|NO GOOD|guesses 1|ALREADY USED again|ALREADY USED/g);
    assert.deepEqual(answers, ["MATCH", "NO GOOD", "guesses 1", "ALREADY USED", "ALREADY USED again"], all);
    await context.close();
  });
});

test("the screen in words follows the screen", async (t) => {
  await t.test("after F1 it is the solution, after F9 the cleared screen, and the end is said", async () => {
    const { page, context } = await openGame();
    await keys(page, "F1");
    let tree = await words(page);
    assert.match(tree, /heading "NUMBER CROSSWORD PUZZLE" \[level=2\]/);
    assert.match(tree, /list "Solution":\n\s*- listitem: "row 1: [1-9]/, tree);
    assert.match(tree, /list "Board":/);
    assert.doesNotMatch(tree, /Number list/);
    await listen(page);
    await page.keyboard.press("F9");
    await page.waitForFunction(() => numcross.stats().ended);
    // The 80-column screen's lines, as its cells hold them, and nothing of the screens before.
    const lines = await page.evaluate(() => numcross.cells().rows.map((row) => String.fromCharCode(...row.map(([c]) => c)).trim().replace(/\s+/g, " ")).filter((l) => l));
    assert.deepEqual(await page.locator("#screen-lines li").allTextContents(), lines.length ? lines : ["The screen is blank."]);
    assert.ok(await page.locator("#screen-solution").isHidden() && await page.locator("#screen-play").isHidden());
    assert.deepEqual((await heard(page)).map((s) => s.text), ["The game is over."]);
    await context.close();
  });
});
