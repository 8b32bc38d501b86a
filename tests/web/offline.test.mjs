// SPDX-License-Identifier: MIT
// The page offline and installed: after one visit it plays with no server, its manifest, and its
// service worker's caches.
// The layout of these tests, and how to add a check: tests/web/page.mjs.
import {
  assert, check, ownCheck, eventually, keys, waitForKeyWait, cellDump, screenText, cursorAt, cellPoint, findText, pointAt, phone,
  holdProgram, untilDownloads, keptItem, storedItems, keptLinks, sameScreen, reopen, threeAnswers, fitFor, grid, solvedGrid,
  exampleTime, wholeGameTime, printoutFixture, startScreenFixture, site, origin, newContext, serveSite, sourceDir, nativeBinary,
} from "./page.mjs";
import { readFileSync, readdirSync, writeFileSync, cpSync, mkdtempSync, rmSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";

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
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, paths: (await cache.keys()).map((request) => new URL(request.url).pathname).sort() };
    });
    const worker = readFileSync(join(site, "sw.js"), "utf8");
    assert.deepStrictEqual(kept.names, [/const cacheName = "([^"]+)"/.exec(worker)[1]], "the caches");
    const siteFiles = readdirSync(site).filter((name) => name !== "sw.js").map((name) => "/" + name);
    assert.deepStrictEqual(kept.paths, ["/", ...siteFiles].sort(), "the files kept");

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
});

ownCheck("the worker's cache is named by the site's files: the same files the same name, a file changed another", async () => {
  const name = (folder) => {
    const made = spawnSync(process.execPath, [join(sourceDir, "src/web/site_files.mjs"), "worker", folder, join(sourceDir, "src/web/sw.js")]);
    assert.deepStrictEqual(made.status, 0, `site_files.mjs: ${made.stderr}`);
    return /const cacheName = "([^"]+)"/.exec(readFileSync(join(folder, "sw.js"), "utf8"))[1];
  };
  const copy = mkdtempSync(join(tmpdir(), "numcross-site-"));
  try {
    cpSync(site, copy, { recursive: true });
    const built = /const cacheName = "([^"]+)"/.exec(readFileSync(join(site, "sw.js"), "utf8"))[1];
    assert.deepStrictEqual(name(copy), built, "the name of the same files");
    writeFileSync(join(copy, "page.js"), readFileSync(join(copy, "page.js"), "utf8") + "\n");
    const changed = name(copy);
    assert.ok(changed !== built && /^numcross-[0-9a-f]{16}$/.test(changed), `the name after a change: ${changed}`);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});


