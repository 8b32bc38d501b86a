// SPDX-License-Identifier: MIT
// Around the screen: a double click that is one click, the touch buttons of F1 and F9 that ask
// once and the screen's own labels that ask in the bar, the page after F9, and reduced motion.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import { assert, check, keys, waitForKeyWait, cellPoint, cursorAt, findText, screenText, threeAnswers, phone } from "./page.mjs";

check("the second press of a double click is no second click: it picks, and does not give the pick up", async ({ page }) => {
  const entry = await cellPoint(page, 4, 13);  // entry 41
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await page.mouse.dblclick(entry.x, entry.y);
  await waitForKeyWait(page, before + 1);
  // A key after it, served after whatever the double click gave: the placement cursor moves on.
  await keys(page, "ArrowRight");
  assert.deepEqual(await cursorAt(page), { row: 4, column: 27, visible: true });
});

// The screen's heading after F1, or what stands there.
const heading = (page) => screenText(page, 3, 7, 8);

check("the touch buttons of F1 and F9 stand apart from the play keys and ask once", async ({ page }) => {
  const f1 = page.locator('#touch-keys button[data-key="F1"]'), f9 = page.locator('#touch-keys button[data-key="F9"]');
  // Apart: a gap of a fingertip (at least 9 mm, some 34 CSS pixels) from every play key.
  const box = await f1.boundingBox();
  for (const key of await page.locator("#touch-keys .play-keys button").all()) {
    const other = await key.boundingBox();
    const gap = Math.max(other.x - (box.x + box.width), box.x - (other.x + other.width), other.y - (box.y + box.height), box.y - (other.y + other.height));
    assert.ok(gap >= 34, `F1 is ${gap} px from ${await key.getAttribute("aria-label")}`);
  }
  // A tap asks; the game is not told.
  await f1.tap();
  assert.equal(await f1.textContent(), "tap again to show the solution");
  await keys(page, "ArrowDown");  // served after anything the tap gave
  assert.notEqual(await heading(page), "SOLUTION");
  // Unanswered, the question goes after three seconds, and a tap then asks again.
  await f9.tap();
  assert.equal(await f9.textContent(), "tap again to quit");
  assert.equal(await f1.textContent(), "F1", "F1 after another button asked");
  await page.waitForFunction(() => document.querySelector('#touch-keys button[data-key="F9"]').textContent === "F9", null, { timeout: 15000 });
  await f9.tap();
  assert.equal(await f9.textContent(), "tap again to quit");
  await keys(page, "ArrowDown");
  assert.equal(await page.evaluate(() => numcross.stats().ended), false, "the game after one tap of F9");
  // The second tap within the while is the key.
  await f1.tap();
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await f1.tap();
  await waitForKeyWait(page, before + 1);
  assert.equal(await heading(page), "SOLUTION");
  assert.equal(await f1.textContent(), "F1");
}, { context: phone });

check("a click on the screen's F9 label asks in the bar, and a second quits; the key F9 quits at once", async ({ page }) => {
  const label = await findText(page, "F9-QUIT");
  const at = await cellPoint(page, label.row, label.column + 2);
  await page.mouse.click(at.x, at.y);
  assert.equal(await page.locator("#asking").textContent(), "click again to quit");
  assert.ok(await page.locator("#asking").isVisible());
  await keys(page, "ArrowDown");
  assert.equal(await page.evaluate(() => numcross.stats().ended), false, "the game after one click");
  assert.equal(await screenText(page, label.row, label.column, 7), "F9-QUIT", "the label on the screen");
  await page.mouse.click(at.x, at.y);
  await page.waitForFunction(() => numcross.stats().ended);
  assert.ok(await page.locator("#asking").isHidden(), `the question after the game: ${await page.locator("#asking").evaluate((e) => e.outerHTML)}`);
});

check("the key F1 shows the solution at once", async ({ page }) => {
  await keys(page, "F1");
  assert.equal(await heading(page), "SOLUTION");
});

// After F9, within the first screen of the page: the new puzzle's link and the kept puzzles,
// and no keys to press.
for (const { label, context } of [
  { label: "at 1280 x 800", context: { viewport: { width: 1280, height: 800 } } },
  { label: "on a phone", context: phone },
]) {
  check(`after F9 ${label} the new puzzle's link and the kept puzzles are in view, and no dead keys`, async ({ page }) => {
    await threeAnswers(page);  // a kept puzzle to list
    await page.keyboard.press("F9");
    await page.waitForFunction(() => numcross.stats().ended);
    const { height } = page.viewportSize();
    for (const what of ["#new-puzzle", "#kept a"]) {
      const box = await page.locator(what).first().boundingBox();
      assert.ok(box && box.y >= 0 && box.y + box.height <= height, `${what} at ${JSON.stringify(box)} in a page ${height} high`);
    }
    for (const dead of ["#touch-keys", "#keys", "#mute"]) assert.ok(await page.locator(dead).isHidden(), `${dead} after F9`);
  }, { context });
}

check("under reduced motion nothing blinks: the cursor shown, the blinking text in its foreground", async ({ page }) => {
  const blinking = () => page.evaluate(() => numcross.stats().blinking);
  assert.equal(await blinking(), false, "a blink under reduced motion");
  await keys(page, "n");  // the cursor to the board, its pieces made anew
  assert.equal(await blinking(), false, "a blink after a key");
  // The topmost piece of each area is the picture with both on, wholly shown.
  const tops = await page.evaluate(() => Array.from(document.querySelectorAll("#screen .blinks > div"), (box) => {
    const top = box.lastElementChild.lastElementChild;
    return [top.dataset.variant, getComputedStyle(top).opacity, getComputedStyle(box.lastElementChild).opacity];
  }));
  assert.ok(tops.length > 0, "no area blinks");
  for (const top of tops) assert.deepEqual(top, ["0", "1", "1"]);
  // Asked for motion again, it blinks.
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.waitForFunction(() => numcross.stats().blinking);
  await page.waitForFunction(() => Array.from(document.querySelectorAll('#screen .blinks canvas[data-variant="0"]')).some((piece) => getComputedStyle(piece).opacity === "0"));
}, { context: { reducedMotion: "reduce" } });
