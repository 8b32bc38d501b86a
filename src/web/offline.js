// SPDX-License-Identifier: MIT
// The page offline: the service worker (sw.js) keeps the site's files once the page has been
// visited, so the game loads and plays on with no network, and can be installed as an app. It is
// registered once the page's files have come, so that it finds them in the browser's cache.
// When a new build's worker has its files, the page says so, with a link that reloads into it.
"use strict";

(() => {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  const notice = document.getElementById("update");
  const workers = navigator.serviceWorker;

  // A worker waiting behind the one that serves this page is a new version, ready.
  function offer(registration) {
    if (!registration.waiting || !workers.controller) return;
    notice.hidden = false;
  }
  notice.querySelector("a").addEventListener("click", async (event) => {
    event.preventDefault();
    const registration = await workers.getRegistration();
    if (!registration?.waiting) return location.reload();
    workers.addEventListener("controllerchange", () => location.reload(), { once: true });
    registration.waiting.postMessage("take over");
  });

  async function register() {
    try {
      const registration = await workers.register("sw.js", { updateViaCache: "none" });
      offer(registration);
      registration.addEventListener("updatefound", () => {
        const coming = registration.installing;
        coming?.addEventListener("statechange", () => coming.state === "installed" && offer(registration));
      });
    } catch (error) {
      console.warn("sw.js:", error);
    }
  }
  // The program and the font are fetched after the page's load: the worker is registered once
  // they have come too (or, should they not come, ten seconds after the load).
  const lateFiles = ["numcross.wasm", "default8x16.psf"];
  const loaded = new Promise((resolve) => {
    if (document.readyState === "complete") resolve();
    else window.addEventListener("load", resolve, { once: true });
  });
  const fetched = new Promise((resolve) => {
    const seen = new Set();
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        const file = lateFiles.find((name) => new URL(entry.name).pathname.endsWith("/" + name));
        if (file) seen.add(file);
      }
      if (seen.size === lateFiles.length) {
        observer.disconnect();
        resolve();
      }
    });
    observer.observe({ type: "resource", buffered: true });
    loaded.then(() => setTimeout(resolve, 10000));
  });
  Promise.all([loaded, fetched]).then(register);
})();
