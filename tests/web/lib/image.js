// Pictures as { width, height, pixels: Uint32Array of 0xAARRGGBB }, the same layout the
// real-window suite's C++ uses, so that its goldens and their alpha rules read the same here.
'use strict';

const fs = require('node:fs');
const { PNG } = require('pngjs');

function fromRgba(width, height, rgba) {
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; ++i) {
    const p = i * 4;
    pixels[i] = ((rgba[p + 3] << 24) | (rgba[p] << 16) | (rgba[p + 1] << 8) | rgba[p + 2]) >>> 0;
  }
  return { width, height, pixels };
}

function loadPng(path) {
  const png = PNG.sync.read(fs.readFileSync(path));
  return fromRgba(png.width, png.height, png.data);
}

function savePng(image, path) {
  const png = new PNG({ width: image.width, height: image.height });
  for (let i = 0; i < image.pixels.length; ++i) {
    const v = image.pixels[i];
    png.data[i * 4] = (v >>> 16) & 0xff;
    png.data[i * 4 + 1] = (v >>> 8) & 0xff;
    png.data[i * 4 + 2] = v & 0xff;
    png.data[i * 4 + 3] = v >>> 24;
  }
  fs.writeFileSync(path, PNG.sync.write(png));
}

const at = (image, x, y) => image.pixels[y * image.width + x];

// One pixel of each factor x factor block: a golden of the scale-2 window at scale 1.
function shrink(image, factor) {
  const width = Math.floor(image.width / factor), height = Math.floor(image.height / factor);
  const pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) pixels[y * width + x] = at(image, x * factor, y * factor);
  }
  return { width, height, pixels };
}

// Whether every block holds one colour and alpha: only then is the shrunk golden the same rule.
function blocksUniform(image, factor) {
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      if (at(image, x, y) !== at(image, x - (x % factor), y - (y % factor))) return false;
    }
  }
  return true;
}

function crop(image, { left, top, right, bottom }) {
  const width = right - left, height = bottom - top;
  const pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) pixels[y * width + x] = at(image, left + x, top + y);
  }
  return { width, height, pixels };
}

function equal(a, b) {
  if (a.width !== b.width || a.height !== b.height) return false;
  for (let i = 0; i < a.pixels.length; ++i) {
    if (((a.pixels[i] ^ b.pixels[i]) & 0x00ffffff) !== 0) return false;
  }
  return true;
}

// The golden's alpha says how a pixel is checked: 0xFF exactly, 0x00 not at all (the random
// board), 0x80 as the reference's colour seen through the panels' translucent box.
const kExact = 0xff, kReference = 0x00, kUnderBox = 0x80;

// The game's translucent fill, 0x508200 (as a COLORREF) at opacity 180, over `under`.
function underBox(under) {
  const alpha = 180;
  const fill = [0x00, 0x82, 0x50];
  let out = 0xff000000;
  for (let c = 0; c < 3; ++c) {
    const shift = 16 - 8 * c;
    const v = ((under >>> shift) & 0xff) * (255 - alpha) + fill[c] * alpha + 128;
    out |= ((v * 257) >>> 16) << shift;
  }
  return out >>> 0;
}

const hex = (v) => (v >>> 0).toString(16).toUpperCase().padStart(8, '0');

// The pixels of `shot` that break `golden`; `first` tells the first as "x,y (...)".
function mismatches(golden, shot, reference = shot) {
  if (golden.width !== shot.width || golden.height !== shot.height ||
      reference.width !== shot.width || reference.height !== shot.height) {
    return { count: Math.max(golden.width * golden.height, shot.width * shot.height),
             first: `size ${shot.width}x${shot.height}, golden ${golden.width}x${golden.height}` };
  }
  let count = 0, first = '';
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const g = at(golden, x, y);
      const kind = g >>> 24;
      if (kind === kReference) continue;
      const seen = (at(shot, x, y) | 0xff000000) >>> 0;
      const expected = kind === kUnderBox ? underBox(at(reference, x, y)) : (g | 0xff000000) >>> 0;
      if (seen !== expected) {
        if (count === 0) {
          first = `${x},${y} (golden ${hex(g)}, seen ${hex(seen)}, reference ${hex(at(reference, x, y))})`;
        }
        ++count;
      }
    }
  }
  return { count, first };
}

module.exports = { fromRgba, loadPng, savePng, at, shrink, blocksUniform, crop, equal, mismatches, underBox,
                   kExact, kReference, kUnderBox };
