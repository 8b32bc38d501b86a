// SPDX-License-Identifier: MIT
// How the page draws: a screen shown smaller than its dots read back cell by cell, the pictures of
// the blink after a redraw of what changed, a browser that counts no device pixels, the cursor's
// blink in its own cell, and a waiting game that does no work.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { readFileSync } from "node:fs";
import { join } from "node:path";

// ---- Read back from a screen shown smaller than its dots ----

// The console font's 256 glyphs in code page 437 order, through the font's Unicode table, as 16
// lines of nine dots (bit 8 the leftmost); the line-drawing characters repeat their eighth dot.
const cp437 =
  "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" +
  Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join("") + "⌂" +
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
function consoleGlyphs() {
  const font = readFileSync(join(site, "default8x16.psf"));
  // PSF 1 with its table: 256 or 512 glyphs of 16 bytes, then for each glyph its characters in
  // 16 bits up to 0xFFFF, sequences after 0xFFFE.
  assert.ok(font[0] === 0x36 && font[1] === 0x04 && font[2] & 0x02 && font[3] === 16, "the site's font is no PSF 1 font with a table");
  const headerSize = 4, count = font[2] & 1 ? 512 : 256, bytes = 16;
  const glyphOf = new Map();
  let at = headerSize + count * bytes;
  for (let glyph = 0; glyph < count; glyph++) {
    let inSequence = false;
    for (let value; (value = font.readUInt16LE(at)) !== 0xffff; at += 2) {
      if (value === 0xfffe) inSequence = true;
      else if (!inSequence && !glyphOf.has(String.fromCodePoint(value))) glyphOf.set(String.fromCodePoint(value), glyph);
    }
    at += 2;
  }
  const chars = [...cp437];
  assert.ok(chars.length === 256, `the code page has ${chars.length} characters`);
  return chars.map((c, code) => {
    const glyph = glyphOf.get(c);
    return Array.from({ length: 16 }, (_, line) => {
      if (glyph === undefined) return 0;
      const dots = font[headerSize + glyph * bytes + line];
      return (dots << 1) | (code >= 0xc0 && code <= 0xdf ? dots & 1 : 0);
    });
  });
}

const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// The cells that a picture of the screen shown smaller than its 756 x 420 dots misreads: each
// cell's shown pixels against what each of the 256 glyphs would give there, every shown pixel the
// mean of the dots under it; its own glyph must be strictly nearest, glyphs that look the same in
// the cell's colours counting as one.
function misreadCells(screen, border, shown) {
  const glyphs = consoleGlyphs();
  const cellWidth = screen.width === 40 ? 18 : 9, dotWidth = cellWidth / 9;
  const colours = (row, column) => {
    const [, f, b] = screen.rows[row][column];
    return { ink: palette[f & 15], paper: palette[b & 7] };
  };
  // The dots: the border, and each cell's glyph (the cursor is off in this picture).
  const dotAt = (x, y) => {
    const column = Math.floor((x - 18) / cellWidth), row = Math.floor((y - 10) / 16);
    if (x < 18 || y < 10 || column >= screen.width || row >= 25) return border;
    const { ink, paper } = colours(row, column);
    const bit = 8 - Math.floor(((x - 18) % cellWidth) / dotWidth);
    return (glyphs[screen.rows[row][column][0]][(y - 10) % 16] >> bit) & 1 ? ink : paper;
  };
  const sx = 756 / shown.width, sy = 420 / shown.height;
  const overlap = (a0, a1, b0, b1) => Math.max(0, Math.min(a1, b1) - Math.max(a0, b0));
  const misread = [];
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < screen.width; column++) {
      const left = 18 + column * cellWidth, top = 10 + row * 16;
      const { ink, paper } = colours(row, column);
      const pixels = [];
      for (let y = Math.floor(top / sy); y < Math.ceil((top + 16) / sy); y++) {
        for (let x = Math.floor(left / sx); x < Math.ceil((left + cellWidth) / sx); x++) {
          const p = { outside: [0, 0, 0], inside: 0, dots: [], shown: shown.rgba.subarray((y * shown.width + x) * 4, (y * shown.width + x) * 4 + 3) };
          for (let v = Math.floor(y * sy); v < Math.min(420, Math.ceil((y + 1) * sy)); v++) {
            for (let u = Math.floor(x * sx); u < Math.min(756, Math.ceil((x + 1) * sx)); u++) {
              const w = (overlap(x * sx, (x + 1) * sx, u, u + 1) * overlap(y * sy, (y + 1) * sy, v, v + 1)) / (sx * sy);
              if (w === 0) continue;
              if (u >= left && u < left + cellWidth && v >= top && v < top + 16) {
                p.dots.push([v - top, 8 - Math.floor((u - left) / dotWidth), w]);
                p.inside += w;
              } else {
                dotAt(u, v).forEach((c, i) => (p.outside[i] += w * c));
              }
            }
          }
          pixels.push(p);
        }
      }
      const distance = (glyph) => {
        let sum = 0;
        for (const p of pixels) {
          let inked = 0;
          for (const [line, bit, w] of p.dots) if ((glyph[line] >> bit) & 1) inked += w;
          for (let i = 0; i < 3; i++) {
            const want = p.outside[i] + inked * ink[i] + (p.inside - inked) * paper[i];
            sum += (p.shown[i] - want) ** 2;
          }
        }
        return sum;
      };
      const looks = (glyph) => (ink.join() === paper.join() ? "" : glyph.join());
      const code = screen.rows[row][column][0];
      const own = distance(glyphs[code]);
      const tried = new Set([looks(glyphs[code])]);
      let nearest = null;
      glyphs.forEach((glyph, other) => {
        if (tried.has(looks(glyph))) return;
        tried.add(looks(glyph));
        const d = distance(glyph);
        if (!nearest || d < nearest.d) nearest = { other, d };
      });
      if (nearest && nearest.d <= own)
        misread.push(`row ${row + 1}, column ${column + 1}: ${code} reads as ${nearest.other} (${nearest.d.toFixed(0)} against ${own.toFixed(0)})`);
    }
  }
  return misread;
}

