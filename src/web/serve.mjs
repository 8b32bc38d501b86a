// SPDX-License-Identifier: MIT
// Serves a built site (make web-serve: build-web/) on localhost: a page from file:// may not load
// its WebAssembly. Static files only, with the types a browser checks, and nothing outside the
// site: an address that cannot be decoded is answered 400, one that leads out of the site 404.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";

const root = resolve(process.argv[2] ?? "build-web");
const port = Number(process.argv[3] ?? 8040);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".psf": "application/octet-stream",
  ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// The file an address names inside the site; null when it names none, undefined when the address
// is no path at all.
function fileFor(target) {
  if (!target.startsWith("/")) return undefined;  // "*", or an address in full, is not for us
  let path;
  try {
    path = decodeURIComponent(target.replace(/[?#].*$/s, ""));
  } catch {
    return undefined;
  }
  if (path.includes("\0")) return undefined;
  if (path.endsWith("/")) path += "index.html";
  // Resolved below the root as a relative path, so that "/etc/passwd" and "//etc" stay inside;
  // ".." may still climb, which the separator after the root catches, also for a sibling folder
  // whose name begins with the site's.
  const file = resolve(root, "." + path);
  return file.startsWith(root + sep) ? file : null;
}

const server = createServer(async (request, response) => {
  const file = fileFor(request.url);
  if (file === undefined) {
    response.writeHead(400, { "Content-Type": "text/plain" }).end("bad address\n");
    return;
  }
  try {
    if (file === null) throw new Error("outside the site");
    const body = await readFile(file);
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    response.end(body);
  } catch {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  }
});

// Started by a test or a benchmark, the server goes with the program that started it, however
// that ends: its standard input is a pipe from there, closed by the kernel then.
if (process.env.NUMCROSS_SERVE_WHILE_STDIN === "1") process.stdin.on("end", () => process.exit(0)).resume();

server.listen(port, "127.0.0.1", () => {
  const { port: actual } = server.address();
  console.log(`numcross is served at http://localhost:${actual}/ (Ctrl-C stops it)`);
});
