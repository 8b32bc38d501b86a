// SPDX-License-Identifier: MIT
// The site's files that the build makes with node: an icon's PNG from the raw dots that
// write_icon drew, and the service worker, which is given a hash of every other file of the site
// (so that any change to the site, at the same version too, is a new cache) and each file's own.
//   node site_files.mjs png RGBA_FILE SIZE PNG_FILE
//   node site_files.mjs worker SITE_DIR TEMPLATE [FILE...]
import { createHash } from "node:crypto";
import { deflateSync } from "node:zlib";
import { readFileSync, readdirSync, rmSync, writeFileSync, renameSync } from "node:fs";
import { join } from "node:path";

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An 8-bit RGBA PNG of size x size dots.
function png(rgba, size) {
  if (rgba.length !== size * size * 4) throw new Error(`${rgba.length} bytes are no ${size} x ${size} picture`);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const lines = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(lines, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(lines, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

// Written beside and renamed into place, so that an interrupted build leaves no half a file.
function writeWhole(file, bytes) {
  writeFileSync(file + ".part", bytes);
  renameSync(file + ".part", file);
}

const [what, ...rest] = process.argv.slice(2);
if (what === "png") {
  const [rgbaFile, size, pngFile] = rest;
  writeWhole(pngFile, png(readFileSync(rgbaFile), Number(size)));
} else if (what === "worker") {
  // The site is the files named (the build names them: anything else in its folder is left from
  // an earlier build, a file the site no longer has, and goes, so that it is neither hosted nor
  // cached), or else every file of the folder.
  const [site, template, ...listed] = rest;
  const present = readdirSync(site).filter((name) => name !== "sw.js" && !name.endsWith(".part"));
  const names = (listed.length > 0 ? [...listed] : present).sort();
  for (const name of present)
    if (!names.includes(name)) rmSync(join(site, name), { recursive: true, force: true });
  const whole = createHash("sha256");
  const files = {};
  for (const name of names) {
    const bytes = readFileSync(join(site, name));
    whole.update(name + "\0").update(bytes).update("\0");
    files[name] = createHash("sha256").update(bytes).digest("hex");
  }
  const worker = readFileSync(template, "utf8")
    .replace("@HASH@", whole.digest("hex").slice(0, 16))
    .replace("@FILES@", JSON.stringify({ "./": files["index.html"], ...files }));
  writeWhole(join(site, "sw.js"), worker);
} else {
  console.error("usage: site_files.mjs png RGBA_FILE SIZE PNG_FILE | worker SITE_DIR TEMPLATE [FILE...]");
  process.exit(2);
}
