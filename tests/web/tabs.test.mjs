// SPDX-License-Identifier: MIT
// One puzzle kept by one tab at a time: a second tab on it plays, says so and keeps nothing, and
// takes it over with its button, when the first stops keeping and says so.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import { assert, ownCheck, eventually, keys, waitForKeyWait, cellDump, keptItem, storedItems, sameScreen, threeAnswers, exampleTime, origin, newContext } from "./page.mjs";

const elsewhere = (page) => page.locator("#elsewhere").evaluate((p) => (p.hidden ? null : p.querySelector("span").textContent));
const stored = async (page) => (await storedItems(page))[keptItem(exampleTime)];
async function open(context) {
  const page = await context.newPage();
  page.on("dialog", (dialog) => dialog.accept());
  await page.goto(origin + `?t=${exampleTime}`);
  await waitForKeyWait(page, 1);
  return page;
}

ownCheck("a second tab on a puzzle keeps nothing until it takes the puzzle over, and the first then stops", async () => {
  const context = await newContext();
  try {
    const first = await open(context);
    await threeAnswers(first);
    await eventually(first, elsewhere, null, "the first tab's line");
    const kept = await stored(first);
    const screen = await cellDump(first);

    // The second tab plays the puzzle as kept, and its answers are not kept.
    const second = await open(context);
    await eventually(second, elsewhere, `The puzzle of ${exampleTime} is open in another tab: this tab keeps nothing of it.`, "the second tab's line");
    sameScreen(await cellDump(second), screen, "the second tab's screen");
    await keys(second, "ArrowDown", "ArrowDown", "n", "a");  // a NO GOOD: entry 3 across from the corner
    await second.waitForFunction(() => numcross.tunes().length > 0);
    assert.equal(await stored(second), kept, "the kept puzzle after the second tab's answer");

    // The first goes on keeping; then the second takes the puzzle over, reading it afresh.
    await keys(first, "ArrowDown", "ArrowDown", "ArrowDown", "n", "a");
    await first.waitForFunction((text) => localStorage.getItem("numcross 12:34:56.78") !== text, kept);
    const keptByFirst = await stored(first);
    const screenOfFirst = await cellDump(first);
    await Promise.all([second.waitForEvent("load"), second.locator("#take-over").click()]);
    await waitForKeyWait(second, 1);
    // The cells as the first tab left them, but for the list cursor, which starts afresh on the
    // first entry, and the readout of the number under it (row 20).
    const cellsOnly = (dump) => dump.split("\n").filter((_, i) => i !== 1 && i !== 21).join("\n");
    sameScreen(cellsOnly(await cellDump(second)), cellsOnly(screenOfFirst), "the screen taken over");
    await eventually(second, elsewhere, null, "the second tab's line once it took over");
    await eventually(first, elsewhere, `Another tab has taken the puzzle of ${exampleTime} over: this tab keeps nothing more of it.`, "the first tab's line");

    // Now the first's answers are not kept, and the second's are.
    await keys(first, "ArrowUp", "n", "a");
    await first.waitForFunction(() => numcross.tunes().length > 3);
    assert.equal(await stored(first), keptByFirst, "the kept puzzle after the first tab's answer");
    await keys(second, "ArrowDown", "n", "a");
    await second.waitForFunction((text) => localStorage.getItem("numcross 12:34:56.78") !== text, keptByFirst);
    assert.match(await stored(second), /\nend 5\n$/, "the kept puzzle after the second tab's answer");
  } finally {
    await context.close();
  }
});

ownCheck("a tab reloaded keeps its puzzle, and a tab closed leaves it to the other", async () => {
  const context = await newContext();
  try {
    const first = await open(context);
    await threeAnswers(first);
    await first.reload();
    await waitForKeyWait(first, 1);
    await eventually(first, elsewhere, null, "the line after a reload");
    const second = await open(context);
    await eventually(second, elsewhere, `The puzzle of ${exampleTime} is open in another tab: this tab keeps nothing of it.`, "the second tab's line");
    await first.close();
    await eventually(second, elsewhere, null, "the second tab's line once the first is closed");
    const kept = await stored(second);
    await keys(second, "ArrowDown", "n", "a");
    await second.waitForFunction((text) => localStorage.getItem("numcross 12:34:56.78") !== text, kept);
  } finally {
    await context.close();
  }
});
