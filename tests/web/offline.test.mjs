// SPDX-License-Identifier: MIT
// The page offline and installed: after one visit it plays with no server, its manifest, and its
// service worker's caches.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, until, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, browser, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { readFileSync, readdirSync, writeFileSync, appendFileSync, cpSync, mkdtempSync, rmSync } from "node:fs";
import { createServer, request } from "node:http";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The hash of the site's files that its worker names its cache by.
const siteHash = (folder) => /const siteHash = "([0-9a-f]{16})"/.exec(readFileSync(join(folder, "sw.js"), "utf8"))[1];

// The caches that a page's origin holds, each with the paths it keeps.
const cachedFiles = (page) =>
  page.evaluate(async () => {
    const kept = {};
    for (const name of (await caches.keys()).sort()) {
      const cache = await caches.open(name);
      kept[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    }
    return kept;
  });

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });

ownCheck("after one visit the page loads and plays with no server: the start screen of ?t=, F5's printout", async () => {
  const server = await serveSite(site);
  const context = await newContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(server.origin + "?t=01:02:03.04");
    await waitForKeyWait(page, 1);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    const kept = await cachedFiles(page);
    assert.deepStrictEqual(Object.keys(kept), [`numcross ${server.origin} ${siteHash(site)}`], "the caches");
    const siteFiles = readdirSync(site).filter((name) => name !== "sw.js").map((name) => "/" + name);
    assert.deepStrictEqual(Object.values(kept)[0], ["/", ...siteFiles].sort(), "the files kept");

    await server.stop();
    assert.ok(await fetch(server.origin).then(() => false, () => true), "the server still answers");
    await page.goto(server.origin + `?t=${exampleTime}`);
    await waitForKeyWait(page, 1);
    const dump = await cellDump(page);
    assert.ok(dump === startScreenFixture, "the start screen offline differs from the fixture's");
    const download = page.waitForEvent("download");
    await keys(page, "F5");
    assert.ok(Buffer.compare(readFileSync(await (await download).path()), printoutFixture) === 0, "the printout offline");
    await keys(page, "n", "ArrowRight");  // and it plays on
    assert.deepStrictEqual((await page.evaluate(() => numcross.cells())).cursor, { row: 4, column: 27, visible: true }, "the cursor offline");
    assert.deepStrictEqual(errors, [], "errors on the page");
  } finally {
    await context.close();
    await server.stop();
  }
});

// A PNG's width and height, from its header.
const pngSize = (bytes) => {
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) && bytes.toString("latin1", 12, 16) === "IHDR", "no PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

