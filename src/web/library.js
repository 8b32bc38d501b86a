// SPDX-License-Identifier: MIT
// What the game calls in the page: the imports of src/web/browser.cpp and web_main.cpp, linked
// into numcross.js with --js-library. Each reads its arguments out of the game's memory and
// hands them to window.NumcrossPage (page.js), the page's own behaviour.
mergeInto(LibraryManager.library, {
  // The screen's layout, once: the picture's geometry in its dots, the board's and the solution's
  // places and size, the number list's top row, then each of its columns (its first entry, its
  // last, its field's first screen column and width, and the list cursor's column in it).
  numcross_page_layout: function (values, count) {
    const v = HEAP32.slice(values >> 2, (values >> 2) + count);
    const panel = [];
    for (let at = 12; at + 5 <= count; at += 5) panel.push({ first: v[at], last: v[at + 1], field: v[at + 2], width: v[at + 3], cursor: v[at + 4] });
    NumcrossPage.layout({
      picture: { width: v[0], height: v[1], left: v[2], top: v[3], textWidth: v[4], rowDots: v[5] },
      board: { row: v[6], column: v[7], size: v[10] },
      solution: { row: v[8], column: v[9], size: v[10] },
      panelTop: v[11],
      panel,
    });
  },
  // The cells as rows x columns of (character, foreground, background), and the cursor.
  numcross_page_show_cells: function (cells, rows, columns, width, row, column, visible) {
    NumcrossPage.showCells(HEAPU8.slice(cells, cells + rows * columns * 3), rows, columns, width, row, column, visible);
  },
  // The picture's pixels are lent, not copied: the page takes what it needs before it returns.
  // Then the rectangles of it that changed, each as x, y, width, height.
  numcross_page_picture: function (variant, rgba, width, height, changed, changes) {
    NumcrossPage.picture(variant, new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
      HEAP32.subarray(changed >> 2, (changed >> 2) + changes * 4));
  },
  numcross_page_shown_size: function (size) {
    const shown = NumcrossPage.shownSize();
    HEAP32[size >> 2] = shown.width;
    HEAP32[(size >> 2) + 1] = shown.height;
  },
  numcross_page_draws_again: function () {
    NumcrossPage.drawAgainWith(() => Module._numcrossDrawAgain());
  },
  // Each area as x, y, width, height in the picture's pixels, then whether the cursor and the
  // text blink in it.
  numcross_page_blink_areas: function (areas, count) {
    const all = HEAP32.subarray(areas >> 2, (areas >> 2) + count * 6);
    const list = [];
    for (let i = 0; i < count; i++) {
      const [x, y, width, height, cursor, text] = all.subarray(i * 6, i * 6 + 6);
      list.push({ x, y, width, height, cursor: cursor !== 0, text: text !== 0 });
    }
    NumcrossPage.blinkAreas(list);
  },
  numcross_page_show_pictures: function (cursorBlinks, textBlinks, cursorHalf, textHalf, framesPerSecond) {
    NumcrossPage.showPictures(cursorBlinks, textBlinks, cursorHalf, textHalf, framesPerSecond);
  },

  // The keys go by the names of the page's keyboard events; the game says which it takes.
  numcross_page_takes_keys: function (buffer, size) {
    NumcrossPage.takeKeysWith((name) => {
      stringToUTF8(name, buffer, size);
      return Module._numcrossTakesKey() !== 0;
    });
  },
  numcross_page_next_key: function (buffer, size) {
    const name = NumcrossPage.nextKey();
    if (name === null) return -1;
    stringToUTF8(name, buffer, size);
    return lengthBytesUTF8(name);
  },
  numcross_page_has_key: function () {
    return NumcrossPage.hasKey();
  },
  numcross_page_wait: function (milliseconds) {
    return Asyncify.handleAsync(() => NumcrossPage.wait(milliseconds));
  },

  numcross_page_start_tune: function (frequencies, seconds, count) {
    NumcrossPage.startTune(HEAP32.slice(frequencies >> 2, (frequencies >> 2) + count), HEAPF64.slice(seconds >> 3, (seconds >> 3) + count));
  },
  numcross_page_stop_tune: function () {
    NumcrossPage.stopTune();
  },
  numcross_page_printout: function (name, bytes, length, lines) {
    NumcrossPage.printout(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), UTF8ToString(lines));
  },
  numcross_page_font_size: function () {
    return NumcrossPage.font.length;
  },
  numcross_page_font_copy: function (to) {
    HEAPU8.set(NumcrossPage.font, to);
  },
  numcross_page_cannot_load: function (what) {
    NumcrossPage.cannotLoad(UTF8ToString(what));
  },

  // The page's address and the lines under the screen.
  numcross_page_asked_time: function (buffer, size) {
    const asked = new URLSearchParams(location.search).get("t");
    if (asked === null) return -1;
    stringToUTF8(asked, buffer, size);
    return lengthBytesUTF8(asked);
  },
  // ?daily, bare (an empty text) or with its date.
  numcross_page_asked_daily: function (buffer, size) {
    const asked = new URLSearchParams(location.search).get("daily");
    if (asked === null) return -1;
    stringToUTF8(asked, buffer, size);
    return lengthBytesUTF8(asked);
  },
  numcross_page_puzzle: function (time, refused, daily) {
    NumcrossPage.puzzle(UTF8ToString(time), refused ? UTF8ToString(refused) : null, daily ? UTF8ToString(daily) : null);
  },
  // The puzzles kept in the browser, by their times: written, removed, read (its length, and the
  // text where the buffer holds it) and set aside.
  numcross_page_keep: function (time, text) {
    NumcrossPage.keep(UTF8ToString(time), UTF8ToString(text));
  },
  numcross_page_forget: function (time) {
    NumcrossPage.forget(UTF8ToString(time));
  },
  numcross_page_kept: function (time, buffer, size) {
    const text = NumcrossPage.kept(UTF8ToString(time));
    if (text === null) return -1;
    const length = lengthBytesUTF8(text);
    if (length < size) stringToUTF8(text, buffer, size);
    return length;
  },
  numcross_page_set_aside: function (time, why) {
    NumcrossPage.setAside(UTF8ToString(time), UTF8ToString(why));
  },
  // The record of solved puzzles: read as a kept puzzle is (the name is not used), and written
  // whole.
  numcross_page_record: function (unused, buffer, size) {
    const text = NumcrossPage.solvedRecord();
    if (text === null) return -1;
    const length = lengthBytesUTF8(text);
    if (length < size) stringToUTF8(text, buffer, size);
    return length;
  },
  numcross_page_write_record: function (text) {
    NumcrossPage.writeSolvedRecord(UTF8ToString(text));
  },
  // How far the puzzle is ("" once it is over), what is said once it is solved (the result line
  // too for a puzzle of the day), and the summary of the record (null while none is solved).
  numcross_page_progress: function (text) {
    NumcrossPage.progress(UTF8ToString(text));
  },
  numcross_page_solved: function (line, daily) {
    NumcrossPage.solved(UTF8ToString(line), daily ? UTF8ToString(daily) : null);
  },
  numcross_page_solved_record: function (summary) {
    NumcrossPage.showSolvedRecord(summary ? UTF8ToString(summary) : null);
  },
  numcross_page_ended: function (failure) {
    NumcrossPage.ended(failure ? UTF8ToString(failure) : null);
  },
});
