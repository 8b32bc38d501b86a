// SPDX-License-Identifier: MIT
// The page plays: the start screen against the headless console's cells, a MATCH and a NO GOOD with
// their tunes, F5's download byte for byte (once and many times), F1, F9, the address's time, the
// colours of a screenshot, and the focus and leaving of the page.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { readFileSync } from "node:fs";
import { execFileSync } from "node:child_process";

check("the start screen has the headless console's cells", async ({ page }) => {
  const dump = await cellDump(page);
  if (dump !== startScreenFixture) {
    const got = dump.split("\n"), want = startScreenFixture.split("\n");
    const line = got.findIndex((l, i) => l !== want[i]);
    throw new Error(`line ${line + 1} differs:\n  got  ${got[line]}\n  want ${want[line]}`);
  }
  assert.deepStrictEqual(new URL(page.url()).search, `?t=${exampleTime}`, "the address");
});

check("a placed number is a MATCH, a misplaced one NO GOOD with a guess counted", async ({ page }) => {
  const first = Number((await screenText(page, 20, 31, 9)).trim());  // the readout: entry 1
  const fit = fitFor(first);
  assert.ok(fit, `no place for ${first}`);
  await keys(page, "n");
  for (let r = 0; r < fit.row; r++) await keys(page, "ArrowDown");
  for (let c = 0; c < fit.column; c++) await keys(page, "ArrowRight");
  await keys(page, fit.direction === "A" ? "a" : "d");
  const placed = [];
  for (let i = 0; i < String(first).length; i++) {
    const r = fit.direction === "D" ? fit.row + i : fit.row, c = fit.direction === "A" ? fit.column + i : fit.column;
    placed.push(await screenText(page, r + 4, c + 26, 1));
  }
  assert.deepStrictEqual(placed.join(""), String(first), "the digits on the board");
  assert.deepStrictEqual(await screenText(page, 21, 28, 9), "         ", "the guess line before a miss");

  // The next entry, placed across from the first cell of the top row that differs from its
  // first digit (a black square, at the latest).
  await keys(page, "ArrowDown");
  const second = Number((await screenText(page, 20, 31, 9)).trim());
  const miss = grid[0].findIndex((digit) => digit !== Number(String(second)[0]));
  await keys(page, "n", ...Array(miss).fill("ArrowRight"), "a");
  assert.deepStrictEqual(await screenText(page, 21, 28, 10), "GUESSES= 1", "the guess line");

  const tunes = await page.evaluate(() => numcross.tunes());
  assert.deepStrictEqual(tunes.slice(-2), [
    [[262, 0.5], [330, 0.5], [0, 0.5]],
    [[1047, 0.5], [0, 1]],
  ], "the tunes of MATCH and NO GOOD");
});