// The picture with the cursor off as the page draws it (the screen's canvas, the pieces of its
// blinking areas with the cursor off laid over it), and the device pixels it is shown on.
async function shownScreen(page) {
  return page.evaluate(async () => {
    const canvas = document.querySelector("#screen > canvas");
    const css = canvas.getBoundingClientRect();
    const box = { width: css.width * devicePixelRatio, height: css.height * devicePixelRatio };
    const composed = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
    composed.drawImage(canvas, 0, 0);
    for (const area of document.querySelectorAll("#screen .blinks > div")) {
      const piece = area.querySelector('canvas[data-variant="1"]');
      if (piece) composed.drawImage(piece, Number(area.dataset.x), Number(area.dataset.y));
    }
    const data = composed.getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { box, width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
}

for (const { label, options } of [
  { label: "a 500 x 400 view", options: { viewport: { width: 500, height: 400 }, deviceScaleFactor: 1 } },
  { label: "zoom 0.5", options: { viewport: { width: 1024, height: 800 }, deviceScaleFactor: 0.5 } },
]) {
  check(`at ${label} the screen is drawn at its shown size and every cell reads as its own glyph`, async ({ page }) => {
    const shown = await shownScreen(page);
    assert.ok(shown.box.width < 756 && shown.box.height < 420, `the screen is shown at ${shown.box.width} x ${shown.box.height}`);
    // Within the rounding of a box that need not begin on a whole device pixel.
    assert.ok(Math.abs(shown.width - shown.box.width) <= 1 && Math.abs(shown.height - shown.box.height) <= 1,
      `a canvas of ${shown.width} x ${shown.height} on ${shown.box.width} x ${shown.box.height} device pixels`);
    shown.rgba = Buffer.from(shown.rgba, "base64");
    const screen = await page.evaluate(() => numcross.cells());
    const border = Array.from(shown.rgba.subarray(0, 3));  // the top left pixel is all border
    const misread = misreadCells(screen, border, shown);
    assert.ok(misread.length === 0, `${misread.length} cells misread, ${misread.slice(0, 3).join("; ")}`);

    // Made larger, the page draws the dots at their own size again and the browser stretches them.
    await page.setViewportSize({ width: 3200, height: 2400 });
    await page.waitForFunction(() => document.querySelector("#screen > canvas").width === 756);
  }, { context: options });
}

// Each picture of the blink as the page shows it (the canvas with the pieces of that picture laid
// over it), as a digest of its pixels.
async function blinkPictures(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector("#screen > canvas");
    const pictures = [];
    for (const variant of [0, 1, 2, 3]) {
      const composed = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
      composed.drawImage(canvas, 0, 0);
      for (const area of document.querySelectorAll("#screen .blinks > div")) {
        const piece = area.querySelector(`canvas[data-variant="${variant}"]`);
        if (piece) composed.drawImage(piece, Number(area.dataset.x), Number(area.dataset.y));
      }
      let digest = 2166136261;
      for (const byte of composed.getImageData(0, 0, canvas.width, canvas.height).data) digest = Math.imul(digest ^ byte, 16777619);
      pictures.push(`${canvas.width}x${canvas.height}:${(digest >>> 0).toString(16)}`);
    }
    return pictures;
  });
}

// A new screen redraws only the cells that look different: after keys that change the screen here
// and there, every picture of the blink is the one a whole drawing of the screen gives, which a
// change of the shown size makes (to another size and back).
for (const { label, view, other } of [
  { label: "at its dots' size", view: { width: 1024, height: 800 }, other: { width: 500, height: 400 } },
  { label: "averaged to a 500 x 400 view", view: { width: 500, height: 400 }, other: { width: 1024, height: 800 } },
]) {
  check(`after keys, every picture of the blink ${label} is the whole drawing of the screen`, async ({ page }) => {
    await keys(page, "ArrowDown", "ArrowDown", "ArrowRight", "n", "ArrowDown", "ArrowRight", "ArrowRight", "a", "n", "ArrowLeft");
    const drawn = await blinkPictures(page);
    const width = () => page.evaluate(() => document.querySelector("#screen > canvas").width);
    const before = await width();
    await page.setViewportSize(other);
    await page.waitForFunction((w) => document.querySelector("#screen > canvas").width !== w, before);
    await page.setViewportSize(view);
    await page.waitForFunction((w) => document.querySelector("#screen > canvas").width === w, before);
    assert.deepStrictEqual(await blinkPictures(page), drawn, "the pictures drawn whole against those drawn by the changes");
  }, { context: { viewport: view, deviceScaleFactor: 1 } });
}

// A browser whose ResizeObserver counts no device pixels refuses to be asked for them.
check("in a browser that counts no device pixels the game plays and is drawn again at a new size", async ({ page }) => {
  const width = () => page.evaluate(() => document.querySelector("#screen > canvas").width);
  assert.deepStrictEqual(await width(), 756, "the canvas at the start");
  await keys(page, "n");
  assert.deepStrictEqual(await cursorAt(page), { row: 4, column: 26, visible: true }, "the placement cursor");
  await page.setViewportSize({ width: 500, height: 400 });
  await page.waitForFunction(() => document.querySelector("#screen > canvas").width < 756);
}, {
  before: (page) => page.addInitScript(() => {
    const observe = ResizeObserver.prototype.observe;
    ResizeObserver.prototype.observe = function (target, options) {
      if (options?.box === "device-pixel-content-box") throw new TypeError("device-pixel-content-box is not a valid box");
      return observe.call(this, target, options);
    };
  }),
});


// A new screen lays new pieces over the picture: those it takes off must not go on blinking.
for (const { label, pressed } of [
  { label: "at the start", pressed: [] },
  { label: "after keys that change the screen and the cursor", pressed: ["ArrowDown", "n", "ArrowRight", "ArrowDown", "n", "ArrowUp"] },
]) {
  check(`a waiting game costs nothing, blinking included, ${label}`, async ({ page }) => {
    await keys(page, ...pressed);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const taskTime = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const before = { task: await taskTime(), stats: await page.evaluate(() => numcross.stats()) };
    await page.waitForTimeout(5000);
    const after = { task: await taskTime(), stats: await page.evaluate(() => numcross.stats()) };
    const task = after.task - before.task;
    console.log(`    task time over 5 s idle: ${task.toFixed(4)} s`);
    assert.ok(task < 0.1, `task time ${task} s`);
    assert.deepStrictEqual(after.stats.wakeups - before.stats.wakeups, 0, "game wake-ups");
    assert.deepStrictEqual(after.stats.waits - before.stats.waits, 0, "game waits");
    assert.deepStrictEqual(after.stats.shows - before.stats.shows, 0, "screens shown");
    // The cursor blinks all the same, a timer at each edge setting its pieces' opacity.
    assert.ok(after.stats.blinking, "the cursor does not blink");
  });
}

// Between the blink's edges a waiting page makes no frames, so that a key's frame begins at once
// rather than at the turn of the next one (an animation, even of a piece that stands still, has
// the browser make a frame every frame). Chromium's trace counts the frames begun in a second:
// the blink's 8.75 edges take two each; a busy machine makes fewer frames, never more.
check("a waiting page begins frames only at the blink's edges", async ({ page }) => {
  await keys(page, "n");
  const browser = page.context().browser();
  await browser.startTracing(page, { categories: ["cc"] });
  await page.waitForTimeout(1000);
  const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  const frames = events.filter((event) => event.name === "Scheduler::BeginImplFrame").length;
  assert.ok(frames < 40, `${frames} frames begun in a second`);
  assert.ok((await page.evaluate(() => numcross.stats())).blinking, "the cursor does not blink");
});

// The screen at a frame of its blink (the blink held there), as a picture of its box.
async function screenAtFrame(page, frame) {
  await page.evaluate((frame) => numcross.holdBlinkAt(frame), frame);
  const box = await page.locator("#screen").boundingBox();
  return { box, png: await page.screenshot({ clip: box }) };
}
async function differingBox(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const read = async (png) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = [await read(a), await read(b)];
    let box = null;
    for (let y = 0; y < p.height; y++)
      for (let x = 0; x < p.width; x++) {
        const i = (y * p.width + x) * 4;
        if (p.data[i] === q.data[i] && p.data[i + 1] === q.data[i + 1] && p.data[i + 2] === q.data[i + 2]) continue;
        box = box ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x + 1), bottom: Math.max(box.bottom, y + 1) }
                  : { left: x, top: y, right: x + 1, bottom: y + 1 };
      }
    return { box, width: p.width, height: p.height };
  }, [a.png.toString("base64"), b.png.toString("base64")]);
}

