// SPDX-License-Identifier: MIT
// The game's keys: the keyboard's, the clicks and taps on the screen and the touch keys, kept in
// order for the game, which waits here for the next. page.js makes it.
"use strict";

window.NumcrossKeys = (screen, audio) => {
  const stats = { waits: 0, wakeups: 0, keyWaits: 0 };
  const queue = [];
  let wake = null;
  let waitTimer = null;
  let started = false;  // the game has waited once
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
    if (audio.started()) queueMicrotask(audio.start);
    else if (!audioComing) {
      audioComing = true;
      setTimeout(audio.start);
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
  // first button and the first finger only. The second press of a double click (a double tap)
  // is no second click: the browser counts a mouse's presses in its mousedown's detail, and a
  // touch's in the pointer event's where it does; a tap that the page takes makes no mouse events.
  function pressAt(event) {
    if (ended || event.isPrimary === false || event.button !== 0) return;
    event.preventDefault();
    if (event.detail >= 2) return;
    const box = screen.getBoundingClientRect();
    if (!(box.width > 0 && box.height > 0)) return;
    const part = (at, start, size) => Math.min(999999, Math.max(0, Math.floor(((at - start) / size) * 1e6)));
    press(`Pointer ${part(event.clientX, box.left, box.width)} ${part(event.clientY, box.top, box.height)}`);
  }
  screen.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "mouse") pressAt(event);
  });
  screen.addEventListener("mousedown", pressAt);  // a mouse is the one pointer of its kind

  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();  // the screen keeps the focus
      press(button.dataset.key);
    });
  }

  return {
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
      if (milliseconds < 0) stats.keyWaits++;
      return new Promise((resolve) => {
        wake = resolve;
        if (milliseconds >= 0) waitTimer = setTimeout(wakeUp, milliseconds);
      });
    },

    // The game is over, or never started: the keys are the browser's again.
    end() {
      ended = true;
    },
    started: () => started,
    ended: () => ended,
    seen: () => ({ ...stats, waiting: wake !== null }),
  };
};
