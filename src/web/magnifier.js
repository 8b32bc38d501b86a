// SPDX-License-Identifier: MIT
// On a narrow page in portrait, a magnified view under the screen of where the player is: the
// board while a number is picked, and while choosing the part of the number list around its
// cursor, 15 cells by 15 either way. It is the screen's own picture (the game's renderer draws it,
// and the view copies its dots, unsmoothed), and a press on it is the press on that cell of the
// screen. page.js makes it and tells it of every picture and the cells under it.
"use strict";

window.NumcrossMagnifier = (screen, pressAt) => {
  // The screen's layout as the game tells it: the picture's geometry in its dots, the board's
  // place, and the number list's rows and columns (its top row to its last, its first column to
  // the end of its last field).
  let picture = null, board = null, list = null;
  const span = 15;  // cells each way
  const source = screen.querySelector("canvas");
  const view = document.getElementById("magnified");
  const narrow = matchMedia("(orientation: portrait)");
  let area = null;  // the first row and column shown, 1-based
  let width = 40;

  function shown() {
    return narrow.matches && screen.getBoundingClientRect().width < 600 && width === 40;
  }
  // The cells shown: the board where the cursor is on it, or the list around the cursor.
  function areaFor(cursor) {
    if (cursor.column >= board.column && cursor.row >= board.row && cursor.row < board.row + board.size) return board;
    if (cursor.column > list.right || cursor.row < list.top || cursor.row > list.bottom) return area;
    const clamp = (value, low, high) => Math.min(high, Math.max(low, value));
    const half = (span - 1) / 2;
    return { row: clamp(cursor.row - half, list.top, list.bottom - span + 1), column: clamp(cursor.column - half, list.left, list.right - span + 1) };
  }
  function draw() {
    const on = shown() && picture !== null && area !== null && source.width > 0;
    view.hidden = !on;
    if (!on) return;
    const box = view.getBoundingClientRect();
    const w = Math.round(box.width * devicePixelRatio), h = Math.round(box.height * devicePixelRatio);
    if (view.width !== w || view.height !== h) {
      view.width = w;
      view.height = h;
    }
    // The canvas holds the picture at its dots or smaller: its own scale.
    const scale = source.width / picture.width;
    const columnDots = picture.textWidth / width;
    const context = view.getContext("2d");
    context.imageSmoothingEnabled = scale < 1;
    context.drawImage(source, (picture.left + (area.column - 1) * columnDots) * scale, (picture.top + (area.row - 1) * picture.rowDots) * scale,
      span * columnDots * scale, span * picture.rowDots * scale, 0, 0, w, h);
  }
  // A press on the view, as a press on the screen's picture in millionths of its box.
  view.addEventListener("pointerdown", (event) => {
    if (!area) return;
    const box = view.getBoundingClientRect();
    const columnDots = picture.textWidth / width;
    const x = picture.left + (area.column - 1) * columnDots + ((event.clientX - box.left) / box.width) * span * columnDots;
    const y = picture.top + (area.row - 1) * picture.rowDots + ((event.clientY - box.top) / box.height) * span * picture.rowDots;
    pressAt(event, Math.floor((x / picture.width) * 1e6), Math.floor((y / picture.height) * 1e6));
  });
  view.addEventListener("mousedown", (event) => event.preventDefault());
  narrow.addEventListener("change", draw);
  new ResizeObserver(draw).observe(screen);

  return {
    layout(told) {
      picture = told.picture;
      board = told.board;
      const columns = told.panel;
      list = {
        top: told.panelTop,
        bottom: Math.max(...columns.map((c) => told.panelTop + c.last - c.first)),
        left: Math.min(...columns.map((c) => c.field)),
        right: Math.max(...columns.map((c) => c.field + c.width - 1)),
      };
    },
    // A picture was drawn for these cells: the view follows the cursor.
    drawn(screenWidth, cursor) {
      width = screenWidth;
      if (screenWidth === 40 && board) area = areaFor(cursor);
      draw();
    },
  };
};
