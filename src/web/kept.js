// SPDX-License-Identifier: MIT
// The puzzles kept in the browser and their list under the screen. Each puzzle in progress is one
// item of the browser's local storage, "numcross HH:MM:SS.CC", in the game's kept text; "numcross
// played" lists their times, played last first. A browser that has no storage, refuses it or
// throws plays on with nothing kept, and says so once. page.js makes it.
"use strict";

window.NumcrossKept = () => {
  const keptName = (time) => "numcross " + time;
  const keptTimePattern = /^numcross (\d\d:\d\d:\d\d\.\d\d)$/;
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
      if (found) kept.add(found[1]);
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

  return {
    keep,
    forget,
    kept: keptText,
    setAside,
    // The puzzle played, marked in the list.
    playing(time) {
      puzzleTime = time;
      showKept();
    },
    // At the end: a puzzle kept as it stands says so.
    ended() {
      if (keptNow) sayOnce(`The puzzle of ${puzzleTime} is kept: its address plays it on.`);
    },
    keptNow: () => keptNow,
  };
};