check("F5 downloads the printout at once, byte for byte, and lists it with its text form and a print page", async ({ page, context }) => {
  await page.evaluate(() => (window.notReloaded = true));
  const download = page.waitForEvent("download");
  let popups = 0;
  context.on("page", () => popups++);
  await keys(page, "F5");
  const file = await download;
  assert.deepStrictEqual(file.suggestedFilename(), "numcross-12.34.56.78.prn", "the file name");
  const bytes = readFileSync(await file.path());
  assert.ok(Buffer.compare(bytes, printoutFixture) === 0, `the download differs from the printout (${bytes.length} bytes)`);
  assert.ok(await page.evaluate(() => window.notReloaded === true), "F5 reloaded the page");
  assert.deepStrictEqual(popups, 0, "pages opened without a click");

  assert.deepStrictEqual(await page.locator("#printouts li").count(), 1, "printouts listed");
  const again = page.waitForEvent("download");
  await page.locator("#printouts a", { hasText: "download" }).click();
  assert.ok(Buffer.compare(readFileSync(await (await again).path()), printoutFixture) === 0, "the listed download");

  // The text form: the same lines as the exact printout read as code page 437, with LF ends.
  const textForm = page.waitForEvent("download");
  await page.locator("#printouts a", { hasText: "text" }).click();
  const textFile = await textForm;
  assert.deepStrictEqual(textFile.suggestedFilename(), "numcross-12.34.56.78.txt", "the text form's name");
  const decoded = execFileSync("iconv", ["-f", "CP437", "-t", "UTF-8"], { input: printoutFixture }).toString("utf8").replaceAll("\r\n", "\n");
  assert.deepStrictEqual(readFileSync(await textFile.path(), "utf8"), decoded, "the text form");

  const opened = context.waitForEvent("page");
  await page.locator("#printouts a", { hasText: "print" }).click();
  const printPage = await opened;
  await printPage.waitForLoadState();
  const lines = await printPage.locator("pre").innerText();
  const text = lines.split("\n");
  assert.ok(text.includes("SOLUTION TO PUZZLE"), "the print page's lines");
  assert.ok(text.some((line) => line.startsWith("┌──┬──┬")), "box drawing on the print page");
  const font = await printPage.locator("pre").evaluate((pre) => getComputedStyle(pre).fontFamily);
  assert.ok(/monospace/.test(font), `the print page's font: ${font}`);
});


check("F1 shows the solution", async ({ page }) => {
  await keys(page, "F1");
  assert.deepStrictEqual(await screenText(page, 3, 7, 8), "SOLUTION", "the heading");
  for (let r = 0; r < 15; r++) {
    const row = await screenText(page, r + 4, 4, 15);
    const want = grid[r].map((d) => (d ? String(d) : null));
    want.forEach((d, c) => d && assert.ok(row[c] === d, `solution row ${r + 1}: ${row}`));
  }
});

check("Escape then 9 ends the program on the cleared 80-column screen, with a new puzzle link", async ({ page }) => {
  await page.keyboard.press("Escape");
  await page.keyboard.press("9");
  await page.waitForFunction(() => numcross.stats().ended);
  const screen = await page.evaluate(() => numcross.cells());
  assert.deepStrictEqual(screen.width, 80, "the width");
  for (let r = 0; r < 24; r++) assert.ok(screen.rows[r].every(([c, f, b]) => c === 32 && f === 15 && b === 0), `row ${r + 1} is not blank`);
  assert.ok(await page.locator("#ended").isVisible(), "the end line");
  assert.deepStrictEqual(await page.locator("#new-puzzle").getAttribute("href"), "/", "the new puzzle link");
});

// The address's time: what the page plays, what it says under the screen, what the address becomes.
const anyTime = /^\?t=\d\d:\d\d:\d\d\.\d\d$/;
for (const { query, puzzle, notice, address } of [
  { query: "", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: null, address: anyTime },
  { query: "?t=12:34:56", puzzle: /^puzzle 12:34:56\.00$/, notice: null, address: /^\?t=12:34:56$/ },
  { query: "?t=25:61:00", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: /"25:61:00" is not a time of day/, address: anyTime },
  { query: "?t=", puzzle: /^puzzle \d\d:\d\d:\d\d\.\d\d$/, notice: /"" is not a time of day/, address: anyTime },
]) {
  check(`the address ${JSON.stringify(query)} plays its puzzle and says what it must`, async ({ page }) => {
    const shown = await page.locator("#puzzle").innerText();
    assert.ok(puzzle.test(shown), `the puzzle line: ${shown}`);
    const search = new URL(page.url()).search;
    assert.ok(address.test(search), `the address: ${search}`);
    if (address === anyTime) assert.deepStrictEqual(search, "?t=" + shown.slice("puzzle ".length), "the address and the puzzle");
    if (notice) assert.ok(notice.test(await page.locator("#notice").innerText()), "the notice");
    else assert.ok(await page.locator("#notice").isHidden(), "a notice without cause");
  }, { query });
}

