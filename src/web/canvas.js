// SPDX-License-Identifier: MIT
// The screen's picture: the canvas the game draws on, with small pieces over the parts of it that
// blink (shown and hidden at the blink's edges, so that a waiting game sleeps and its page wakes
// only there), and the device pixels the screen covers, which the game draws its pictures for.
// page.js makes it.
"use strict";

window.NumcrossCanvas = (screen) => {
  const canvas = screen.querySelector("canvas");
  const blinkLayer = screen.querySelector(".blinks");
  const timelineStart = document.timeline.currentTime;
  let shows = 0;

  // The screen's picture with text and cursor on is the canvas; over each area of it that blinks
  // lies a piece of each picture the area shows as it blinks, stacked: the cursor off and the text
  // off, the text off, then, in a group that the text's blink hides, the cursor off and both on.
  // A blink hides a piece above the one it covers for the second half of each period, counted in
  // frames from the page's start: a timer at each edge sets the pieces' opacity, which the
  // compositor applies without drawing them again. (An animation would need no timer, but it keeps
  // the browser making a frame every frame, so that a key's picture would wait for the next
  // frame's turn, up to a whole frame; between the edges this way nothing is drawn, and the
  // frame of a key's picture begins at once.)
  let blinkTiming = null;  // the half periods in frames, and the frames a second
  let areas = [];  // { x, y, width, height, cursor, text, pieces: canvases by variant, on: the group }
  let pendingAreas = [];
  let blinkTimer = null;
  let heldAt = null;  // the frame a test holds the blink at
  const frameAt = (time) => ((time - timelineStart) * blinkTiming.framesPerSecond) / 1000;
  const timeOf = (frame) => timelineStart + (frame * 1000) / blinkTiming.framesPerSecond;
  const halvesBy = (frame, half) => Math.floor(frame / half + 1e-6);  // never early by a rounding
  function showBlinkAt(frame) {
    const shown = (half) => halvesBy(frame, half) % 2 === 0;
    const cursorOn = shown(blinkTiming.cursor), textOn = shown(blinkTiming.text);
    for (const area of areas) {
      if (area.cursor) for (const variant of [0, 2]) if (area.pieces[variant]) area.pieces[variant].style.opacity = cursorOn ? "" : "0";
      if (area.text) area.on.style.opacity = textOn ? "" : "0";
    }
  }
  // At each edge, the state of the half periods it is in; then until the next edge of a blink
  // the areas have.
  function blinkEdge() {
    blinkTimer = null;
    const frame = frameAt(performance.now());
    showBlinkAt(frame);
    const halves = [];
    if (areas.some((area) => area.cursor)) halves.push(blinkTiming.cursor);
    if (areas.some((area) => area.text)) halves.push(blinkTiming.text);
    if (halves.length === 0) return;
    const next = Math.min(...halves.map((half) => (halvesBy(frame, half) + 1) * half));
    blinkTimer = setTimeout(blinkEdge, Math.max(0, timeOf(next) - performance.now()));
  }
  // Where the player asks for reduced motion nothing blinks: the pieces on top, the cursor shown
  // and the text in its foreground, stand still (and no timer runs).
  const still = matchMedia("(prefers-reduced-motion: reduce)");
  still.addEventListener("change", () => {
    stopBlinking();
    startBlinking();
  });
  function stopBlinking() {
    clearTimeout(blinkTimer);
    blinkTimer = null;
    for (const area of areas) for (const element of [...area.pieces, area.on]) if (element) element.style.opacity = "";
  }
  function startBlinking() {
    clearTimeout(blinkTimer);
    blinkTimer = null;
    if (!blinkTiming || still.matches) return;
    if (heldAt !== null) showBlinkAt(heldAt);
    else blinkEdge();
  }
  // The pieces of an area, placed in the picture's pixels as shares of the screen's box. Areas of
  // the same sizes and kinds as those there (the cursor moved to another cell) keep their pieces
  // and their blink, only moved; otherwise the pieces are made anew and start to blink.
  function placeAreas(list, width, height) {
    const percent = (part, whole) => `${(100 * part) / whole}%`;
    const place = (box, area) => {
      Object.assign(box.style, { left: percent(area.x, width), top: percent(area.y, height), width: percent(area.width, width), height: percent(area.height, height) });
      box.dataset.x = area.x;
      box.dataset.y = area.y;
    };
    const alike = (a, b) => a.width === b.width && a.height === b.height && a.cursor === b.cursor && a.text === b.text;
    if (list.length === areas.length && list.every((area, i) => alike(area, areas[i]))) {
      areas = list.map((area, i) => {
        place(areas[i].box, area);
        return { ...areas[i], ...area };
      });
      return;
    }
    stopBlinking();
    areas = list.map((area) => {
      const box = document.createElement("div");
      place(box, area);
      const on = document.createElement("div");
      const pieces = [];
      for (const variant of [3, 2, 1, 0]) {
        if ((variant & 1 && !area.cursor) || (variant & 2 && !area.text)) continue;
        const piece = document.createElement("canvas");
        piece.dataset.variant = variant;
        piece.width = area.width;
        piece.height = area.height;
        pieces[variant] = piece;
        (variant & 2 ? box : on).append(piece);
      }
      box.append(on);
      return { ...area, pieces, on, box };
    });
    blinkLayer.replaceChildren(...areas.map((area) => area.box));
    startBlinking();
  }

  // The device pixels the screen covers, which the game draws its pictures for: where that is less
  // than a picture's dots it draws the picture at that size (averaged, as a browser's smoothing
  // would not, for that still drops dots), so that the browser never shrinks it; where it is more
  // the browser stretches the dots, pixelated. A change of size or zoom has them drawn again.
  let shownSize = null;
  let drawAgain = null;
  function measuredSize(entry) {
    const css = entry ? entry.contentRect : canvas.getBoundingClientRect();
    const size = { width: Math.round(css.width * devicePixelRatio), height: Math.round(css.height * devicePixelRatio) };
    // The browser's own count of the device pixels is exact where the box does not begin on a
    // whole one; an emulated ratio (a test's) it leaves out, so it counts only near the product.
    const box = entry?.devicePixelContentBoxSize?.[0];
    if (box && Math.abs(box.inlineSize - size.width) <= 1 && Math.abs(box.blockSize - size.height) <= 1)
      return { width: box.inlineSize, height: box.blockSize };
    return size;
  }
  function sizeChanged(size) {
    if (shownSize && size.width === shownSize.width && size.height === shownSize.height) return;
    shownSize = size;
    if (drawAgain) drawAgain();
  }
  const sizes = new ResizeObserver((entries) => sizeChanged(measuredSize(entries[entries.length - 1])));
  try {
    sizes.observe(canvas, { box: "device-pixel-content-box" });
  } catch {
    sizes.observe(canvas);  // a browser that does not count device pixels: a zoom is a resize
    window.addEventListener("resize", () => sizeChanged(measuredSize(null)));
  }

  return {
    // The areas that blink in the pictures that come next, in their pixels.
    blinkAreas(list) {
      pendingAreas = list;
    },

    // Every picture the screen shows as it blinks: 1 has the cursor off, 2 the blinking text off.
    // Each comes at the size it is to be drawn at, its dots' own or the shown size if smaller,
    // with the rectangles of it that changed since the last; the first is drawn on the canvas
    // where it changed, the others as the pieces of their areas that blink.
    picture(variant, rgba, width, height, changed) {
      if (variant === 0) {
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        const context = canvas.getContext("2d");
        const whole = new ImageData(rgba, width, height);
        for (let i = 0; i < changed.length; i += 4) context.putImageData(whole, 0, 0, changed[i], changed[i + 1], changed[i + 2], changed[i + 3]);
        placeAreas(pendingAreas, width, height);
      }
      for (const area of areas) {
        const piece = area.pieces[variant];
        if (!piece) continue;
        const part = new ImageData(area.width, area.height);
        for (let row = 0; row < area.height; row++) {
          const from = ((area.y + row) * width + area.x) * 4;
          part.data.set(rgba.subarray(from, from + area.width * 4), row * area.width * 4);
        }
        piece.getContext("2d").putImageData(part, 0, 0);
      }
    },

    shownSize: () => shownSize ?? measuredSize(null),
    drawAgainWith(draw) {
      drawAgain = draw;
    },

    showPictures(cursorBlinks, textBlinks, cursorHalf, textHalf, framesPerSecond) {
      shows++;
      const first = blinkTiming === null;
      blinkTiming = { cursor: cursorHalf, text: textHalf, framesPerSecond };
      if (first) startBlinking();
    },

    shows: () => shows,
    blinking: () => blinkTimer !== null,
    // For the tests: the blink held at a frame from the page's start, or going on (null).
    holdBlinkAt(frame) {
      heldAt = frame;
      startBlinking();
    },
  };
};
