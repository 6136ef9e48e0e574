// Reads the board from the page's 240 x 320 pixels, as the real-window suite reads it from
// its screenshots: each cell against the five shape pictures of res/png, whose black is
// their colour key. The swaps to make come from the game's own rules, through the desktop
// build's corvalen-find-moves.
'use strict';

const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { loadPng, at } = require('./image');
const { sourceDir, desktopBuildDir } = require('./paths');

const kLeft = 16, kTop = 28, kCell = 26;
const kShapeFiles = ['177_bar.png', '183_triangle.png', '181_square.png', '167_cross.png', '180_arrow.png'];

let shapes = null;
function shapePictures() {
  shapes ??= kShapeFiles.map((f) => loadPng(path.join(sourceDir, 'res', 'png', f)));
  return shapes;
}

// Kinds 0 to 4 by cell index (row * 8 + column); -1 where a cell shows none of them exactly
// (selected, hinted, moving, or empty).
function readBoard(screen) {
  const kinds = new Array(64).fill(-1);
  if (screen.width < 240 || screen.height < 320) return kinds;
  const pictures = shapePictures();
  for (let index = 0; index < 64; ++index) {
    const left = kLeft + kCell * (index % 8), top = kTop + kCell * Math.floor(index / 8);
    for (let k = 0; k < pictures.length; ++k) {
      const shape = pictures[k];
      let same = shape.width === kCell && shape.height === kCell;
      for (let y = 0; same && y < kCell; ++y) {
        for (let x = 0; same && x < kCell; ++x) {
          const p = at(shape, x, y) & 0xffffff;
          same = p === 0 || p === (at(screen, left + x, top + y) & 0xffffff);
        }
      }
      if (same) {
        kinds[index] = k;
        break;
      }
    }
  }
  return kinds;
}

const readable = (kinds) => kinds.every((k) => k >= 0);
const unreadable = (kinds) => kinds.flatMap((k, i) => (k < 0 ? [i] : []));

// { move: [from, to] | null, refused: [from, to] | null } for a fully read board.
function swapsFor(kinds) {
  const program = path.join(desktopBuildDir, 'tests', 'corvalen-find-moves');
  const run = spawnSync(program, { input: kinds.map((k) => (k >= 0 ? String(k) : '.')).join('') + '\n',
                                   encoding: 'utf8' });
  if (run.error || run.status !== 0) {
    throw new Error(`${program}: ${run.error ? run.error.message : `status ${run.status}`} ${run.stderr || ''}`);
  }
  const [a, b, c, d] = run.stdout.trim().split(/\s+/).map(Number);
  return { move: a >= 0 ? [a, b] : null, refused: c >= 0 ? [c, d] : null };
}

function cellCentre(index) {
  return { x: kLeft + kCell * (index % 8) + kCell / 2, y: kTop + kCell * Math.floor(index / 8) + kCell / 2 };
}

module.exports = { readBoard, readable, unreadable, swapsFor, cellCentre };
