// SPDX-License-Identifier: MIT
// The page for a screen reader: the screen in words, what the live region says after each key,
// the pictures hidden and every control named.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";

// The screen in words as a screen reader gets it, and what the live region says after each key.
const spoken = (page) => page.locator("#announce").textContent();
const inWords = (page) => page.locator("#screen-text").ariaSnapshot();
check("the screen in words and its announcements: the start, a move, a MATCH and a NO GOOD", async ({ page }) => {
  const includes = (snapshot, lines, when) => {
    const have = snapshot.split("\n").map((line) => line.trim().replace(/^- /, ""));
    for (const line of lines) assert.ok(have.includes(line), `${when}: no "${line}" in\n${snapshot}`);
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
  assert.deepStrictEqual((await page.locator('#screen-list li').count()), 78, "entries in words");
  assert.ok(!words.includes("GUESSES"), "a guess count before any guess");
  await eventually(page, spoken, "136, not placed", "said at the start");

  // The placement cursor: its row and column and what lies there.
  await keys(page, "n");
  await eventually(page, spoken, "row 1, column 1, blank", "said after N");
  await keys(page, "ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight");
  await eventually(page, spoken, "row 1, column 5, black square", "said on a black square");
  await keys(page, "ArrowRight");  // and the same from where the cursor can go no further right
  await keys(page, "n");
  await eventually(page, spoken, "136, not placed", "said after the pick is given up");

  // A MATCH: the answer, then the entry, now placed; the digits in the board's row.
  const fit = fitFor(136);
  await keys(page, "n", ...Array(fit.row).fill("ArrowDown"), ...Array(fit.column).fill("ArrowRight"), fit.direction.toLowerCase());
  await eventually(page, spoken, "MATCH. 136, placed", "said after a MATCH");
  words = await inWords(page);
  includes(words, ["listitem: 136, placed"], "after a MATCH");  // the list's redraw has taken MATCH away
  assert.deepStrictEqual(fit, { row: 0, column: 7, direction: "D" }, "where 136 goes");
  includes(words, [
    'listitem: "row 1: 4 blank, 2 black, blank, 1, 2 blank, black, 4 blank"',
    'listitem: "row 2: 4 blank, black, 2 blank, 3, 2 blank, black, 4 blank"',
    'listitem: "row 3: 4 blank, black, 2 blank, 6, 2 blank, black, 4 blank"',
  ], "the digits of 136 down from row 1, column 8");

  // A cursor move in the list, then a NO GOOD: the answer and the count, then the entry.
  await keys(page, "ArrowDown");
  await eventually(page, spoken, "414, not placed", "said after a move");
  assert.deepStrictEqual(await page.locator("#screen-readout").textContent(), "#= 414", "the readout in words");
  await keys(page, "n", "a");  // 414 across from the top left corner, which is blank
  await eventually(page, spoken, "NO GOOD. guesses 1. 414, not placed", "said after a NO GOOD");
  includes(await inWords(page), ["paragraph: GUESSES= 1"], "after a NO GOOD");

  // N on an entry already placed: ALREADY USED, and again on a second press.
  await keys(page, "ArrowUp", "n");
  await eventually(page, spoken, "ALREADY USED. 136, placed", "said after N on a placed entry");
  includes(await inWords(page), ["paragraph: ALREADY USED"], "after N on a placed entry");
  await page.evaluate(() => (document.getElementById("announce").textContent = ""));
  await keys(page, "n");
  await eventually(page, spoken, "ALREADY USED again. 136, placed", "said after N again");
});

check("the pictures are hidden from a screen reader, every control has a name, the keys button shows the keys", async ({ page }) => {
  const tree = await page.locator("body").ariaSnapshot();
  assert.ok(!/\bimg\b/.test(tree), `a picture in the tree:\n${tree}`);
  assert.deepStrictEqual(await page.locator("#screen canvas:not([aria-hidden=true]):not([aria-hidden=true] canvas)").count(), 0, "canvases a screen reader sees");
  for (const control of await page.locator("button, a, [role=application]").all()) {
    const name = await control.evaluate((e) => e.getAttribute("aria-label") || e.textContent.trim());
    assert.ok(name, `a control without a name: ${await control.evaluate((e) => e.outerHTML)}`);
  }
  assert.ok(await page.locator("#touch-keys").isHidden(), "the touch keys at the start, with a mouse");
  await page.locator("#keys").click();
  assert.ok(await page.locator("#touch-keys").isVisible(), "the touch keys after the keys button");
  assert.deepStrictEqual(await page.locator("#keys").getAttribute("aria-pressed"), "true", "the keys button's state");
  assert.deepStrictEqual(await page.evaluate(() => document.activeElement.id), "screen", "the focus after the keys button");
  await page.locator('#touch-keys button[data-key="ArrowDown"]').click();
  await waitForKeyWait(page, 2);
  await eventually(page, spoken, "414, not placed", "said after the key button");
  // A key button pressed from the keyboard, as a screen reader's user does, is the game's too.
  await page.locator('#touch-keys button[data-key="ArrowDown"]').focus();
  await page.keyboard.press("Enter");
  await waitForKeyWait(page, 3);
  await eventually(page, spoken, "478, not placed", "said after the key button from the keyboard");
  assert.deepStrictEqual(await page.evaluate(() => document.activeElement.id), "screen", "the focus after it");
  await page.locator("#keys").click();
  assert.ok(await page.locator("#touch-keys").isHidden(), "the touch keys after the keys button again");
});


