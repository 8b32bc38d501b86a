// SPDX-License-Identifier: MIT
// The magnified view on a phone in portrait: the board while a number is picked, the list around
// its cursor while choosing, cells of 24 CSS pixels or more, and a tap on it the tap on the screen.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import { join } from "node:path";
import { assert, check, waitForKeyWait, cursorAt, phone, sourceDir } from "./page.mjs";

const view = (page) => page.locator("#magnified");
async function tapView(page, row, column) {
  const box = await view(page).boundingBox();
  const before = await page.evaluate(() => numcross.stats().keyWaits);
  await page.touchscreen.tap(box.x + ((column - 0.5) / 15) * box.width, box.y + ((row - 0.5) / 15) * box.height);
  await waitForKeyWait(page, before + 1);
}

check("on a phone the magnified view shows the list, then the board, with cells of 24 pixels, and takes taps", async ({ page }) => {
  assert.ok(await view(page).isVisible(), "the view at the start");
  const screenBox = await page.locator("#screen").boundingBox(), box = await view(page).boundingBox();
  assert.ok(box.y >= screenBox.y + screenBox.height - 1, "the view under the screen");
  assert.ok(box.width / 15 >= 24 && box.height / 15 >= 24, `cells of ${box.width / 15} x ${box.height / 15}`);
  // Choosing: rows 4 to 18 and columns 1 to 15 around the cursor at entry 1; a tap on entry 41
  // (row 4, column 11 of the screen) picks it, and the view turns to the board.
  await tapView(page, 1, 11);
  assert.deepEqual(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor after a tap on entry 41");
  // The board: a tap on its cell (5, 6) moves the placement cursor there.
  await tapView(page, 5, 6);
  assert.deepEqual(await cursorAt(page), { row: 8, column: 31, visible: true }, "the placement cursor after a tap on the board");
  // The view's dots are the screen's: the cell of the cursor's neighbour, (1, 1) of the board.
  const dots = await page.evaluate(() => {
    const view = document.getElementById("magnified"), screen = document.querySelector("#screen canvas");
    const at = (canvas, x, y) => Array.from(canvas.getContext("2d").getImageData(Math.floor(x), Math.floor(y), 1, 1).data);
    const s = screen.width / 756;
    // The middle of board cell (1, 1) (screen row 4, column 26) and of (8, 15) (a black square or not).
    return [[1, 1], [8, 15]].map(([r, c]) => [
      at(view, ((c - 0.5) / 15) * view.width, ((r - 0.5) / 15) * view.height),
      at(screen, (18 + (c + 24.5) * 18) * s, (10 + (r + 2.5) * 16) * s),
    ]);
  });
  for (const [inView, onScreen] of dots) assert.deepEqual(inView, onScreen, "a dot of the view and the screen's");
  await page.screenshot({ path: join(sourceDir, "build", "magnified-board-phone.png") });
}, { context: phone });

check("a wide page shows no magnified view", async ({ page }) => {
  assert.ok(await view(page).isHidden());
});
