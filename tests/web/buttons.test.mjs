// SPDX-License-Identifier: MIT
// Around the screen: a double click that is one click, the touch buttons of F1 and F9 that ask
// once and the screen's own labels that ask in the bar, the page after F9, and reduced motion.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import { assert, check, keys, waitForKeyWait, cellPoint, cursorAt, phone } from "./page.mjs";

check("the second press of a double click is no second click: it picks, and does not give the pick up", async ({ page }) => {
  const entry = await cellPoint(page, 4, 13);  // entry 41
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await page.mouse.dblclick(entry.x, entry.y);
  await waitForKeyWait(page, before + 1);
  // A key after it, served after whatever the double click gave: the placement cursor moves on.
  await keys(page, "ArrowRight");
  assert.deepEqual(await cursorAt(page), { row: 4, column: 27, visible: true });
});
