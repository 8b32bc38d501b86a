// SPDX-License-Identifier: MIT
// The page around the game, made of its parts: the screen's picture (canvas.js), the keys
// (keys.js), the tunes (audio.js) and the puzzles kept in the browser (kept.js); here the
// printouts and the lines under the screen. The game reaches it through window.NumcrossPage, from
// the functions of library.js; test_hook.js reads what it has seen for the tests.
"use strict";

(() => {
  const screen = document.getElementById("screen");
  const picture = NumcrossCanvas(screen);
  const audio = NumcrossAudio(screen);
  const kept = NumcrossKept();

  const printouts = [];
  let cells = null;  // rows x columns of (character, foreground, background)
  let cellRows = 0;
  let cellColumns = 0;
  let cursor = { row: 1, column: 1, visible: false };
  let screenWidth = 40;
  let layout = null;  // the screen's layout, as the game tells it (library.js)

  // The function key whose label on the screen ("F1-DISPLAY SOLUTION", "F9-QUIT") is under a
  // point given in millionths of the screen's box, or null.
  const labels = [["F1-DISPLAY SOLUTION", "F1"], ["F9-QUIT", "F9"]];
  function labelAt(x, y) {
    if (!cells || !layout) return null;
    const { width, height, left, top, textWidth, rowDots } = layout.picture;
    const row = Math.floor(((y / 1e6) * height - top) / rowDots);
    const column = Math.floor(((x / 1e6) * width - left) / (textWidth / screenWidth));
    if (row < 0 || row >= cellRows || column < 0 || column >= screenWidth) return null;
    let line = "";
    for (let c = 0; c < screenWidth; c++) line += String.fromCharCode(cells[(row * cellColumns + c) * 3]);
    for (const [label, key] of labels) {
      const at = line.indexOf(label);
      if (at >= 0 && column >= at && column < at + label.length) return key;
    }
    return null;
  }
  const keys = NumcrossKeys(screen, audio, labelAt);
  const magnifier = NumcrossMagnifier(screen, keys.pressAt);

  // Leaving the page, or reloading it, ends the game: the browser asks first while one is played
  // that the page does not keep as it stands.
  window.addEventListener("beforeunload", (event) => {
    if (!keys.started() || keys.ended() || kept.losesNothing()) return;  // a kept puzzle loses nothing
    event.preventDefault();
    event.returnValue = "";
  });

  // ---- The lines under the screen ----

  const progress = document.getElementById("progress");
  const result = document.getElementById("result");
  const solvedList = document.getElementById("solved");
  let solvedNow = false;

  const notice = document.getElementById("notice");
  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  function escapeHtml(text) {
    return text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
  }

  // A page of the printout's lines for the browser's print dialog; it opens only from its link.
  function printPage(name, lines) {
    const html =
      '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>' + escapeHtml(name) + "</title>" +
      "<style>pre{font:10pt/1.15 'DejaVu Sans Mono',Menlo,Consolas,monospace;margin:0}" +
      "button{margin:0 0 1em}@media print{button{display:none}}</style></head><body>" +
      '<button onclick="print()">Print</button><pre>' + escapeHtml(lines) + "</pre></body></html>";
    return new Blob([html], { type: "text/html" });
  }

  // The list keeps each printout's bytes and lines; an address for them is made when a link is
  // used and let go once the browser has had time to take what it names, so that no address
  // outlives its use.
  const urlLifetime = 10000;
  function lendUrl(blob) {
    const url = URL.createObjectURL(blob);
    setTimeout(() => URL.revokeObjectURL(url), urlLifetime);
    return url;
  }

  // A link whose address is made afresh each time it is followed, saved or copied.
  function lendingLink(text, blob, attributes) {
    const link = document.createElement("a");
    link.href = "#";
    Object.assign(link, attributes);
    link.textContent = text;
    const lend = () => (link.href = lendUrl(blob()));
    for (const type of ["click", "auxclick", "contextmenu", "dragstart"]) link.addEventListener(type, lend);
    return link;
  }

  // A browser drops downloads that come too close together, so they go one at a time, a quarter
  // of a second apart: the first at once.
  const downloadGap = 250;
  const downloads = [];
  let downloadTimer = null;
  function download(blob, name) {
    downloads.push({ blob, name });
    if (downloadTimer === null) nextDownload();
  }
  function nextDownload() {
    const next = downloads.shift();
    if (!next) {
      downloadTimer = null;
      return;
    }
    const link = document.createElement("a");
    link.href = lendUrl(next.blob);
    link.download = next.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    downloadTimer = setTimeout(nextDownload, downloadGap);
  }

  // What the game could not load, in one sentence; the page then leaves the keys to the browser.
  const unloaded = { font: "its screen font", program: "its program" };
  function cannotLoad(what) {
    keys.end();
    say(`The game could not load ${unloaded[what]}; reloading the page may help.`);
  }

  // ---- What the game calls ----

  window.NumcrossPage = {
    font: null,

    layout(told) {
      layout = told;
      NumcrossScreenText.layout(told);
      magnifier.layout(told);
    },

    showCells(bytes, rows, columns, width, row, column, visible) {
      cells = bytes;
      cellRows = rows;
      cellColumns = columns;
      screenWidth = width;
      cursor = { row, column, visible: visible !== 0 };
      NumcrossScreenText.shown(bytes, rows, columns, width, cursor);
    },

    blinkAreas: picture.blinkAreas,
    picture(variant, rgba, width, height, changed) {
      picture.picture(variant, rgba, width, height, changed);
      if (variant === 0) magnifier.drawn(screenWidth, cursor);
    },
    shownSize: picture.shownSize,
    drawAgainWith: picture.drawAgainWith,
    showPictures: picture.showPictures,

    takeKeysWith: keys.takeKeysWith,
    hasKey: keys.hasKey,
    nextKey: keys.nextKey,
    // Until a key, or the milliseconds (none when negative); the screen in words is brought up
    // to date as the game waits for a key.
    wait(milliseconds) {
      if (milliseconds < 0) NumcrossScreenText.waiting();
      return keys.wait(milliseconds);
    },

    startTune(frequencies, seconds) {
      NumcrossScreenText.tune();
      audio.startTune(frequencies, seconds);
    },
    stopTune: audio.stopTune,

    printout(name, bytes, lines) {
      printouts.push({ name, bytes });
      const file = new Blob([bytes], { type: "application/octet-stream" });
      download(file, name);  // the list keeps it too, should the browser hold a download back
      const item = document.createElement("li");
      item.textContent = name;
      const again = lendingLink("download", () => file, { download: name });
      // The same lines as text for a person's editor: UTF-8, LF ends (the game's own conversion).
      const textName = name.replace(/\.prn$/, "") + ".txt";
      const text = lendingLink("text", () => new Blob([lines], { type: "text/plain;charset=utf-8" }), { download: textName });
      const print = lendingLink("print", () => printPage(name, lines), { target: "_blank", rel: "noopener" });
      item.append(again, text, print);
      document.getElementById("printouts").append(item);
    },

    cannotLoad,
    solvedRecord: kept.solvedRecord,
    writeSolvedRecord: kept.writeSolvedRecord,
    keep: kept.keep,
    forget: kept.forget,
    kept: kept.kept,
    setAside: kept.setAside,

    // The puzzle's time; refused is the asked text when it was no time of day (or no date, for
    // the puzzle of the day); daily is the date of the puzzle of the day, when it is one.
    puzzle(time, refused, daily) {
      kept.playing(time);
      const asked = new URLSearchParams(location.search);
      const link = location.pathname + (daily !== null ? "?daily=" + daily : "?t=" + time);
      const puzzle = document.getElementById("puzzle");
      puzzle.textContent = daily !== null ? `puzzle of ${daily} (${time})` : "puzzle " + time;
      puzzle.href = link;
      if (refused !== null && daily !== null) say(`"${refused}" is not a date (YYYY-MM-DD); this is the puzzle of today.`);
      else if (refused !== null) say('"' + refused + '" is not a time of day (HH:MM:SS or HH:MM:SS.CC); this is the puzzle of the time of day.');
      const given = daily !== null ? asked.get("daily") === daily : asked.get("t") !== null && refused === null;
      if (!given) {
        history.replaceState(null, "", link + location.hash);  // the address is the puzzle's link
      }
    },

    // The bar: how far the puzzle is, until it is solved (nothing once its solution is shown).
    progress(text) {
      if (solvedNow) return;
      progress.textContent = text;
    },
    // Solved: the line in the bar and to a screen reader, and the result to paste for a puzzle
    // of the day.
    solved(line, daily) {
      solvedNow = true;
      progress.textContent = line;
      progress.classList.add("solved");
      result.textContent = daily ?? "";
      result.hidden = daily === null;
      NumcrossScreenText.tell(daily === null ? line : `${line}. ${daily}`);
    },
    // The list of solved puzzles: the summary, then each puzzle of the day's result line.
    showSolvedRecord(summary) {
      const items = (summary ?? "").split("\n").filter((line) => line).map((line) => {
        const item = document.createElement("li");
        item.textContent = line;
        return item;
      });
      solvedList.querySelector("ul").replaceChildren(...items);
      solvedList.hidden = items.length === 0;
    },

    ended(failure) {
      keys.end();
      kept.ended();
      NumcrossScreenText.ended(failure);
      if (failure) document.getElementById("failure").textContent = failure + ".";
      document.getElementById("new-puzzle").href = location.pathname;
      document.getElementById("ended").hidden = false;
      document.body.classList.add("ended");
    },
  };

  // What the page has seen, for the tests' hook (test_hook.js).
  window.NumcrossPage.seen = () => {
    const { waiting, ...stats } = keys.seen();
    return {
      cells, cellRows, cellColumns, screenWidth, cursor, stats: { shows: picture.shows(), ...stats }, printouts,
      waiting, ended: keys.ended(), blinking: picture.blinking(), ...audio.seen(),
    };
  };
  window.NumcrossPage.holdBlinkAt = picture.holdBlinkAt;

  // ---- Start ----

  // The font first, then the program; the program checks the font and says when it is none.
  screen.focus();
  fetch("default8x16.psf")
    .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(new Error(`HTTP ${response.status}`))))
    .then(
      (font) => {
        window.NumcrossPage.font = new Uint8Array(font);
        return Promise.resolve()
          .then(() => createNumcross({ printErr: (text) => console.error(text) }))
          .catch((error) => {
            console.error("numcross.js, numcross.wasm:", error);
            cannotLoad("program");
          });
      },
      (error) => {
        console.error("default8x16.psf:", error);
        cannotLoad("font");
      },
    );
})();
