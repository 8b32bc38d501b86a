// SPDX-License-Identifier: MIT
// The puzzles kept in the browser: played on after a reload and through their links, forgotten
// after F1, set aside when damaged, and a browser that keeps nothing.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";

check("a reload in the middle of a game gives the same screen, no tune, and the kept puzzles link to theirs", async ({ page }) => {
  await threeAnswers(page);
  const before = await cellDump(page);
  const stored = (await storedItems(page))[keptItem(exampleTime)];
  assert.ok(/^numcross kept puzzle 1\ntime 12:34:56\.78\n(.*\n){3}end 3\n$/.test(stored), `the kept item: ${JSON.stringify(stored)}`);
  await page.reload();  // a kept game is left without a question
  await waitForKeyWait(page, 1);
  sameScreen(await cellDump(page), before, "the screen after the reload");
  assert.deepStrictEqual(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line after the reload");
  assert.deepStrictEqual(await page.evaluate(() => numcross.tunes()), [], "the tunes after the reload");
  assert.deepStrictEqual(await keptLinks(page), [{ text: exampleTime, href: `?t=${exampleTime}`, name: `the puzzle of ${exampleTime}, played now` }], "the kept puzzles");
  assert.deepStrictEqual(await page.evaluate(() => document.activeElement.id), "screen", "the focus");

  // Another puzzle, kept after one miss, goes first in the list; the link of the first plays it on.
  await reopen(page, `?t=${wholeGameTime}`);
  assert.deepStrictEqual((await keptLinks(page)).map((link) => link.text), [exampleTime], "the kept puzzles before an answer");
  await keys(page, "n", "a");  // entry 1 across from the first cell, whatever it comes out as
  await page.waitForFunction(() => document.querySelectorAll("#kept a").length === 2);
  assert.deepStrictEqual(await keptLinks(page), [
    { text: wholeGameTime, href: `?t=${wholeGameTime}`, name: `the puzzle of ${wholeGameTime}, played now` },
    { text: exampleTime, href: `?t=${exampleTime}`, name: `play on the puzzle of ${exampleTime}` },
  ], "the kept puzzles after an answer to another");
  await page.locator("#kept a", { hasText: exampleTime }).click();
  await page.waitForURL((url) => url.search === `?t=${exampleTime}`);
  await waitForKeyWait(page, 1);
  sameScreen(await cellDump(page), before, "the screen through the link");
  await page.keyboard.press("F9");
  await page.waitForFunction(() => numcross.stats().ended);
  assert.deepStrictEqual(await page.locator("#keeping").innerText(), `The puzzle of ${exampleTime} is kept: its address plays it on.`, "the line after F9");
});

check("a puzzle whose solution was shown is no longer kept, nor listed", async ({ page }) => {
  await threeAnswers(page);
  assert.ok(await page.locator("#kept").isVisible(), "no kept puzzles listed");
  await keys(page, "F1");
  assert.deepStrictEqual(Object.keys(await storedItems(page)).filter((key) => key.startsWith("numcross 1")), [], "the kept items after F1");
  assert.ok(await page.locator("#kept").isHidden(), "a kept puzzle still listed");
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
    assert.deepStrictEqual(await page.locator("#keeping").innerText(),
          `The kept puzzle of ${exampleTime} does not play on (${why}); it is set aside as "${bad}", and the puzzle starts afresh.`, "the sentence");
    const items = await storedItems(page);
    assert.deepStrictEqual([items[name], items[bad], items[name + ".bad"]], [undefined, text, taken ? "earlier" : text], "the items");
    sameScreen(await cellDump(page), startScreenFixture, "the screen");
    assert.ok(await page.locator("#kept").isHidden(), "a kept puzzle listed");
  });
}

// A browser that keeps nothing plays on, and says so once.
for (const { label, broken } of [
  { label: "local storage that throws", broken: () => Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } }) },
  { label: "local storage that refuses every item", broken: () => (Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); }) },
]) {
  check(`${label} leaves the game playing, unkept, with one sentence`, async ({ page }) => {
    await threeAnswers(page);
    assert.deepStrictEqual(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line");
    assert.deepStrictEqual(await page.locator("#keeping").innerText(), "This browser does not keep the puzzle: it plays on, but leaving the page loses it.", "the sentence");
    assert.ok(await page.locator("#kept").isHidden(), "a kept puzzle listed");
  }, { before: (page) => page.addInitScript(broken) });
}


// Only the items that are kept puzzles are listed: the page's own names with another time, or
// with no kept puzzle in them, are none.
check("items that are no kept puzzles are not listed: no time of day, or not the kept text", async ({ page }) => {
  await page.evaluate(([kept]) => {
    localStorage.setItem("numcross 99:99:99.99", kept.replace("12:34:56.78", "99:99:99.99"));
    localStorage.setItem("numcross 24:00:00.00", kept.replace("12:34:56.78", "24:00:00.00"));
    localStorage.setItem("numcross 01:02:03.04", "a note of another program");
    localStorage.setItem("numcross 05:06:07.08", kept.replace("12:34:56.78", "05:06:07.08"));
  }, [`numcross kept puzzle 1\ntime ${exampleTime}\nend 0\n`]);
  await reopen(page);
  assert.deepStrictEqual((await keptLinks(page)).map((link) => link.text), ["05:06:07.08"], "the kept puzzles listed");
});
