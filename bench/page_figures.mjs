// SPDX-License-Identifier: MIT
// The page's figures beside a bare canvas page (bench/peer_page.html), in the headless chromium
// of the machine through tests/web's playwright-core:
// - the first key of a visit to its picture, measured alike in every page: from the keydown
//   event's own time stamp to the first animation frame after the key's task first drew on a
//   canvas, the frame that shows it (a fresh browser context for each visit, so each key is a
//   first one), of the game, the bare canvas and the ways to blink below;
// - the processor time of all of chromium's processes (the browser's process tree, from
//   /proc/PID/stat) while the page waits for a key, its blink only, as a share of one core, after
//   the first key (a new screen drawn, the audio made) on a visit of its own each round;
// - the same of the ways a page can blink a cursor over a still screen (bench/blink_ways.html),
//   in the same rounds, so that the game's way stands beside the others and a still page.
// Rounds go one page after the other, so that what else the machine does falls on all alike;
// each figure is the median of the rounds, with their least and greatest.
//   node bench/page_figures.mjs [BUILD_WEB_DIR] [--seconds S] [--visits N] [--rounds R]
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/site_server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
};
const seconds = option("--seconds", 10);
const visits = option("--visits", 7);
const rounds = option("--rounds", 3);
const site = resolve(args[0] ?? join(here, "../build-web"));

const chromiumPath = process.env.CHROMIUM ?? spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).stdout.trim();
if (!chromiumPath || !existsSync(join(site, "numcross.wasm"))) {
  console.log("page figures: no chromium or no built page (make web): not measured");
  process.exit(0);
}
let chromium;
try {
  ({ chromium } = createRequire(join(here, "../tests/web/package.json"))("playwright-core"));
} catch {
  console.log("page figures: playwright-core is not installed (npm ci --prefix tests/web): not measured");
  process.exit(0);
}

// ---- Processor time of a process tree ----

const ticksPerSecond = Number(spawnSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).stdout.trim()) || 100;
function processes() {
  const all = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      all.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}  // gone meanwhile
  }
  return all;
}
// The ticks of every process under this one (chromium and all it started), by pid.
function treeTicks() {
  const all = processes();
  const under = (pid) => {
    for (let p = all.get(pid)?.parent; p; p = all.get(p)?.parent) if (p === process.pid) return true;
    return false;
  };
  const ticks = new Map();
  for (const [pid, { ticks: t }] of all) if (under(pid)) ticks.set(pid, t);
  return ticks;
}
async function treeCpu(forSeconds) {
  const before = treeTicks(), start = performance.now();
  await new Promise((r) => setTimeout(r, forSeconds * 1000));
  const after = treeTicks(), elapsed = (performance.now() - start) / 1000;
  let used = 0;
  for (const [pid, t] of after) used += t - (before.get(pid) ?? 0);
  return (100 * used) / ticksPerSecond / elapsed;
}

// ---- The figures of one page ----

// A browser context whose pages have the tests' hook (window.numcross), which the site leaves out,
// and let page.waitForFunction compile its predicate there, which the page's policy forbids.
const testHook = readFileSync(join(here, "../src/web/test_hook.js"), "utf8");
async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, bypassCSP: true, ...options });
  await context.addInitScript(testHook);
  return context;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page before its own scripts, the same in every page: the keydown event's time stamp,
// the first drawing on any canvas after it, and the first animation frame after that drawing.
const timing = () => {
  window.keyAt = null;
  window.drawnAt = null;
  window.frameAt = null;
  const drawing = CanvasRenderingContext2D.prototype;
  for (const name of ["putImageData", "drawImage", "fillRect", "clearRect", "fillText"]) {
    const draw = drawing[name];
    drawing[name] = function (...args) {
      if (window.keyAt !== null && window.drawnAt === null) window.drawnAt = performance.now();
      return draw.apply(this, args);
    };
  }
  window.addEventListener("keydown", (event) => {
    if (window.keyAt !== null) return;
    window.keyAt = event.timeStamp;
    const frame = () => {
      if (window.drawnAt === null) return requestAnimationFrame(frame);
      window.frameAt = performance.now();
    };
    requestAnimationFrame(frame);
  }, { capture: true });
};

const ms = (v) => v.toFixed(2);
const spread = (values, show) => `${show(median(values))} (${show(Math.min(...values))} to ${show(Math.max(...values))})`;

