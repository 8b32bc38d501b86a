// SPDX-License-Identifier: MIT
// The game's keys: the keyboard's, the clicks and taps on the screen and the touch keys, kept in
// order for the game, which waits here for the next. page.js makes it.
"use strict";

window.NumcrossKeys = (screen, audio, labelAt) => {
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

  // The keys that end the puzzle ask once when they are not pressed as keys: a touch button of
  // F1 or F9 says its question for a while, and only a second press within it is the key; a press
  // on the screen's own "F1-DISPLAY SOLUTION" or "F9-QUIT" asks in the bar (labelAt names the
  // key of the label under a point), and only a second press on it within the while is the game's.
  const askFor = 3000;  // milliseconds
  const askingLine = document.getElementById("asking");
  let asked = null;  // { what: the button or the label's key, timer, undo }
  function unask() {
    if (!asked) return;
    clearTimeout(asked.timer);
    asked.undo();
    asked = null;
  }
  // Whether the press goes on: it does when it is the second of what was asked.
  function confirmed(what, ask, undo) {
    if (asked?.what === what) {
      unask();
      return true;
    }
    unask();
    ask();
    asked = { what, undo, timer: setTimeout(unask, askFor) };
    return false;
  }
  function buttonPressed(button) {
    const question = button.dataset.ask;
    if (question) {
      const text = button.textContent, label = button.getAttribute("aria-label");
      const ask = () => {
        button.textContent = question;
        button.setAttribute("aria-label", question);
        button.dataset.asking = "";
      };
      const undo = () => {
        button.textContent = text;
        button.setAttribute("aria-label", label);
        delete button.dataset.asking;
      };
      if (!confirmed(button, ask, undo)) return;
    }
    press(button.dataset.key);
  }
  const labelQuestions = { F1: "to show the solution", F9: "to quit" };

  // A click, a pen's touch or a tap on the screen is the game's, kept in order with the keys:
  // the page names it by where it fell on the picture, which fills the screen's box border and
  // all, in millionths of the box's width and height, and the game finds the cell under it. The
  // first button and the first finger only. The second press of a double click (a double tap)
  // is no second click: the browser counts a mouse's presses in its mousedown's detail, and a
  // touch's in the pointer event's where it does; a tap that the page takes makes no mouse events.
  function pressAt(event, x, y) {
    if (ended || event.isPrimary === false || event.button !== 0) return;
    event.preventDefault();
    if (event.detail >= 2) return;
    const label = labelAt(x, y);
    if (label) {
      const again = event.pointerType === "mouse" || event.pointerType === undefined ? "click again" : "tap again";
      const ask = () => {
        askingLine.textContent = `${again} ${labelQuestions[label]}`;
        askingLine.hidden = false;
      };
      const undo = () => (askingLine.hidden = true);
      if (!confirmed("label " + label, ask, undo)) return;
    }
    press(`Pointer ${x} ${y}`);
  }
  function pressOnScreen(event) {
    const box = screen.getBoundingClientRect();
    if (!(box.width > 0 && box.height > 0)) return;
    const part = (at, start, size) => Math.min(999999, Math.max(0, Math.floor(((at - start) / size) * 1e6)));
    pressAt(event, part(event.clientX, box.left, box.width), part(event.clientY, box.top, box.height));
  }
  screen.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "mouse") pressOnScreen(event);
  });
  screen.addEventListener("mousedown", pressOnScreen);  // a mouse is the one pointer of its kind

  // A touch button is the game's key at its press; one that a screen reader or the keyboard
  // presses (a click with no pointer) is as well, and the focus goes back to the game.
  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();  // the screen keeps the focus
      buttonPressed(button);
    });
    button.addEventListener("click", (event) => {
      if (event.detail !== 0) return;  // a pointer's press has been the game's since pointerdown
      if (!ended) buttonPressed(button);
      screen.focus();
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
      unask();
    },
    // A press elsewhere that stands for one on the screen, in millionths of its box.
    pressAt(event, x, y) {
      const part = (at) => Math.min(999999, Math.max(0, at));
      pressAt(event, part(x), part(y));
    },
    started: () => started,
    ended: () => ended,
    seen: () => ({ ...stats, waiting: wake !== null }),
  };
};
