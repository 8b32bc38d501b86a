// SPDX-License-Identifier: MIT
// The page around the game: the canvas the screen's picture is drawn on, with small pieces over
// the parts of it that blink (blinked by the browser's compositor, so that a waiting game and its
// page sleep), the keys, the tunes, the
// printouts, the puzzles kept in the browser and the lines under the screen. The game reaches it through window.NumcrossPage,
// from the functions of library.js; test_hook.js reads what it has seen for the tests.
"use strict";

(() => {
  const screen = document.getElementById("screen");
  const canvas = screen.querySelector("canvas");
  const blinkLayer = screen.querySelector(".blinks");
  const timelineStart = document.timeline.currentTime;

  const stats = { shows: 0, waits: 0, wakeups: 0, keyWaits: 0 };
  const tunes = [];  // every tune started, as [frequency, seconds] pairs
  const printouts = [];

  // ---- The screen ----

  let cells = null;  // rows x columns of (character, foreground, background)
  let cellRows = 0;
  let cellColumns = 0;
  let cursor = { row: 1, column: 1, visible: false };
  let screenWidth = 40;

  // The screen's picture with text and cursor on is the canvas; over each area of it that blinks
  // lies a piece of each picture the area shows as it blinks, stacked: the cursor off and the text
  // off, the text off, then, in a group that the text's blink hides, the cursor off and both on.
  // A blink is an opacity animation of a piece above the one it hides: the compositor runs it, with
  // no task and no timer on the page's thread, from frame 0 at the page's start, and it repaints
  // only the pieces, never the whole screen.
  const squareWave = [{ opacity: 1 }, { opacity: 1, offset: 0.5 }, { opacity: 0, offset: 0.5 }, { opacity: 0 }];
  let blinkTiming = null;  // the half periods in frames, and the frames a second
  let areas = [];  // { x, y, width, height, cursor, text, pieces: canvases by variant, on: the group }
  function blinkWith(element, halfFrames) {
    const animation = element.animate(squareWave, { duration: (2 * halfFrames * 1000) / blinkTiming.framesPerSecond, iterations: Infinity });
    animation.startTime = timelineStart;
  }
  function startBlinking() {
    if (!blinkTiming) return;
    for (const area of areas) {
      if (area.cursor) for (const variant of [0, 2]) if (area.pieces[variant]) blinkWith(area.pieces[variant], blinkTiming.cursor);
      if (area.text) blinkWith(area.on, blinkTiming.text);
    }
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
    // A piece taken off the page keeps its animation, which the page's thread would then tick
    // at every frame: it ends with the piece.
    for (const area of areas) for (const element of [...area.pieces, area.on]) element?.getAnimations().forEach((animation) => animation.cancel());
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
  let pendingAreas = [];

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

  // ---- The keys ----

  const queue = [];
  let wake = null;
  let waitTimer = null;
  let ended = false;

  // Whether the game takes a key of that name: the game says, once it has started.
  let takesKey = null;

  function wakeUp() {
    if (!wake) return;
    clearTimeout(waitTimer);
    waitTimer = null;
    const resolve = wake;
    wake = null;
    stats.wakeups++;
    resolve();
  }

  // The game serves the key first, in the promise's task that the wake-up queues, and the audio
  // is made after it, in a task of its own that the key's gesture still lets make it: making an
  // AudioContext takes milliseconds that the key's picture need not wait for.
  let audioComing = false;
  function press(key) {
    if (ended) return;
    queue.push(key);
    wakeUp();
    if (audio) queueMicrotask(startAudio);
    else if (!audioComing) {
      audioComing = true;
      setTimeout(startAudio);
    }
  }

  // Tab leaves the screen for the page's controls as on any page. On a control, Enter and the
  // space bar are the control's and Esc brings the focus back to the game; every other key is
  // the game's wherever the focus is.
  const onControl = (event) => event.target instanceof Element && event.target.closest("a, button") !== null;
  document.addEventListener("keydown", (event) => {
    if (ended) return;
    if (onControl(event)) {
      if (event.key === "Enter" || event.key === " ") return;
      if (event.key === "Escape") {
        event.preventDefault();
        screen.focus();
        return;
      }
    }
    if (event.ctrlKey || event.altKey || event.metaKey || event.key === "Tab") return;
    // Once the game runs it says which keys it takes; while the page loads every key is kept
    // for it, and the game passes over those it does not take.
    if (takesKey !== null && !takesKey(event.key)) return;
    event.preventDefault();  // F1 is no help page and F5 no reload while the game runs
    press(event.key);
  });
  screen.addEventListener("pointerdown", () => screen.focus());

  // A click, a pen's touch or a tap on the screen is the game's, kept in order with the keys:
  // the page names it by where it fell on the picture, which fills the screen's box border and
  // all, in millionths of the box's width and height, and the game finds the cell under it. The
  // first button and the first finger only; a tap that the page takes makes no mouse events.
  screen.addEventListener("pointerdown", (event) => {
    if (ended || !event.isPrimary || event.button !== 0) return;
    event.preventDefault();
    const box = screen.getBoundingClientRect();
    if (!(box.width > 0 && box.height > 0)) return;
    const part = (at, start, size) => Math.min(999999, Math.max(0, Math.floor(((at - start) / size) * 1e6)));
    press(`Pointer ${part(event.clientX, box.left, box.width)} ${part(event.clientY, box.top, box.height)}`);
  });

  // Leaving the page, or reloading it, ends the game: the browser asks first while one is played
  // that the page does not keep as it stands.
  let started = false;
  window.addEventListener("beforeunload", (event) => {
    if (!started || ended || keptNow) return;  // a kept puzzle loses nothing
    event.preventDefault();
    event.returnValue = "";
  });

  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();  // the screen keeps the focus
      press(button.dataset.key);
    });
  }

  // ---- Sound ----

  let audio = null;
  let volume = null;
  let muted = false;
  let voices = [];

  // Browsers let a page sound only after a gesture: the first key starts the audio. A tune the
  // game started before it was there (the first key's answer) sounds from where it stands now.
  let tuneBeforeAudio = null;  // { frequencies, seconds, at: the page's time it started }
  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      volume = audio.createGain();
      volume.gain.value = muted ? 0 : 0.1;
      volume.connect(audio.destination);
      if (tuneBeforeAudio) {
        const { frequencies, seconds, at } = tuneBeforeAudio;
        sound(frequencies, seconds, (performance.now() - at) / 1000);
      }
      tuneBeforeAudio = null;
      restAudio();
    }
    if (audio.state === "suspended" && voices.length > 0) audio.resume();
  }

  // A running AudioContext renders silence all the time it has no tune: it rests between tunes
  // (a little after the last note ends), and wakes for the next, whose notes its clock, stopped
  // meanwhile, has waiting at their times.
  const restAfter = 500;  // milliseconds after the last note
  let restTimer = null;
  function restAudio() {
    clearTimeout(restTimer);
    const end = Math.max(0, ...voices.map((voice) => voice.endsAt));
    const left = (end - audio.currentTime) * 1000 + restAfter;
    restTimer = setTimeout(() => {
      restTimer = null;
      if (audio.currentTime < end) return restAudio();  // its clock ran late
      voices = [];
      audio.suspend();
    }, Math.max(0, left));
  }

  // Square waves at exact times on the audio clock, one after the other from what began `past`
  // seconds ago; what is over by now is left out.
  function sound(frequencies, seconds, past) {
    let at = audio.currentTime - past;
    for (let i = 0; i < frequencies.length; i++) {
      const end = at + seconds[i];
      if (frequencies[i] > 0 && end > audio.currentTime) {
        const voice = audio.createOscillator();
        voice.type = "square";
        voice.frequency.value = frequencies[i];
        voice.connect(volume);
        voice.start(Math.max(at, audio.currentTime));
        voice.stop(end);
        voice.endsAt = end;
        voices.push(voice);
      }
      at = end;
    }
    if (voices.length > 0 && audio.state === "suspended") audio.resume();
    restAudio();
  }

  const muteButton = document.getElementById("mute");
  muteButton.addEventListener("click", () => {
    muted = !muted;
    muteButton.textContent = muted ? "sound" : "mute";
    muteButton.setAttribute("aria-pressed", String(muted));
    if (volume) volume.gain.value = muted ? 0 : 0.1;
    screen.focus();
  });

  // ---- The lines under the screen ----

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
    ended = true;
    say(`The game could not load ${unloaded[what]}; reloading the page may help.`);
  }

  // ---- The puzzles kept ----

  // Each puzzle in progress is one item of the browser's local storage, "numcross HH:MM:SS.CC",
  // in the game's kept text; "numcross played" lists their times, played last first. A browser
  // that has no storage, refuses it or throws plays on with nothing kept, and says so once.
  const keptName = (time) => "numcross " + time;
  const keptTimePattern = /^numcross ((?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d\d)$/;
  const playedName = "numcross played";
  let puzzleTime = null;
  let keptNow = false;  // the puzzle played stands kept as it is
  let keeping = true;  // false once a kept item could not be set aside: it is never written over
  const keepingNotice = document.getElementById("keeping");
  const keepingSaid = new Set();
  function sayOnce(text) {
    if (keepingSaid.has(text)) return;
    keepingSaid.add(text);
    keepingNotice.textContent = [...keepingSaid].join(" ");
    keepingNotice.hidden = false;
  }
  const cannotKeep = () => sayOnce("This browser does not keep the puzzle: it plays on, but leaving the page loses it.");

  // The storage, or null where the browser has none for the page.
  function storage() {
    try {
      return window.localStorage ?? null;
    } catch {
      return null;
    }
  }
  // The kept times, played last first: those the list names, then any other kept item.
  function keptTimes(store) {
    let played = [];
    try {
      played = JSON.parse(store.getItem(playedName) ?? "[]");
      if (!Array.isArray(played)) played = [];
    } catch {
      played = [];
    }
    const kept = new Set();
    for (let i = 0; i < store.length; i++) {
      const found = keptTimePattern.exec(store.key(i) ?? "");
      if (found && store.getItem(found[0]).startsWith("numcross kept puzzle ")) kept.add(found[1]);
    }
    return [...new Set([...played.filter((time) => kept.has(time)), ...[...kept].sort().reverse()])];
  }
  // Writes the list of times with this one first, or without it.
  function markPlayed(store, time, kept) {
    const others = keptTimes(store).filter((other) => other !== time);
    store.setItem(playedName, JSON.stringify(kept ? [time, ...others] : others));
  }

  // The kept puzzles as links that play them on; the one played is marked so.
  const keptList = document.getElementById("kept");
  function showKept() {
    const store = storage();
    let times = [];
    try {
      if (store) times = keptTimes(store);
    } catch {
      times = [];
    }
    const items = times.map((time) => {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = location.pathname + "?t=" + time;
      link.textContent = time;
      if (time === puzzleTime) {
        link.setAttribute("aria-current", "page");
        link.setAttribute("aria-label", `the puzzle of ${time}, played now`);
      } else {
        link.setAttribute("aria-label", `play on the puzzle of ${time}`);
      }
      item.append(link);
      return item;
    });
    keptList.querySelector("ul").replaceChildren(...items);
    keptList.hidden = items.length === 0;
  }
  window.addEventListener("storage", (event) => {
    if (event.key === null || event.key === playedName || keptTimePattern.test(event.key)) showKept();
  });

  function keep(time, text) {
    if (!keeping) return;
    const store = storage();
    try {
      if (!store) throw new Error("no storage");
      store.setItem(keptName(time), text);
      keptNow = true;
      try {
        markPlayed(store, time, true);
      } catch {}  // the list's order only: the kept times are listed all the same
    } catch {
      keptNow = false;
      cannotKeep();
    }
    showKept();
  }

  function forget(time) {
    keptNow = false;
    if (!keeping) return;
    const store = storage();
    try {
      if (!store) return;
      store.removeItem(keptName(time));
      markPlayed(store, time, false);
    } catch {
      cannotKeep();
    }
    showKept();
  }

  // Asked once, as the game starts: a browser with no storage for the page says so then.
  function keptText(time) {
    try {
      const store = storage();
      if (!store) throw new Error("no storage");
      const text = store.getItem(keptName(time));
      keptNow = text !== null;  // until it does not play on
      return text;
    } catch {
      cannotKeep();
      return null;
    }
  }

  // A kept item that does not play on goes under its name with ".bad" added (".2.bad", ... where
  // that is taken), and the puzzle starts afresh; where even that fails it stays as it was and
  // this game keeps nothing, so that nothing is lost unsaid.
  function setAside(time, why) {
    keptNow = false;
    const store = storage();
    const name = keptName(time);
    let bad = null;
    try {
      const text = store.getItem(name);
      for (let n = 1; bad === null; n++) {
        const candidate = n === 1 ? name + ".bad" : `${name}.${n}.bad`;
        if (store.getItem(candidate) === null) bad = candidate;
      }
      store.setItem(bad, text);
      store.removeItem(name);
      markPlayed(store, time, false);
    } catch {
      keeping = false;
      sayOnce(`The kept puzzle of ${time} does not play on (${why}) and cannot be set aside, so it stays as it was and this game is not kept.`);
      return;
    }
    sayOnce(`The kept puzzle of ${time} does not play on (${why}); it is set aside as "${bad}", and the puzzle starts afresh.`);
    showKept();
  }

  // ---- What the game calls ----

  window.NumcrossPage = {
    font: null,

    showCells(bytes, rows, columns, width, row, column, visible) {
      cells = bytes;
      cellRows = rows;
      cellColumns = columns;
      screenWidth = width;
      cursor = { row, column, visible: visible !== 0 };
      NumcrossScreenText.shown(bytes, rows, columns, width, cursor);
    },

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
      stats.shows++;
      const first = blinkTiming === null;
      blinkTiming = { cursor: cursorHalf, text: textHalf, framesPerSecond };
      if (first) startBlinking();
    },

    // The keys by the names of their keyboard events, which the game reads as its keys.
    takeKeysWith(takes) {
      takesKey = takes;
    },
    hasKey: () => (queue.length > 0 ? 1 : 0),
    nextKey: () => (queue.length > 0 ? queue.shift() : null),

    // Until a key, or the milliseconds (none when negative).
    wait(milliseconds) {
      started = true;
      stats.waits++;
      if (milliseconds < 0) {
        stats.keyWaits++;
        NumcrossScreenText.waiting();
      }
      return new Promise((resolve) => {
        wake = resolve;
        if (milliseconds >= 0) waitTimer = setTimeout(wakeUp, milliseconds);
      });
    },

    startTune(frequencies, seconds) {
      tunes.push(Array.from(frequencies, (frequency, i) => [frequency, seconds[i]]));
      if (audio) sound(frequencies, seconds, 0);
      else tuneBeforeAudio = { frequencies, seconds, at: performance.now() };
    },

    stopTune() {
      tuneBeforeAudio = null;
      for (const voice of voices) voice.stop();
      voices = [];
      if (audio) restAudio();
    },

    printout(name, bytes, lines) {
      printouts.push({ name, bytes });
      const file = new Blob([bytes], { type: "application/octet-stream" });
      download(file, name);  // the list keeps it too, should the browser hold a download back
      const item = document.createElement("li");
      item.textContent = name;
      const again = lendingLink("download", () => file, { download: name });
      const print = lendingLink("print", () => printPage(name, lines), { target: "_blank", rel: "noopener" });
      item.append(again, print);
      document.getElementById("printouts").append(item);
    },

    cannotLoad,
    keep,
    forget,
    kept: keptText,
    setAside,

    // The puzzle's time; refused is the asked text when it was no time of day.
    puzzle(time, refused) {
      puzzleTime = time;
      showKept();
      const link = location.pathname + "?t=" + time;
      const puzzle = document.getElementById("puzzle");
      puzzle.textContent = "puzzle " + time;
      puzzle.href = link;
      if (refused !== null) say('"' + refused + '" is not a time of day (HH:MM:SS or HH:MM:SS.CC); this is the puzzle of the time of day.');
      if (new URLSearchParams(location.search).get("t") === null || refused !== null) {
        history.replaceState(null, "", link + location.hash);  // the address is the puzzle's link
      }
    },

    ended(failure) {
      ended = true;
      if (keptNow) sayOnce(`The puzzle of ${puzzleTime} is kept: its address plays it on.`);
      if (failure) document.getElementById("failure").textContent = failure + ".";
      document.getElementById("new-puzzle").href = location.pathname;
      document.getElementById("ended").hidden = false;
    },
  };

  // What the page has seen, for the tests' hook (test_hook.js).
  window.NumcrossPage.seen = () => ({
    cells, cellRows, cellColumns, screenWidth, cursor, stats, tunes, printouts,
    waiting: wake !== null, ended, muted, sounding: volume !== null && volume.gain.value > 0,
  });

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