check("the cursor blinks in its cell alone, and only small pieces over it blink", async ({ page }) => {
  const cursor = (await page.evaluate(() => numcross.cells())).cursor;
  assert.deepStrictEqual(cursor.visible, true, "the cursor's visibility");
  const on = await screenAtFrame(page, 0), off = await screenAtFrame(page, 8), onAgain = await screenAtFrame(page, 16);
  const changed = await differingBox(page, on, off);
  assert.ok(changed.box, "the cursor does not blink");
  // The cursor's cell in the screenshot's pixels: 40 columns of 18 dots in a 756 x 420 picture.
  const sx = changed.width / 756, sy = changed.height / 420;
  const cell = { left: (18 + (cursor.column - 1) * 18) * sx, right: (18 + cursor.column * 18) * sx,
                 top: (10 + (cursor.row - 1) * 16) * sy, bottom: (10 + cursor.row * 16) * sy };
  const { box } = changed;
  assert.ok(box.left >= cell.left - 1 && box.right <= cell.right + 1 && box.top >= cell.top - 1 && box.bottom <= cell.bottom + 1,
    `the blink changed ${JSON.stringify(box)}, the cursor's cell is ${JSON.stringify(cell)}`);
  assert.deepStrictEqual((await differingBox(page, on, onAgain)).box, null, "the screen a period later");
  // Every element that blinks is a small piece, none of them the whole screen.
  await page.evaluate(() => numcross.holdBlinkAt(8));  // the cursor's half off
  const blinking = await page.evaluate(() => Array.from(document.querySelectorAll("#screen .blinks *"), (element) => {
    if (getComputedStyle(element).opacity !== "0") return null;
    const r = element.getBoundingClientRect(), s = document.getElementById("screen").getBoundingClientRect();
    return (r.width * r.height) / (s.width * s.height);
  }).filter((share) => share !== null));
  assert.ok(blinking.length >= 1 && blinking.every((share) => share < 0.01), `blinking shares of the screen: ${blinking}`);
});


