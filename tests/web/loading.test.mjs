// SPDX-License-Identifier: MIT
// A page on its way: keys pressed while it loads, and files of the site that fail to load.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";

// Keys pressed while the program is still on its way are the game's once it is ready, function
// keys too, in the order they came.

for (const { pressed, then } of [
  { pressed: ["n", "ArrowRight", "ArrowRight", "F5"], then: async (page, downloads) => {
      await page.waitForFunction(() => document.querySelectorAll("#printouts li").length === 1);
      await untilDownloads(page, downloads, 1);
      assert.deepStrictEqual(downloads.length, 1, "downloads");
      assert.deepStrictEqual((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 28, visible: true }, "the placement cursor");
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
    const before = await page.evaluate(() => ({ hook: window.numcross !== undefined, waits: window.NumcrossPage ? numcross.stats().waits : 0 }));
    assert.deepStrictEqual(before, { hook: true, waits: 0 }, "the game started too soon");
    program.release();
    await then(page, downloads);
  }, { before: program.before, started: false });
}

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
    assert.deepStrictEqual(await notice.innerText(), `The game could not load ${what}; reloading the page may help.`, "the notice");
    assert.ok(await page.locator("#ended").isHidden(), "the end line");
    const f5 = await page.evaluate(() => {
      const event = new KeyboardEvent("keydown", { key: "F5", bubbles: true, cancelable: true });
      return document.dispatchEvent(event);
    });
    assert.ok(f5, "F5 is not left to the browser");
  }, {
    started: false,
    errorsExpected: true,
    before: (page) => page.route(`**/${file}`, (route) => route.fulfill(answer)),
  });
}

