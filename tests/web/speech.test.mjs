// SPDX-License-Identifier: MIT
// The live region at a person's pace, and the screen in words through every phase: the play, the
// solution, the screen after F9, and the end said.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import { assert, check, keys } from "./page.mjs";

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

check("90 auto-repeated arrows give at most 4 announcements a second, the last where they rest", async ({ page }) => {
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
});

check("every answer of a short game is said, the keys of each typed at once", async ({ page }) => {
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
});

check("the screen in words is the solution after F1, the cleared screen after F9, and the end is said", async ({ page }) => {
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
});
