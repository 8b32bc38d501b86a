// SPDX-License-Identifier: MIT
// make web-serve's server against addresses that are broken or lead out of the site: a site
// folder with a secret beside it, in a sibling folder whose name begins with the site's and in
// the folder above. Each bad address gets its answer, nothing outside is served, and the server
// still serves the page afterwards.
//   node web_serve.mjs
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveSite } from "./site_server.mjs";

const folder = mkdtempSync(join(tmpdir(), "numcross-serve-"));
const site = join(folder, "site");
mkdirSync(site);
mkdirSync(join(folder, "site-tree"));
writeFileSync(join(site, "index.html"), "the page\n");
writeFileSync(join(site, "page.js"), "// the script\n");
writeFileSync(join(folder, "secret"), "outside\n");
writeFileSync(join(folder, "site-tree", "CMakeCache.txt"), "outside\n");

const server = await serveSite(site);
after(async () => {
  await server.stop();
  rmSync(folder, { recursive: true, force: true });
});

// The status and body of one request, the address sent as it stands.
const get = (path) =>
  new Promise((resolve, reject) => {
    const asked = request({ host: "127.0.0.1", port: server.port, path, agent: false }, (response) => {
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

for (const [path, status] of cases) {
  test(`${path} answers ${status}`, async () => {
    const answer = await get(path);
    assert.equal(answer.status, status);
    assert.ok(!answer.body.includes("outside"), `served from outside the site: ${answer.body}`);
    if (status === 200) assert.match(answer.body, /^(the page|\/\/ the script)\n$/);
  });
}
test("the server still runs after them all", () => assert.ok(server.running(), "the server has stopped"));