check("a screenshot has the palette's cyan at a board cell and brown at a black square", async ({ page }) => {
  const box = await page.locator("#screen").boundingBox();
  assert.deepStrictEqual(Math.round((box.width / box.height) * 300), 400, "the screen's proportions");
  const shot = await page.screenshot({ clip: box });
  // The colours under the middle of the top scan line of two board cells (blank there).
  const at = (row, column) => ({
    x: ((18 + (column - 1) * 18 + 9) / 756) * box.width,
    y: ((10 + (row - 1) * 16 + 0.5) / 420) * box.height,
  });
  const colours = await page.evaluate(
    async ({ png, points }) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]), {
        colorSpaceConversion: "none",
      });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const scale = bitmap.width / points.width;
      return points.at.map(({ x, y }) => Array.from(context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data.slice(0, 3)));
    },
    { png: shot.toString("base64"), points: { width: box.width, at: [at(4, 26), at(4, 30)] } },
  );
  const cells = (await page.evaluate(() => numcross.cells())).rows;
  assert.deepStrictEqual([cells[3][25][2], cells[3][29][2]], [3, 14], "the cells' backgrounds");
  assert.deepStrictEqual(colours, [[0x00, 0xaa, 0xaa], [0xaa, 0x55, 0x00]], "cyan and brown");
});


check("F5 pressed 15 times gives 15 downloads and 15 links, and no address outlives its use", async ({ page, context, errors }) => {
  const downloads = [];
  page.on("download", (download) => downloads.push(download));
  for (let n = 0; n < 15; n++) await keys(page, "F5");
  await page.waitForFunction(() => document.querySelectorAll("#printouts li").length === 15);
  await untilDownloads(page, downloads, 15);
  assert.deepStrictEqual(downloads.length, 15, "downloads");
  for (const download of downloads) {
    assert.deepStrictEqual(download.suggestedFilename(), "numcross-12.34.56.78.prn", "a download's name");
    assert.ok(Buffer.compare(readFileSync(await download.path()), printoutFixture) === 0, "a download differs from the printout");
  }

  // Every address the page made is let go within its time, the list's links still work after.
  const addresses = await page.evaluate(() => window.madeUrls);
  assert.ok(addresses.length >= 15, `${addresses.length} addresses made`);
  await page.waitForFunction(() => window.madeUrls.every((url) => window.revokedUrls.has(url)), null, { timeout: 20000 });
  assert.ok(await page.evaluate((url) => fetch(url).then(() => false, () => true), addresses[0]), "a revoked address still answers");
  const probe = errors.findIndex((error) => error.includes("ERR_FILE_NOT_FOUND"));  // the browser's word on that fetch
  if (probe >= 0) errors.splice(probe, 1);
  const again = page.waitForEvent("download");
  await page.locator("#printouts li").nth(14).locator("a", { hasText: "download" }).click();
  assert.ok(Buffer.compare(readFileSync(await (await again).path()), printoutFixture) === 0, "the last listed download");
  const opened = context.waitForEvent("page");
  await page.locator("#printouts li").first().locator("a", { hasText: "print" }).click();
  const printPage = await opened;
  await printPage.waitForLoadState();
  assert.ok((await printPage.locator("pre").innerText()).includes("SOLUTION TO PUZZLE"), "the first print page");
}, {
  before: (page) => page.addInitScript(() => {
    window.madeUrls = [];
    window.revokedUrls = new Set();
    const create = URL.createObjectURL, revoke = URL.revokeObjectURL;
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      window.madeUrls.push(url);
      return url;
    };
    URL.revokeObjectURL = (url) => {
      window.revokedUrls.add(url);
      revoke(url);
    };
  }),
});


