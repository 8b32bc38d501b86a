// The page offline: the service worker (sw.js) keeps the site's files once the page has been
// visited, so the game loads and plays on with no network, and can be installed as an app.
"use strict";

if ("serviceWorker" in navigator && window.isSecureContext) {
  navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch((error) => console.warn("sw.js:", error));
}