// The first key of each visit, each in a fresh browser context: to its frame, and to its drawing.
async function firstKeys(browser, url, ready) {
  const keyTimes = [], drawTimes = [];
  for (let visit = 0; visit < visits; visit++) {
    const context = await newContext(browser);
    const page = await context.newPage();
    await page.addInitScript(`(${timing})();`);
    await page.goto(url);
    await page.waitForFunction(ready, null, { timeout: 20000 });
    await page.waitForTimeout(300);
    await page.keyboard.press("n");
    await page.waitForFunction(() => window.frameAt !== null, null, { timeout: 10000 });
    const { frame, drawn } = await page.evaluate(() => ({ frame: window.frameAt - window.keyAt, drawn: window.drawnAt - window.keyAt }));
    keyTimes.push(frame);
    drawTimes.push(drawn);
    await context.close();
  }
  return `first key to its frame ${ms(Math.min(...keyTimes))} ms least, ${ms(median(keyTimes))} median, ${ms(Math.max(...keyTimes))} greatest ` +
    `(to its first drawing ${ms(Math.min(...drawTimes))} least, ${ms(median(drawTimes))} median; ${visits} visits)`;
}

// The processor time of a page that waits, in a context of its own, after its first key when it
// takes keys; then the context is closed and its processes given a moment to go.
async function idle(browser, url, ready, key, options = {}) {
  const context = await newContext(browser, options);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 20000 });
  if (key) {
    await page.waitForTimeout(300);
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
    await page.waitForFunction(ready, null, { timeout: 20000 });
  }
  await page.waitForTimeout(1500);  // the audio rests, the page settles
  const cpu = await treeCpu(seconds);
  await context.close();
  await new Promise((r) => setTimeout(r, 500));
  return cpu;
}

const profile = mkdtempSync(join(tmpdir(), "numcross-bench-chromium-"));
// The site, and the peer beside it, each from a server of its own.
const game = await serveSite(site), peer = await serveSite(here);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0,
  args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", `--disk-cache-dir=${join(profile, "cache")}`],
});
try {
  console.log(`page figures (headless chromium, software compositing, 1024 x 800):`);
  const gameReady = () => {
    const seen = window.NumcrossPage?.seen();
    return seen?.waiting && seen.stats.keyWaits >= 1;
  };
  const gameUrl = game.origin + "?t=12:34:56.78";
  console.log(`numcross page: ${await firstKeys(browser, gameUrl, gameReady)}`);
  console.log(`a bare canvas page (bench/peer_page.html): ${await firstKeys(browser, peer.origin + "peer_page.html", () => window.shows >= 1)}`);
  // What a blink costs the first key: a compositor's animation keeps the browser making a frame
  // every frame, so that the key's frame waits for its turn; between a timer's edges nothing is
  // drawn and the key's frame starts at once.
  for (const way of ["animation", "timer-opacity"])
    console.log(`blink_ways.html?way=${way}: ${await firstKeys(browser, `${peer.origin}blink_ways.html?way=${way}`, () => window.ready)}`);

  const pages = [
    { name: "numcross page", url: gameUrl, ready: gameReady, key: "n" },
    { name: "numcross page, reduced motion asked for", url: gameUrl, ready: gameReady, key: "n", options: { reducedMotion: "reduce" } },
    { name: "a bare canvas page (bench/peer_page.html), its cursor drawn by a timer", url: peer.origin + "peer_page.html", ready: () => window.shows >= 1 },
  ];
  for (const way of ["none", "animation", "steps", "timer-visibility", "timer-class", "timer-opacity", "canvas-draw"])
    pages.push({ name: `blink_ways.html?way=${way}`, url: `${peer.origin}blink_ways.html?way=${way}`, ready: () => window.ready });
  const cpu = pages.map(() => []);
  for (let round = 0; round < rounds; round++)
    for (const [i, { url, ready, key, options }] of pages.entries()) cpu[i].push(await idle(browser, url, ready, key, options));
  console.log(`all of chromium's processes while the page waits, as % of a core over ${seconds} s, median of ${rounds} rounds (least to greatest):`);
  for (const [i, { name }] of pages.entries()) console.log(`  ${name}: ${spread(cpu[i], (v) => v.toFixed(2))} %`);
} finally {
  await browser.close();
  await game.stop();
  await peer.stop();
  rmSync(profile, { recursive: true, force: true });
}