check("Tab reaches the page's links, leaving the game asks first, Esc and a click give the focus back", async ({ page }) => {
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    dialog.dismiss();
  });
  await page.evaluate(() => (window.notReloaded = true));
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.deepStrictEqual(await focused(), "screen", "the focus at the start");
  await page.keyboard.press("Tab");
  assert.deepStrictEqual(await focused(), "puzzle", "the focus after Tab");
  await page.keyboard.press("Enter");
  for (const deadline = Date.now() + 10000; dialogs.length === 0 && Date.now() < deadline; ) await page.waitForTimeout(100);
  await page.waitForTimeout(500);
  assert.deepStrictEqual(dialogs, ["beforeunload"], "the questions asked");
  assert.ok(await page.evaluate(() => window.notReloaded === true), "the page was reloaded");
  await page.keyboard.press("Escape");
  assert.deepStrictEqual(await focused(), "screen", "the focus after Esc");
  await keys(page, "1");  // had the Esc gone to the game, Esc 1 would be F1
  assert.ok((await screenText(page, 3, 7, 8)) !== "SOLUTION", "the Esc reached the game");
  await page.keyboard.press("Tab");
  const waits = await page.evaluate(() => numcross.stats().keyWaits);
  await page.locator("#screen").click({ position: { x: 2, y: 2 } });  // the border: no cell
  assert.deepStrictEqual(await focused(), "screen", "the focus after a click on the screen");
  await waitForKeyWait(page, waits + 1);
  await keys(page, "n", "ArrowRight");  // the game has the keys
  assert.deepStrictEqual((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor");

  await page.keyboard.press("F9");
  await page.waitForFunction(() => numcross.stats().ended);
  await page.reload();
  assert.deepStrictEqual(dialogs, ["beforeunload"], "a question after the game ended");
});


// The page's own Content-Security-Policy, in a context that keeps it: the page plays, prints and
// keeps its files with nothing refused, and what the policy forbids (a script written into the
// page) is refused.
ownCheck("the page plays, prints and goes offline under its own Content-Security-Policy, which refuses inline scripts", async () => {
  const context = await newContext({ bypassCSP: false });
  try {
    await context.addInitScript(() => {
      window.refused = [];
      document.addEventListener("securitypolicyviolation", (event) => window.refused.push(`${event.effectiveDirective} ${event.blockedURI}`));
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    await page.goto(origin + `?t=${exampleTime}`);
    await waitForKeyWait(page, 1);
    sameScreen(await cellDump(page), startScreenFixture, "the start screen");
    const download = page.waitForEvent("download");
    await keys(page, "F5", "n", "ArrowRight");
    assert.ok(Buffer.compare(readFileSync(await (await download).path()), printoutFixture) === 0, "the printout");
    assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 27, visible: true }, "the cursor");
    await until(page, () => navigator.serviceWorker.controller !== null, null, { what: "the service worker" });

    const opened = context.waitForEvent("page");
    await page.locator("#printouts a", { hasText: "print" }).click();
    const printPage = await opened;
    await printPage.waitForLoadState();
    assert.equal(await printPage.locator("pre").evaluate((pre) => getComputedStyle(pre).fontSize), "13.3333px", "the print page's style");
    // Its button's print() is allowed: the print dialog, which headless chromium does not show, is
    // stood in for here.
    await printPage.evaluate(() => (window.print = () => (window.printed = true)));
    await printPage.locator("button").click();
    assert.equal(await printPage.evaluate(() => window.printed), true, "the print page's button");
    assert.deepStrictEqual(await printPage.evaluate(() => window.refused ?? []), [], "what the policy refused on the print page");

    assert.deepStrictEqual(await page.evaluate(() => window.refused), [], "what the policy refused");
    assert.deepStrictEqual(errors, [], "errors on the page");
    const inline = await page.evaluate(() => {
      const script = document.createElement("script");
      script.textContent = "window.inlineRan = true";
      document.body.append(script);
      return window.inlineRan === true;
    });
    assert.equal(inline, false, "an inline script ran");
    await until(page, () => window.refused.length > 0, null, { what: "the policy's report of the inline script" });
  } finally {
    await context.close();
  }
});
