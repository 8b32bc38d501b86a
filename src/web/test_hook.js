// SPDX-License-Identifier: MIT
// The hook through which the tests read the page: window.numcross gives the screen's cells, the
// page's work counted, the tunes started and the printouts, from what page.js has seen.
"use strict";

window.numcross = {
  cells() {
    const seen = NumcrossPage.seen();
    if (!seen.cells) return null;
    const rows = [];
    for (let row = 0; row < seen.cellRows; row++) {
      const line = [];
      for (let column = 0; column < seen.screenWidth; column++) {
        const at = (row * seen.cellColumns + column) * 3;
        line.push([seen.cells[at], seen.cells[at + 1], seen.cells[at + 2]]);
      }
      rows.push(line);
    }
    return { width: seen.screenWidth, cursor: seen.cursor, rows };
  },
  stats() {
    const seen = NumcrossPage.seen();
    return { ...seen.stats, waiting: seen.waiting, ended: seen.ended, muted: seen.muted, sounding: seen.sounding, blinking: seen.blinking };
  },
  // The blink held at a frame from the page's start (70 a second), or going on again (null).
  holdBlinkAt: (frame) => NumcrossPage.holdBlinkAt(frame),
  tunes: () => NumcrossPage.seen().tunes.map((tune) => tune.map((sound) => sound.slice())),
  printouts: () => NumcrossPage.seen().printouts.map((p) => ({ name: p.name, bytes: Array.from(p.bytes) })),
};
