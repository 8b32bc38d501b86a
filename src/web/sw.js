// SPDX-License-Identifier: MIT
// The page's service worker: it keeps every file of the site, so that after one visit the game
// loads and plays with no network.
// - Its cache is named by its scope and by a hash of the site's files (the build writes both the
//   hash and each file's own hash in here), so that a new build is a new cache and two sites of
//   one origin (/a/ and /b/) keep theirs; it deletes only older caches of its own scope.
// - A first visit downloads the site once: the files the page has just loaded are taken from the
//   browser's HTTP cache, whatever their age, and kept only where their bytes are the build's;
//   any other file (or one the HTTP cache holds in an older version) comes from the network.
// - A new build's worker waits while a page of the old one is open: the page says that a new
//   version is ready, with a link that lets it take over and reloads; the next visit, in a tab
//   that is the only one of the site, is reloaded into it at once.
"use strict";

const siteHash = "@HASH@";
const files = @FILES@;  // each file's address below the scope, and the SHA-256 of its bytes
const prefix = `numcross ${self.registration.scope} `;
const cacheName = prefix + siteHash;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
async function hashOf(response) {
  return hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
}

// One file as the build made it: from the HTTP cache when it holds these bytes, else the network.
async function fetchBuilt(file, hash) {
  for (const cache of ["force-cache", "reload"]) {
    const response = await fetch(new Request(file, { cache }));
    if (response.ok && (await hashOf(response)) === hash) return response;
  }
  throw new Error(`${file} on the server is not the file of this build`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await Promise.all(Object.entries(files).map(async ([file, hash]) => cache.put(file, await fetchBuilt(file, hash))));
    if (!self.registration.active) await self.skipWaiting();  // the first worker has nothing to wait for
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(prefix) && name !== cacheName).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The kept file whatever the address's ?t= asks for, the network for anything else. A visit while
// a newer worker waits, from the only tab of the site, is answered by a reload into the newer one.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const waiting = self.registration.waiting;
    if (request.mode === "navigate" && waiting && (await self.clients.matchAll()).length <= 1) {
      waiting.postMessage("take over");
      return new Response("", { headers: { "Refresh": "0", "Cache-Control": "no-store" } });
    }
    const cache = await caches.open(cacheName);
    return (await cache.match(request, { ignoreSearch: true })) ?? fetch(request);
  })());
});
