// SPDX-License-Identifier: MIT
// The site's own server (src/web/serve.mjs) started for a test or a benchmark, on a port the
// system picks: its origin once it listens, and a stop that resolves when it has exited. It also
// exits when this process does, however that ends. The
// browser's tests, the server's own test and bench/page_figures.mjs all start it through here.
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const serveScript = join(dirname(fileURLToPath(import.meta.url)), "../../src/web/serve.mjs");

// The server of that folder: { origin: "http://localhost:PORT/", port, running(), stop() }.
export async function serveSite(folder) {
  const server = spawn(process.execPath, [serveScript, folder, "0"], {
    stdio: ["pipe", "pipe", "inherit"],
    env: { ...process.env, NUMCROSS_SERVE_WHILE_STDIN: "1" },
  });
  let running = true;
  const exited = new Promise((resolve) => server.on("exit", () => resolve((running = false))));
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on("data", (data) => {
      const found = /http:\/\/localhost:\d+\//.exec(String(data));
      if (found) resolve(found[0]);
    });
    exited.then(() => reject(new Error(`the site's server of ${folder} did not start`)));
  });
  return {
    origin,
    port: Number(new URL(origin).port),
    running: () => running,
    stop: () => {
      if (running) server.kill();
      return exited;
    },
  };
}
