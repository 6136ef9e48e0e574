// The replay compiled for the web, run under Node.js, against the desktop build's replay:
// the same seed, level and moves must deal, play and print the same game, byte for byte,
// and refuse the same bad arguments the same way.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { desktopBuildDir, webBuildDir } = require('./lib/paths');

const desktopReplay = path.join(desktopBuildDir, 'tools', 'replay', 'corvalen-replay');
const webReplay = path.join(webBuildDir, 'tools', 'replay', 'corvalen-replay.js');

// Both ends of the seed's range, the edges of 16 and 31 bits (where a generator that keeps
// the seed in the wrong width parts from the C library's), and a spread between.
const kSeeds = [0, 1, 2, 7, 42, 1000, 12345, 32767, 32768, 65535, 65536, 99991, 1234567, 20260101,
                123456789, 987654321, 2147483647, 2147483648, 3000000000, 4294967294, 4294967295];

const kMoveLists = [
  ['auto:400'],
  // Presses the game refuses (not neighbours, no pattern) among the moves it finds.
  ['0-1', 'auto:3', '9-10', '1-9', 'auto:5', '62-63', 'auto:40'],
];

// Arguments the replay refuses: the same words and status from both.
const kBadArguments = [
  [],
  ['4294967296'],
  ['-1'],
  ['42', '--level', '4'],
  ['42', '--level'],
  ['42', '63-64'],
  ['42', '0-9'],
  ['42', 'auto:'],
  ['x'],
];

function run(program, args) {
  const [file, argv] = program.endsWith('.js')
    ? [process.execPath, ['--no-experimental-fetch', program, ...args]]
    : [program, args];
  return new Promise((resolve) => {
    execFile(file, argv, { maxBuffer: 64 << 20, encoding: 'utf8' }, (error, stdout, stderr) => {
      resolve({ status: error ? (error.code ?? error.signal) : 0, stdout, stderr });
    });
  });
}

// Runs `jobs` (functions giving promises) a few at a time: each web run is a Node start.
async function pool(jobs, width) {
  const results = new Array(jobs.length);
  let next = 0;
  await Promise.all(Array.from({ length: width }, async () => {
    while (next < jobs.length) {
      const i = next++;
      results[i] = await jobs[i]();
    }
  }));
  return results;
}

const width = Math.max(1, Math.min(4, os.availableParallelism?.() ?? os.cpus().length));

function missing() {
  for (const f of [desktopReplay, webReplay]) {
    if (!fs.existsSync(f)) return `${f} is not built`;
  }
  return null;
}

test('the web replay prints what the desktop replay prints, on every seed, level and move list', async () => {
  assert.equal(missing(), null);
  const cases = [];
  for (const seed of kSeeds) {
    for (const level of [1, 2, 3]) {
      for (const moves of kMoveLists) cases.push([String(seed), '--level', String(level), ...moves]);
    }
  }
  const results = await pool(cases.map((args) => () => Promise.all([run(desktopReplay, args), run(webReplay, args)])),
                             width);
  let differing = 0;
  results.forEach(([desktop, web], i) => {
    const args = cases[i].join(' ');
    assert.equal(desktop.status, 0, `desktop replay ${args}: ${desktop.stderr}`);
    // A game of a few hundred moves: the output is the board after each, so it cannot be empty.
    assert.match(desktop.stdout, /^board [0-4]{64}\nmove /, `desktop replay ${args}`);
    if (web.stdout !== desktop.stdout || web.stderr !== desktop.stderr || web.status !== desktop.status) {
      ++differing;
      const a = desktop.stdout.split('\n'), b = web.stdout.split('\n');
      const line = a.findIndex((l, n) => l !== b[n]);
      assert.fail(`${args}: web replay differs (status ${web.status} vs ${desktop.status}; ` +
                  `first at line ${line + 1}: desktop "${a[line]}", web "${b[line]}"; stderr ${JSON.stringify(web.stderr)})`);
    }
  });
  assert.equal(differing, 0);
  // Different seeds deal different games: a generator that ignored the seed would pass above
  // only if both builds ignored it alike. (As the C library does, seed 0 deals seed 1's board.)
  const firstBoards = new Set(results.map(([desktop]) => desktop.stdout.split('\n')[0]));
  assert.ok(firstBoards.size >= kSeeds.length - 1, `only ${firstBoards.size} different first boards`);
});

test('the web replay refuses bad arguments with the desktop replay\'s words and status', async () => {
  assert.equal(missing(), null);
  const results = await pool(kBadArguments.map((args) => () => Promise.all([run(desktopReplay, args),
                                                                          run(webReplay, args)])), width);
  results.forEach(([desktop, web], i) => {
    const args = JSON.stringify(kBadArguments[i]);
    assert.notEqual(desktop.status, 0, `desktop replay ${args} was taken`);
    assert.deepEqual({ status: web.status, stdout: web.stdout, stderr: web.stderr },
                     { status: desktop.status, stdout: desktop.stdout, stderr: desktop.stderr }, args);
  });
});
