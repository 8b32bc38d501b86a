// SPDX-License-Identifier: MIT
// The page's sound: the mute button, the audio made after the first key's picture, a tune started
// before the audio, and the audio's rest between tunes.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";

check("the mute button silences the tunes and leaves the keys with the game", async ({ page }) => {
  await keys(page, "n");  // the first key starts the audio, in a task after the key's
  await page.waitForFunction(() => numcross.stats().sounding, null, { timeout: 15000 });
  await page.locator("#mute").click();
  const stats = await page.evaluate(() => numcross.stats());
  assert.ok(stats.muted && !stats.sounding, "still sounding");
  await keys(page, "ArrowRight");  // the placement cursor moves: the game still has the keys
  assert.deepStrictEqual((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor");
});


check("the first key changes the screen before any audio node exists, and the tunes still sound", async ({ page }) => {
  const before = await page.evaluate(() => ({ shows: numcross.stats().shows, made: window.audioMade.length }));
  assert.deepStrictEqual(before.made, 0, "audio contexts before the first key");
  await keys(page, "n");
  // The audio comes in a task after the key's: under load that may be after the game's next wait.
  await page.waitForFunction(() => window.audioMade.length > 0, null, { timeout: 15000 }).catch(() => {});
  const made = await page.evaluate(() => window.audioMade);
  assert.deepStrictEqual(made.length, 1, "audio contexts after the first key");
  assert.ok(made[0].shows > before.shows, `the audio was made with ${made[0].shows} screens shown, ${before.shows} before the key`);
  assert.ok(made[0].activated, "the audio was not made while the key's gesture lets a page sound");
  assert.ok((await page.evaluate(() => numcross.stats())).sounding, "no sound after the first key");
}, {
  before: (page) => page.addInitScript(() => {
    window.audioMade = [];
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        window.audioMade.push({ shows: window.NumcrossPage.seen().stats.shows, activated: navigator.userActivation.isActive });
        super(...args);
      }
    };
  }),
});

// The audio is made after the first key's picture: a tune the game started before it (the first
// key's answer, when that is "ALREADY USED") sounds from where it stands, and the audio rests
// between tunes and wakes for the next.
check("a tune started before the audio sounds when it comes, and the audio rests between tunes", async ({ page }) => {
  await page.evaluate(() => NumcrossPage.startTune([440, 0, 880], [0.4, 0.05, 0.4]));
  await keys(page, "ArrowDown");
  await page.waitForFunction(() => window.voices.length === 2, null, { timeout: 15000 });
  assert.deepStrictEqual(await page.evaluate(() => window.voices), [440, 880], "the notes sounded of the tune before the audio");
  await page.waitForFunction(() => window.audio.state === "suspended", null, { timeout: 15000 });
  await keys(page, "n", "a");  // a NO GOOD or a MATCH, with its tune
  // The audio wakes in a task of its own (its state's change is an event).
  const woken = () => window.voices.length > 2 && window.states.indexOf("running", window.states.indexOf("suspended")) > 0;
  await page.waitForFunction(woken, null, { timeout: 15000 }).catch(() => {});
  const { voices, states } = await page.evaluate(() => ({ voices: window.voices.length, states: window.states }));
  assert.ok(voices > 2, `${voices} notes made after the rest`);
  assert.ok(states.indexOf("running", states.indexOf("suspended")) > 0, `the audio's states ${states}: it did not wake for the tune`);
}, {
  before: (page) => page.addInitScript(() => {
    window.voices = [];
    window.states = [];
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        window.audio = this;
        this.addEventListener("statechange", () => window.states.push(this.state));
      }
      createOscillator() {
        const voice = super.createOscillator();
        const start = voice.start.bind(voice);
        voice.start = (...at) => {
          window.voices.push(voice.frequency.value);
          start(...at);
        };
        return voice;
      }
    };
  }),
});


