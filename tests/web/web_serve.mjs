// make web-serve's server against addresses that are broken or lead out of the site: a site
// folder with a secret beside it, in a sibling folder whose name begins with the site's and in
// the folder above. Each bad address gets its answer, nothing outside is served, and the server
// still serves the page afterwards.
//   node web_serve.mjs
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(join(tmpdir(), "numcross-serve-"));
const site = join(folder, "site");
mkdirSync(site);
mkdirSync(join(folder, "site-tree"));
writeFileSync(join(site, "index.html"), "the page\n");
writeFileSync(join(site, "page.js"), "// the script\n");
writeFileSync(join(folder, "secret"), "outside\n");
writeFileSync(join(folder, "site-tree", "CMakeCache.txt"), "outside\n");

const server = spawn(process.execPath, [join(here, "../../src/web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
let exited = false;
server.on("exit", () => (exited = true));
const port = await new Promise((resolve, reject) => {
  server.stdout.on("data", (data) => {
    const found = /http:\/\/localhost:(\d+)\//.exec(String(data));
    if (found) resolve(Number(found[1]));
  });
  server.on("exit", () => reject(new Error("the server did not start")));
});

// The status and body of one request, the address sent as it stands.
const get = (path) =>
  new Promise((resolve, reject) => {
    const asked = request({ host: "127.0.0.1", port, path, agent: false }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => resolve({ status: response.statusCode, body }));
    });
    asked.on("error", reject);
    asked.end();
  });

const cases = [
  ["/%", 400],
  ["/%zz/index.html", 400],
  ["/%E0%A4%A", 400],
  ["/index.html%00", 400],
  ["/../secret", 404],
  ["/a/../../secret", 404],
  ["/%2e%2e/secret", 404],
  ["/%2E%2E%2Fsecret", 404],
  ["/..%2Fsite-tree%2FCMakeCache.txt", 404],
  ["/../site-tree/CMakeCache.txt", 404],
  [join(folder, "secret"), 404],
  ["/" + encodeURIComponent(join(folder, "secret")), 404],
  ["//" + join(folder, "secret").slice(1), 404],
  ["/", 200],
  ["/page.js?v=1", 200],
  ["/./sub/../index.html", 200],
];

let failed = 0;
try {
  for (const [path, status] of cases) {
    let answer;
    try {
      answer = await get(path);
    } catch (error) {
      answer = { status: String(error.code ?? error) };
    }
    const ok = answer.status === status && (status !== 200 || /^(the page|\/\/ the script)\n$/.test(answer.body)) && !answer.body?.includes("outside");
    if (!ok) failed++;
    console.log(`${ok ? "ok" : "not ok"} - ${path} answers ${answer.status}${ok ? "" : `, expected ${status}`}`);
  }
  if (exited) {
    failed++;
    console.log("not ok - the server has stopped");
  }
} finally {
  server.kill();
  rmSync(folder, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
