// The one icon generator: draws every raster icon of the product from the geometry of portal/public/icon.svg
// (an ink tile with rounded corners, a parchment "V" and an ember dot) and writes
//   portal/public/favicon.png (48) and apple-icon.png (180)           the portal's page icons
//   icons/16x16.png (window), 32x32.png, 128x128.png, 256x256.png,    the shell's application and bundle icons
//         icon.ico (16, 32, 256) and icon.icns (32, 128, 256)
//   src/lib/tray/tray_icon.cpp                                        the shell's 64 x 64 tray icon, compiled in
// Run from anywhere after changing the artwork (and icon.svg with it):
//   node tools/draw-icons.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const ink = [0x26, 0x25, 0x1e];
const parchment = [0xf7, 0xf7, 0xf4];
const ember = [0xf5, 0x4e, 0x00];

// Geometry on a 64-unit canvas (the viewBox of icon.svg).
const tileRadius = 14;
const strokeHalf = 5;
const vLeft = [
  [17, 18],
  [32, 46],
];
const vRight = [
  [32, 46],
  [47, 18],
];
const dot = { x: 47, y: 47, r: 4.5 };

function insideTile(x, y) {
  const cx = Math.min(Math.max(x, tileRadius), 64 - tileRadius);
  const cy = Math.min(Math.max(y, tileRadius), 64 - tileRadius);
  return (x - cx) ** 2 + (y - cy) ** 2 <= tileRadius ** 2 && x >= 0 && y >= 0 && x <= 64 && y <= 64;
}

function nearSegment(x, y, [[ax, ay], [bx, by]]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= strokeHalf ** 2;
}

function sample(x, y) {
  if (!insideTile(x, y)) return undefined;
  if ((x - dot.x) ** 2 + (y - dot.y) ** 2 <= dot.r ** 2) return ember;
  if (nearSegment(x, y, vLeft) || nearSegment(x, y, vRight)) return parchment;
  return ink;
}

function render(size) {
  const grid = 4;
  const rows = [];
  for (let py = 0; py < size; py++) {
    const row = Buffer.alloc(1 + size * 4);
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let sy = 0; sy < grid; sy++) {
        for (let sx = 0; sx < grid; sx++) {
          const c = sample(((px + (sx + 0.5) / grid) * 64) / size, ((py + (sy + 0.5) / grid) * 64) / size);
          if (!c) continue;
          r += c[0];
          g += c[1];
          b += c[2];
          a++;
        }
      }
      const o = 1 + px * 4;
      if (a) {
        row[o] = Math.round(r / a);
        row[o + 1] = Math.round(g / a);
        row[o + 2] = Math.round(b / a);
        row[o + 3] = Math.round((255 * a) / (grid * grid));
      }
    }
    rows.push(row);
  }
  return encodePng(size, Buffer.concat(rows));
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(data) {
  let c = 0xffffffff;
  for (const byte of data) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function encodePng(size, scanlines) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(scanlines, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ICO with PNG-compressed entries (Windows Vista and later).
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(([size, png], i) => {
    const at = 6 + 16 * i;
    header[at] = size % 256; // 256 is written as 0
    header[at + 1] = size % 256;
    header.writeUInt16LE(1, at + 4); // colour planes
    header.writeUInt16LE(32, at + 6); // bits per pixel
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map(([, png]) => png)]);
}

function icns(images) {
  const kinds = { 32: 'ic11', 128: 'ic07', 256: 'ic08' };
  const parts = images.map(([size, png]) => {
    const head = Buffer.alloc(8);
    head.write(kinds[size], 0, 'ascii');
    head.writeUInt32BE(8 + png.length, 4);
    return Buffer.concat([head, png]);
  });
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'ascii');
  head.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

// The tray icon as a C++ source, so the core can hand it to the tray without reading a file.
function trayIconSource(png) {
  const rows = [];
  for (let i = 0; i < png.length; i += 16) {
    rows.push([...png.subarray(i, i + 16)].map((b) => `0x${b.toString(16).padStart(2, '0')}`).join(', '));
  }
  return `// Generated by tools/draw-icons.mjs: the 64 x 64 RGBA tray icon (${png.length} bytes of PNG).
#include "tray/tray.h"

namespace vellora::tray {
namespace {

// clang-format off
constexpr unsigned char kPng[] = {
    ${rows.join(',\n    ')},
};
// clang-format on

}  // namespace

std::string_view TrayIconPng() {
    return {reinterpret_cast<const char*>(kPng), sizeof kPng};
}

}  // namespace vellora::tray
`;
}

const root = fileURLToPath(new URL('../', import.meta.url));
writeFileSync(`${root}portal/public/favicon.png`, render(48));
writeFileSync(`${root}portal/public/apple-icon.png`, render(180));

const sizes = new Map([16, 32, 128, 256].map((size) => [size, render(size)]));
mkdirSync(`${root}icons`, { recursive: true });
for (const [size, png] of sizes) writeFileSync(`${root}icons/${size}x${size}.png`, png);
writeFileSync(`${root}icons/icon.ico`, ico([16, 32, 256].map((s) => [s, sizes.get(s)])));
writeFileSync(`${root}icons/icon.icns`, icns([32, 128, 256].map((s) => [s, sizes.get(s)])));
writeFileSync(`${root}src/lib/tray/tray_icon.cpp`, trayIconSource(render(64)));
