// SPDX-License-Identifier: MIT
// The screen in words, for a screen reader: a text rendition of what the game shows (the title,
// the number list with each entry's state, the board's rows, the readout, the message line and
// the guess count; after F1 the solution; any other screen line by line), read from the game's
// own cells, and polite announcements of what the keys did: every answer, and the entry under the
// list cursor or the placement cursor's cell where a run of keys comes to rest, at a pace a person
// can listen to. page.js hands it every screen shown and tells it when the game waits for the
// next key and when the game is over.
"use strict";

window.NumcrossScreenText = (() => {
  const section = document.getElementById("screen-text");
  const live = document.getElementById("announce");
  const part = (id) => section.querySelector("#" + id);

  // The 40-column play screen, in the layout the game tells (page.js): the number list's panel
  // columns (the first entry, the last, the field's first screen column, its width and where the
  // list cursor stands in it) from its top row, the board's cells and the solved grid's; then
  // the readout, the guess count and the message line.
  let panel = [];
  let panelTop = 0;
  let board = null;
  let solution = null;
  const usedColour = 5;  // an entry placed on the board is shown in magenta
  const brown = 6;       // a black square's background

  let screen = null;     // { cells, columns, width, cursor }
  let turn = [];         // what this key brought to announce, in order
  let told = [];         // and what the page tells beside the screen, said after it
  let shownGuesses = "";
  function noteGuesses() {
    const guesses = text(21, 27, 14);
    if (guesses !== shownGuesses && guesses) turn.push(guesses.replace(/^GUESSES= ?/, "guesses "));
    shownGuesses = guesses;
  }

  const cell = (row, column) => {
    const at = ((row - 1) * screen.columns + column - 1) * 3;
    return { code: screen.cells[at], ink: screen.cells[at + 1], paper: screen.cells[at + 2] };
  };
  const character = (code) => (code >= 32 && code < 127 ? String.fromCharCode(code) : code === 0xdb ? "█" : " ");
  const text = (row, column, length) => {
    let line = "";
    for (let c = column; c < column + length && c <= screen.width; c++) line += character(cell(row, c).code);
    return line.trim().replace(/\s+/g, " ");
  };
  const isPlayScreen = () =>
    board !== null && screen.width === 40 && text(1, 1, 40) === "NUMBER CROSSWORD PUZZLE" && text(3, 1, 24) === "NUMBER LIST";
  // After F1: "SOLUTION" over the list, and the solved grid left of the board.
  const isSolutionScreen = () => solution !== null && screen.width === 40 && text(3, 1, 24) === "SOLUTION";

  function entries() {
    const list = [];
    for (const column of panel) {
      for (let i = column.first; i <= column.last; i++) {
        const row = panelTop + i - column.first;
        let digits = "", used = true;
        for (let c = column.field; c < column.field + column.width; c++) {
          const { code, ink } = cell(row, c);
          if (code === 32) continue;
          digits += character(code);
          if ((ink & 15) !== usedColour) used = false;
        }
        list.push({ row, column: column.cursor, words: `${digits}, ${used && digits ? "placed" : "not placed"}` });
      }
    }
    return list;
  }

  function boardCell(row, column, grid = board) {
    const { code, paper } = cell(grid.row + row - 1, grid.column + column - 1);
    if (code >= 48 && code <= 57) return String.fromCharCode(code);
    return (paper & 7) === brown ? "black" : "blank";
  }

  // A row's cells in order, the digits one by one and a run of empty cells counted.
  function boardRow(row, grid = board) {
    const words = [];
    const at = (column) => boardCell(row, column, grid);
    for (let column = 1; column <= grid.size; ) {
      const what = at(column);
      if (what !== "blank") {
        let digits = [];
        for (; column <= grid.size && /\d/.test(at(column)); column++) digits.push(at(column));
        if (digits.length) {
          words.push(digits.join(" "));
          continue;
        }
        let run = 0;
        for (; column <= grid.size && at(column) === "black"; column++) run++;
        words.push(run === 1 ? "black" : `${run} black`);
        continue;
      }
      let run = 0;
      for (; column <= grid.size && at(column) === "blank"; column++) run++;
      words.push(run === 1 ? "blank" : `${run} blank`);
    }
    return `row ${row}: ${words.join(", ")}`;
  }

  // Where the cursor stands, in words: an entry of the list or a cell of the board.
  function cursorWords() {
    const { row, column, visible } = screen.cursor;
    if (!visible || !isPlayScreen()) return null;
    const column0 = panel.find((p) => p.cursor === column);
    if (column0 && row >= panelTop && row <= panelTop + column0.last - column0.first) {
      return entries().find((e) => e.row === row && e.column === column).words;
    }
    const r = row - board.row + 1, c = column - board.column + 1;
    if (r >= 1 && r <= board.size && c >= 1 && c <= board.size) {
      const what = boardCell(r, c);
      return `row ${r}, column ${c}, ${what === "black" ? "black square" : what}`;
    }
    return null;
  }

  // Sets a list's items to these texts, touching only what changed.
  function setItems(list, texts) {
    while (list.children.length > texts.length) list.lastElementChild.remove();
    while (list.children.length < texts.length) list.append(document.createElement("li"));
    texts.forEach((words, i) => {
      if (list.children[i].textContent !== words) list.children[i].textContent = words;
    });
  }
  function setLine(element, words) {
    if (element.textContent !== words) element.textContent = words;
    element.hidden = words === "";
  }

  const labels = () => [22, 23, 24].map((row) => text(row, 22, 19)).concat(text(25, 1, 40)).filter((t) => t).join("; ");
  const boardRows = (grid) => Array.from({ length: grid.size }, (_, r) => boardRow(r + 1, grid));

  // The rendition of the screen as it stands: the play screen, the solution, or any other screen
  // (a printer's failure, the cleared screen at the end) line by line.
  function render() {
    const phase = isPlayScreen() ? "play" : isSolutionScreen() ? "solution" : "lines";
    part("screen-play").hidden = phase !== "play";
    part("screen-solution").hidden = phase !== "solution";
    part("screen-lines").hidden = phase !== "lines";
    if (phase === "play") {
      setLine(part("screen-title"), text(1, 1, 40));
      setItems(part("screen-list"), entries().map((e) => e.words));
      setItems(part("screen-board"), boardRows(board));
      setLine(part("screen-readout"), text(20, 27, 14));
      setLine(part("screen-message"), text(24, 1, 19));
      setLine(part("screen-guesses"), text(21, 27, 14));
      setLine(part("screen-labels"), labels());
    } else if (phase === "solution") {
      setLine(part("screen-solution-title"), text(1, 1, 40));
      setItems(part("screen-solved"), boardRows(solution));
      setItems(part("screen-solution-board"), boardRows(board));
      setLine(part("screen-solution-labels"), labels());
    } else {
      const lines = [];
      for (let row = 1; row <= 25; row++) if (text(row, 1, screen.width)) lines.push(text(row, 1, screen.width));
      setItems(part("screen-lines"), lines.length > 0 ? lines : ["The screen is blank."]);
    }
    return phase;
  }

  // The live region at a person's pace: what a key did is said at once when the last was said a
  // while ago, and otherwise where the keys come to rest, at most one announcement a quarter of a
  // second. The answers (MATCH, NO GOOD, ALREADY USED and the guess count) that come meanwhile are
  // all said then, in order; a state said already is not said again, and an answer that would
  // repeat the last announcement word for word says that it came again.
  const gap = 250;  // milliseconds at least from one announcement to the next
  let answers = [];  // the answers not said yet
  let state = null;  // where the cursor stands, or the screen, not said yet
  let lastSaid = "";
  let lastSaidAt = -Infinity;
  let lastKeyAt = -Infinity;
  let speakTimer = null;
  function speak() {
    clearTimeout(speakTimer);
    speakTimer = null;
    const answered = answers.length > 0;
    let said = [...answers, state].filter((t) => t).join(". ");
    answers = [];
    state = null;
    if (!said || (said === lastSaid && !answered)) return;
    if (said === lastSaid) said = said.replace(/^[^.]*/, (answer) => answer + " again");
    live.textContent = said;
    lastSaid = said;
    lastSaidAt = performance.now();
  }
  function announce(turn, words) {
    answers.push(...turn);
    state = words;
    const now = performance.now();
    const resting = now - lastKeyAt >= gap;
    lastKeyAt = now;
    clearTimeout(speakTimer);
    if (resting && now - lastSaidAt >= gap) speak();
    else speakTimer = setTimeout(speak, Math.max(gap, lastSaidAt + gap - now));
  }

  // The touch keys, on any device: shown at the start where the pointer is a finger, and
  // wherever the keys button asks for them.
  const keysButton = document.getElementById("keys");
  const gameScreen = document.getElementById("screen");
  function showKeys(shown) {
    document.body.classList.toggle("keys-shown", shown);
    keysButton.setAttribute("aria-pressed", String(shown));
  }
  showKeys(matchMedia("(pointer: coarse)").matches);
  keysButton.addEventListener("click", () => {
    showKeys(!document.body.classList.contains("keys-shown"));
    gameScreen.focus();
  });
  return {
    layout(told) {
      ({ panel, panelTop, board, solution } = told);
    },

    // Every screen the game shows: a new guess count is noted as it comes, for it may be
    // written after the answer's tune has started.
    shown(cells, rows, columns, width, cursor) {
      screen = { cells, columns, width, cursor };
      if (isPlayScreen()) noteGuesses();
    },

    // A tune: each answer comes with one, on the message line, which it may leave unchanged
    // (ALREADY USED twice), so each is noted here, once.
    tune() {
      if (!screen || !isPlayScreen()) return;
      const message = text(24, 1, 19);
      if (message) turn.push(message);
      noteGuesses();
    },

    // Words beside the screen's (the puzzle solved), said after what the key that brought them
    // did (its answer's tune may come after them).
    tell(words) {
      told.push(words);
    },

    // The game waits for a key: the rendition is brought up to date and what the last key did
    // is said, the cursor's place always, so that a key that changed nothing is answered too.
    waiting() {
      if (!screen) return;
      const phase = render();
      const words = cursorWords();
      const turnNow = [...turn, ...told].filter((t) => t);
      turn = [];
      told = [];
      announce(turnNow, words ?? (phase === "play" ? null : text(1, 1, screen.width) || text(3, 1, screen.width)));
    },

    // The game is over: the rendition shows the last screen, and the end is said.
    ended(failure) {
      if (screen) render();
      announce([], failure ? `The game is over: ${failure}.` : "The game is over.");
    },

    // Whether everything the keys did has been said (for the tests).
    settled: () => speakTimer === null,
  };
})();
