// SPDX-License-Identifier: MIT
// The pointer and the touch screen: the touch keys, clicks and taps on the screen, and clicks made
// while the page loads.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { readFileSync } from "node:fs";

check("the touch keys send the game's keys", async ({ page }) => {
  assert.ok(await page.locator("#touch-keys").isVisible(), "the touch keys are hidden");
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await page.locator('#touch-keys button[data-key="F1"]').tap();  // it asks, then acts
  await page.locator('#touch-keys button[data-key="F1"]').tap();
  await waitForKeyWait(page, before + 1);
  assert.deepStrictEqual(await screenText(page, 3, 7, 8), "SOLUTION", "after the F1 button");
}, { context: phone });


for (const { how, label, options } of [
  { how: "click", label: "a mouse's clicks", options: {} },
  { how: "tap", label: "a phone's taps", options: phone },
]) {
  check(`${label} pick, give the pick up, move the placement cursor and print by the F5 label, each once`, async ({ page }) => {
    assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 1, visible: true }, "the list cursor at the start");
    const readout = await screenText(page, 20, 31, 9);
    // Entry 41: the third panel column's first field (columns 10 to 15), its cursor in column 11.
    // Had the click acted twice, the second would have given the pick up.
    await pointAt(page, how, 4, 13);
    assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor after one click picks entry 41");
    assert.ok((await screenText(page, 20, 31, 9)) !== readout, `the readout did not change: ${readout}`);
    await pointAt(page, how, 4, 13);
    assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 11, visible: true }, "the list cursor after a click on the picked entry");
    await pointAt(page, how, 4, 13);
    assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor after picking it again");
    await pointAt(page, how, 8, 31);
    assert.deepStrictEqual(await cursorAt(page), { row: 8, column: 31, visible: true }, "the placement cursor after a click on the board");
    await pointAt(page, how, 1, 1);  // the title's row: nothing
    assert.deepStrictEqual(await cursorAt(page), { row: 8, column: 31, visible: true }, "the cursor after a click on nothing");

    const label = await findText(page, "F5-PRINT PUZZLE");
    const download = page.waitForEvent("download");
    await pointAt(page, how, label.row, label.column + 7);
    const file = await download;
    assert.deepStrictEqual(file.suggestedFilename(), "numcross-12.34.56.78.prn", "the printout's name");
    assert.ok(Buffer.compare(readFileSync(await file.path()), printoutFixture) === 0, "the printout differs");
    await page.waitForTimeout(500);
    assert.deepStrictEqual(await page.locator("#printouts li").count(), 1, "printouts after one click on the label");
  }, { context: options });
}

// Clicks while the program loads are kept with the keys, in the order they came: a click on
// entry 41 that picks it, one on a board cell, then the right arrow on the board.
{
  const program = holdProgram();
  check("clicks and keys made while the page loads are served in order once the game is ready", async ({ page }) => {
    const entry = await cellPoint(page, 4, 13), cell = await cellPoint(page, 8, 31);
    await page.mouse.click(entry.x, entry.y);
    await page.mouse.click(cell.x, cell.y);
    await page.keyboard.press("ArrowRight");
    assert.ok(await page.evaluate(() => window.numcross !== undefined && numcross.stats().waits === 0), "the game started too soon");
    program.release();
    await page.waitForFunction(() => numcross.cells()?.cursor.column === 32, null, { timeout: 15000 });
    assert.deepStrictEqual(await cursorAt(page), { row: 8, column: 32, visible: true }, "the placement cursor");
  }, { before: program.before, started: false });
}

