// SPDX-License-Identifier: MIT
// The game's tunes as square waves on the page's audio, and the mute button. Browsers let a page
// sound only after a gesture: the keys module starts the audio at a key. page.js makes it.
"use strict";

window.NumcrossAudio = (screen) => {
  const tunes = [];  // every tune started, as [frequency, seconds] pairs
  let audio = null;
  let volume = null;
  let muted = false;
  let voices = [];

  // The first key starts the audio. A tune the game started before it was there (the first
  // key's answer) sounds from where it stands now.
  let tuneBeforeAudio = null;  // { frequencies, seconds, at: the page's time it started }
  function start() {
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
      rest();
    }
    if (audio.state === "suspended" && voices.length > 0) audio.resume();
  }

  // A running AudioContext renders silence all the time it has no tune: it rests between tunes
  // (a little after the last note ends), and wakes for the next, whose notes its clock, stopped
  // meanwhile, has waiting at their times.
  const restAfter = 500;  // milliseconds after the last note
  let restTimer = null;
  function rest() {
    clearTimeout(restTimer);
    const end = Math.max(0, ...voices.map((voice) => voice.endsAt));
    const left = (end - audio.currentTime) * 1000 + restAfter;
    restTimer = setTimeout(() => {
      restTimer = null;
      if (audio.currentTime < end) return rest();  // its clock ran late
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
    rest();
  }

  const muteButton = document.getElementById("mute");
  muteButton.addEventListener("click", () => {
    muted = !muted;
    muteButton.textContent = muted ? "sound" : "mute";
    muteButton.setAttribute("aria-pressed", String(muted));
    if (volume) volume.gain.value = muted ? 0 : 0.1;
    screen.focus();
  });

  return {
    start,
    started: () => audio !== null,

    startTune(frequencies, seconds) {
      tunes.push(Array.from(frequencies, (frequency, i) => [frequency, seconds[i]]));
      if (audio) sound(frequencies, seconds, 0);
      else tuneBeforeAudio = { frequencies, seconds, at: performance.now() };
    },

    stopTune() {
      tuneBeforeAudio = null;
      for (const voice of voices) voice.stop();
      voices = [];
      if (audio) rest();
    },

    seen: () => ({ tunes, muted, sounding: volume !== null && volume.gain.value > 0 }),
  };
};
