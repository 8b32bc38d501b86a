// SPDX-License-Identifier: MIT
// The puzzles kept in the browser and their list under the screen. Each puzzle in progress is one
// item of the browser's local storage, "numcross HH:MM:SS.CC", in the game's kept text; "numcross
// played" lists their times, played last first. A browser that has no storage, refuses it or
// throws plays on with nothing kept, and says so once. A puzzle is kept by one tab at a time: the
// tab that plays it holds its lock (navigator.locks, where the browser has it for the page), and
// another tab on it plays but keeps nothing until it takes the puzzle over. page.js makes it.
"use strict";

window.NumcrossKept = () => {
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

  // The lock on the puzzle played: "asking" until the browser answers (what the game keeps
  // meanwhile waits for the answer), "held", "elsewhere" while another tab holds it, "taken" once
  // another tab has taken it over; "held" too where the browser has no locks.
  const locks = navigator.locks ?? null;
  let lock = locks ? "asking" : "held";
  let waiting = [];  // what the game kept while the lock was asked for, in order
  let missed = null;  // the last of what the game kept while another tab held the lock
  let keptAtStart = null;  // the kept text as this tab read it
  let releaseLock = null;
  const elsewhere = document.getElementById("elsewhere");
  function sayElsewhere(text) {
    elsewhere.querySelector("span").textContent = text;
    elsewhere.hidden = text === null;
  }
  function heldNow() {
    lock = "held";
    sayElsewhere(null);
    const done = waiting;
    waiting = [];
    for (const [what, ...args] of done) what(...args);
  }
  function askLock(time) {
    if (!locks) return;
    const name = keptName(time);
    const hold = () => new Promise((release) => (releaseLock = release));
    const taken = (error) => {
      if (error?.name !== "AbortError" || lock !== "held") return;
      lock = "taken";
      keptNow = false;
      sayElsewhere(`Another tab has taken the puzzle of ${time} over: this tab keeps nothing more of it.`);
    };
    locks.request(name, { ifAvailable: true }, (granted) => {
      if (granted) {
        heldNow();
        return hold();
      }
      // Held elsewhere: this tab keeps nothing, unless the lock comes free while the kept text
      // is still the one this tab started from (the other tab closed, or was this page before a
      // reload), when this tab keeps what it has played since.
      lock = "elsewhere";
      keptNow = false;
      sayElsewhere(`The puzzle of ${time} is open in another tab: this tab keeps nothing of it.`);
      locks.request(name, (later) => {
        if (lock !== "elsewhere" || storage()?.getItem(name) !== keptAtStart) return;
        if (missed) waiting.push(missed);
        heldNow();
        return hold();
      }).catch(taken);
      return undefined;
    }).catch(taken);
  }
  // Taking the puzzle over reads it afresh: the lock is taken from the other tab, and the page
  // loads again on what is kept now.
  let takingOver = false;
  document.getElementById("take-over").addEventListener("click", () => {
    if (!locks || puzzleTime === null) return;
    takingOver = true;
    locks.request(keptName(puzzleTime), { steal: true }, () => location.reload());
  });
  // Until the lock is known the game's keeping waits; in another tab's hands it is left out.
  const whenHeld = (what) => (...args) => {
    if (lock === "asking") waiting.push([what, ...args]);
    else if (lock === "held") what(...args);
    else if (lock === "elsewhere") missed = [what, ...args];
  };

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
    keep: whenHeld(keep),
    forget: whenHeld(forget),
    setAside: whenHeld(setAside),
    kept(time) {
      const text = keptText(time);
      keptAtStart = text;
      if (lock === "elsewhere") keptNow = false;
      return text;
    },
    // The puzzle played, marked in the list, and its lock asked for.
    playing(time) {
      puzzleTime = time;
      askLock(time);
      showKept();
    },
    // At the end: a puzzle kept as it stands says so, and its lock is let go.
    ended() {
      if (keptNow) sayOnce(`The puzzle of ${puzzleTime} is kept: its address plays it on.`);
      lock = "over";
      releaseLock?.();
    },
    // Leaving the page loses nothing: the puzzle stands kept, or is being taken over.
    losesNothing: () => keptNow || takingOver,
  };
};