check("the manifest is valid to chromium, with its name, colours, standalone display and icons of 192 and 512 that exist", async ({ page }) => {
  const cdp = await page.context().newCDPSession(page);
  const { url, errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepStrictEqual(new URL(url).pathname, "/manifest.webmanifest", "the manifest's address");
  assert.deepStrictEqual(errors, [], "chromium's errors on the manifest");
  const manifest = JSON.parse(data);
  for (const field of ["name", "short_name", "start_url", "theme_color", "background_color"]) assert.ok(manifest[field], `no ${field}`);
  assert.deepStrictEqual(manifest.display, "standalone", "the display");
  assert.deepStrictEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"], "the icons' sizes");
  for (const icon of manifest.icons) {
    const answer = await page.request.get(new URL(icon.src, url).href);
    assert.deepStrictEqual([answer.status(), answer.headers()["content-type"]], [200, "image/png"], `${icon.src}'s answer`);
    const [width, height] = pngSize(await answer.body());
    assert.deepStrictEqual(`${width}x${height}`, icon.sizes, `${icon.src}'s size`);
  }
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
  // A browser offers to install it once the worker has the page; the tests' browser context is
  // a private one, which is never offered it, whatever the page.
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepStrictEqual(installabilityErrors.filter((error) => error.errorId !== "in-incognito"), [], "what stands in the way of installing");
}, { context: { serviceWorkers: "allow" } });

ownCheck("the worker's cache is named by the site's files: the same files the same name, a file changed another", async () => {
  const name = (folder) => {
    const made = spawnSync(process.execPath, [join(sourceDir, "src/web/site_files.mjs"), "worker", folder, join(sourceDir, "src/web/sw.js")]);
    assert.deepStrictEqual(made.status, 0, `site_files.mjs: ${made.stderr}`);
    return siteHash(folder);
  };
  const copy = mkdtempSync(join(tmpdir(), "numcross-site-"));
  try {
    cpSync(site, copy, { recursive: true });
    const built = siteHash(site);
    assert.deepStrictEqual(name(copy), built, "the name of the same files");
    writeFileSync(join(copy, "page.js"), readFileSync(join(copy, "page.js"), "utf8") + "\n");
    const changed = name(copy);
    assert.ok(changed !== built && /^[0-9a-f]{16}$/.test(changed), `the name after a change: ${changed}`);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});



// ---- The service worker across builds and scopes ----

// The site's worker made again for the files of that folder.
function remakeWorker(folder) {
  const made = spawnSync(process.execPath, [join(sourceDir, "src/web/site_files.mjs"), "worker", folder, join(sourceDir, "src/web/sw.js")]);
  assert.equal(made.status, 0, `site_files.mjs: ${made.stderr}`);
}
// Another build of the site: its style sheet changed by a comment, its worker made again.
function rebuild(folder, marker) {
  appendFileSync(join(folder, "numcross.css"), `\n/* ${marker} */\n`);
  remakeWorker(folder);
}
// A folder of the test's own, removed with what it holds once body is done.
async function inFolder(body) {
  const folder = mkdtempSync(join(tmpdir(), "numcross-sites-"));
  try {
    return await body(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
// A page of the game at that address, once it waits for a key and a worker serves it.
async function visit(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.NumcrossPage && numcross.stats().keyWaits >= 1 && numcross.stats().waiting, null,
                             { timeout: 15000 });
  await controlled(page);
}
const styleSheet = (page) => page.evaluate(() => fetch("numcross.css").then((answer) => answer.text()));

ownCheck("two builds under /a/ and /b/ of one origin keep a cache each, and both play offline", () => inFolder(async (folder) => {
  cpSync(site, join(folder, "a"), { recursive: true });
  cpSync(site, join(folder, "b"), { recursive: true });
  rebuild(join(folder, "b"), "build b");
  const server = await serveSite(folder);
  const context = await newContext();
  try {
    const page = await context.newPage();
    page.on("dialog", (dialog) => dialog.accept());
    for (const scope of ["a", "b", "a"]) await visit(page, `${server.origin}${scope}/?t=${exampleTime}`);
    const siteFiles = readdirSync(site).filter((name) => name !== "sw.js");
    assert.deepStrictEqual(await cachedFiles(page), Object.fromEntries(["a", "b"].map((scope) => [
      `numcross ${server.origin}${scope}/ ${siteHash(join(folder, scope))}`,
      [`/${scope}/`, ...siteFiles.map((name) => `/${scope}/${name}`)].sort(),
    ])), "the caches and what they keep");
    await server.stop();
    for (const scope of ["b", "a"]) {
      await visit(page, `${server.origin}${scope}/?t=${exampleTime}`);
      sameScreen(await cellDump(page), startScreenFixture, `the start screen of /${scope}/ offline`);
      assert.equal((await styleSheet(page)).includes("build b"), scope === "b", `/${scope}/'s style sheet`);
    }
  } finally {
    await context.close();
    await server.stop();
  }
}));

// A server in front of another on this machine, which counts the bytes of the answers it passes on.
async function countingProxy(port) {
  let bytes = 0;
  const proxy = createServer((asked, answer) => {
    const onward = request({ host: "127.0.0.1", port, path: asked.url, method: asked.method, headers: asked.headers }, (got) => {
      answer.writeHead(got.statusCode, got.headers);
      got.on("data", (chunk) => (bytes += chunk.length));
      got.pipe(answer);
    });
    onward.on("error", () => answer.destroy());
    asked.pipe(onward);
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://localhost:${proxy.address().port}/`,
    bytes: () => bytes,
    reset: () => (bytes = 0),
    close: () => new Promise((resolve) => proxy.close(resolve)),
  };
}

ownCheck("a first visit downloads the site once: the page's bytes and the worker's within 1.1 times the page's own", async () => {
  const server = await serveSite(site);
  const proxy = await countingProxy(server.port);
  try {
    const address = proxy.origin + `?t=${exampleTime}`;
    const alone = await newContext({ serviceWorkers: "block" });
    const bare = await alone.newPage();
    await bare.goto(address);
    await waitForKeyWait(bare, 1);
    await bare.waitForLoadState("networkidle");
    const own = proxy.bytes();
    await alone.close();

    proxy.reset();
    const context = await newContext();
    const page = await context.newPage();
    await visit(page, address);
    await page.waitForLoadState("networkidle");
    const first = proxy.bytes();
    console.log(`# a first visit moves ${first} bytes, the page alone ${own} (${(first / own).toFixed(3)} times)`);
    assert.ok(first <= 1.1 * own, `a first visit moves ${first} bytes, the page alone ${own}`);
    assert.deepStrictEqual(Object.values(await cachedFiles(page)).length, 1, "the caches after the visit");
    await context.close();
  } finally {
    await proxy.close();
    await server.stop();
  }
});

ownCheck("a new build: the page says a new version is ready, its link reloads into it, and the next visit opens it", () => inFolder(async (copy) => {
  cpSync(site, copy, { recursive: true });
  const server = await serveSite(copy);
  const context = await newContext();
  const update = (page) => page.locator("#update");
  try {
    const page = await context.newPage();
    page.on("dialog", (dialog) => dialog.accept());
    await visit(page, server.origin + `?t=${exampleTime}`);
    assert.ok(await update(page).isHidden(), "a new version before there is one");

    rebuild(copy, "the second build");
    await page.reload();
    await update(page).waitFor({ state: "visible", timeout: 15000 });
    assert.equal(await update(page).innerText(), "A new version is ready: reload into it", "the notice");
    assert.ok(!(await styleSheet(page)).includes("the second build"), "the page that says so is of the new build already");
    await page.evaluate(() => (window.before = true));
    await update(page).locator("a").click();
    await page.waitForFunction(() => !window.before && window.NumcrossPage && numcross.stats().waiting, null, { timeout: 15000 });
    assert.ok((await styleSheet(page)).includes("the second build"), "the page after the link is not of the new build");
    assert.ok(await update(page).isHidden(), "the notice after the link");
    assert.deepStrictEqual(Object.keys(await cachedFiles(page)), [`numcross ${server.origin} ${siteHash(copy)}`], "the caches");

    rebuild(copy, "the third build");
    await page.reload();
    await update(page).waitFor({ state: "visible", timeout: 15000 });
    await visit(page, server.origin + `?t=${wholeGameTime}`);  // the next visit, in the same tab
    assert.ok((await styleSheet(page)).includes("the third build"), "the next visit is not of the new build");
    assert.ok(await update(page).isHidden(), "the notice on the next visit");
  } finally {
    await context.close();
    await server.stop();
  }
}));

// ---- What the site ships ----

ownCheck("the site holds no test hook, and links the licences of the game and its font under the screen, given as text", async () => {
  assert.ok(!readdirSync(site).includes("test_hook.js"), "test_hook.js is in the site");
  const context = await browser.newContext();  // without the tests' hook
  try {
    const page = await context.newPage();
    await page.goto(origin + `?t=${exampleTime}`);
    await until(page, () => window.NumcrossPage?.seen().waiting, null, { what: "the game's first wait" });
    assert.equal(await page.evaluate(() => typeof window.numcross), "undefined", "the tests' hook on the hosted page");
    const links = await page.locator("#licences a").evaluateAll((all) => all.map((a) => ({ text: a.textContent, href: a.href })));
    // The font's copyright names the GPL by its path on a Debian system, which a hosted site has
    // not: the licence's own text is linked beside it.
    assert.deepStrictEqual(links.map((link) => link.text), ["MIT licence", "GPL-2", "its copyright"], "the licences' links");
    for (const [link, words] of [[links[0], "Permission is hereby granted"], [links[1], "GNU GENERAL PUBLIC LICENSE"],
      [links[2], "Console Data"]]) {
      const answer = await page.request.get(link.href);
      assert.deepStrictEqual([answer.status(), answer.headers()["content-type"]], [200, "text/plain; charset=utf-8"], `${link.href}'s answer`);
      assert.ok((await answer.text()).includes(words), `${link.href} holds no "${words}"`);
    }
    assert.ok(await page.locator("#licences").isVisible(), "the licences' line is hidden");
  } finally {
    await context.close();
  }
});
