// The web page's figures, measured in Debian's headless chromium and written as the web
// section of bench/RESULTS.md (scripts/web-figures.sh runs this):
//   - the bytes the page transfers (each file it asks for, raw and gzip -9);
//   - navigation to the first frame (the first putImageData), the page against a bare page
//     that puts one 240 x 320 picture into a canvas, alternating, medians;
//   - idle: frames put, animation-frame and timer callbacks, the renderer's main-thread task
//     time and the CPU of all of chromium's processes over a stretch with nothing moving,
//     beside the bare page idle in the same browser;
//   - animating: the same while swaps found by the game's rules play one after the other.
//
//     node figures.js OUT.md [RUNS] [SECONDS]
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, chromiumPath } = require('./lib/browser');
const { serve } = require('./lib/server');
const { Game, sleep } = require('./lib/game');
const { readBoard, readable, swapsFor, cellCentre } = require('./lib/board');
const { sourceDir, webBuildDir } = require('./lib/paths');
const { pageDir } = require('./lib/page');

const out = path.resolve(process.argv[2] || path.join(sourceDir, 'bench', 'RESULTS.md'));
const runs = Number(process.argv[3] || 15);
const seconds = Number(process.argv[4] || 10);

// Set before any script of the page runs: the time of the first putImageData from the start
// of navigation, and counts of the callbacks the page's timers and animation frames run.
function probe() {
  const p = (window.__probe = { firstPut: null, puts: 0, raf: 0, timeout: 0, interval: 0 });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    if (p.firstPut === null) p.firstPut = performance.now();
    ++p.puts;
    return result;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => { ++p.raf; cb(t); });
  for (const [name, key] of [['setTimeout', 'timeout'], ['setInterval', 'interval']]) {
    const original = window[name].bind(window);
    window[name] = (cb, ...rest) =>
      original(typeof cb === 'function' ? (...a) => { ++p[key]; return cb(...a); } : cb, ...rest);
  }
}

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (v, digits = 1) => v.toFixed(digits);

// CPU time (user + system, in seconds) of every process descended from this one: chromium's.
function chromiumCpuSeconds() {
  const tick = 100;  // USER_HZ on Linux
  const parent = new Map(), cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / tick);
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = parent.get(pid); p; p = parent.get(p)) {
      if (p === process.pid) { total += seconds; break; }
    }
  }
  return total;
}

async function firstFrame(browser, url) {
  const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
  await context.addInitScript(probe);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__probe.firstPut !== null, null, { timeout: 30000 });
  // Where the time went: the WebAssembly's last byte, and the document's own parse.
  const times = await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
    const nav = performance.getEntriesByType('navigation')[0];
    return { firstPut: window.__probe.firstPut, wasmEnd: wasm ? wasm.responseEnd : null,
             contentLoaded: nav ? nav.domContentLoadedEventEnd : null };
  });
  await context.close();
  return times;
}

// Counters over `seconds` of what `during` does (nothing: idle).
async function stretch(page, seconds, during = async (until) => { await sleep(until - Date.now()); }) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const counters = () => page.evaluate(() => ({ ...window.__probe, frames: window.corvalen ? window.corvalen.frames : 0 }));
  const m0 = await metrics(), c0 = await counters(), cpu0 = chromiumCpuSeconds(), t0 = Date.now();
  const moves = await during(t0 + seconds * 1000);
  const m1 = await metrics(), c1 = await counters(), cpu1 = chromiumCpuSeconds(), t1 = Date.now();
  await cdp.detach();
  const s = (t1 - t0) / 1000;
  return {
    seconds: s,
    moves,
    frames: c1.frames - c0.frames,
    puts: c1.puts - c0.puts,
    raf: c1.raf - c0.raf,
    timers: c1.timeout - c0.timeout + c1.interval - c0.interval,
    taskMsPerS: ((m1.TaskDuration - m0.TaskDuration) * 1000) / s,
    scriptMsPerS: ((m1.ScriptDuration - m0.ScriptDuration) * 1000) / s,
    cpuPercent: ((cpu1 - cpu0) / s) * 100,
  };
}

// Plays swaps the game's rules find until `until`: each once the page has put no frame for
// 300 ms, read with one getImageData.
async function playSwaps(game, until) {
  let moves = 0;
  while (Date.now() < until) {
    let frames = await game.frames(), since = Date.now();
    while (Date.now() - since < 300 && Date.now() < until) {
      await sleep(30);
      const now = await game.frames();
      if (now !== frames) { frames = now; since = Date.now(); }
    }
    if (Date.now() >= until) break;
    const kinds = readBoard(await game.pixels());
    const move = readable(kinds) ? swapsFor(kinds).move : null;
    if (!move) {  // the game's end (no move left): a new game
      await game.click({ x: 27, y: 307 });
      await sleep(200);
      await game.click({ x: 52, y: 110 });
      continue;
    }
    await game.drag(cellCentre(move[0]), cellCentre(move[1]));
    ++moves;
  }
  return moves;
}

function gzipSize(file) {
  return Number(execFileSync('sh', ['-c', 'gzip -9 -c "$1" | wc -c', 'sh', file], { encoding: 'utf8' }).trim());
}

async function main() {
  const started = Date.now();
  const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  const loadBefore = load();
  const server = await serve({ '/': pageDir(), '/bare/': path.join(__dirname, 'bare') });
  const browser = await launch();
  const version = browser.version();
  const game = server.url, bare = `${server.url}bare/`;

  // What one load of the page asks for, until it rests.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    server.requests.length = 0;
    const g = new Game(page);
    await g.open(game);
    await g.waitStill(1000);
    await context.close();
  }
  // Files answered (a browser's own favicon request finds none), each once.
  const files = [...new Map(server.requests.filter((r) => r.file && !r.path.startsWith('/bare/'))
                                           .map((r) => [r.file, r.path])).entries()]
    .map(([file, name]) => ({ name, raw: fs.statSync(file).size, gzip: gzipSize(file) }));

  // First frame, alternating which page goes first.
  const gameTimes = [], bareTimes = [];
  for (let i = 0; i < runs; ++i) {
    if (i % 2 === 0) {
      gameTimes.push(await firstFrame(browser, game));
      bareTimes.push(await firstFrame(browser, bare));
    } else {
      bareTimes.push(await firstFrame(browser, bare));
      gameTimes.push(await firstFrame(browser, game));
    }
  }

  // Idle, the bare page then the game page, each alone in the browser.
  const idle = {};
  for (const [name, url] of [['bare', bare], ['game', game], ['level2', game]]) {
    const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
    await context.addInitScript(probe);
    const page = await context.newPage();
    const g = new Game(page);
    if (name === 'bare') {
      await page.goto(url);
    } else {
      await g.open(url);
    }
    if (name === 'level2') {  // Level > 2: a timed game, whose bar drains every 1.5 s
      await g.waitStill();
      await g.click({ x: 82, y: 307 });
      await g.waitStill();
      await g.click({ x: 83, y: 235 });
    }
    await sleep(2000);
    idle[name] = await stretch(page, seconds);
    await context.close();
  }
  // Animating: swap after swap on level 1.
  let animating;
  {
    const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
    await context.addInitScript(probe);
    const page = await context.newPage();
    const g = new Game(page);
    await g.open(game);
    await g.waitStill(600);
    animating = await stretch(page, seconds, (until) => playSwaps(g, until));
    await context.close();
  }
  await browser.close();
  await server.close();

  const gameMedian = median(gameTimes.map((t) => t.firstPut)), bareMedian = median(bareTimes.map((t) => t.firstPut));
  const wasmMedian = median(gameTimes.map((t) => t.wasmEnd ?? NaN));
  const loadedMedian = median(gameTimes.map((t) => t.contentLoaded ?? NaN));
  const range = (times) => `${fmt(Math.min(...times.map((t) => t.firstPut)))} ms | ${fmt(Math.max(...times.map((t) => t.firstPut)))} ms`;
  const totalRaw = files.reduce((a, f) => a + f.raw, 0), totalGzip = files.reduce((a, f) => a + f.gzip, 0);
  const commit = execFileSync('git', ['-C', sourceDir, 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).trim();
  const changed = execFileSync('git', ['-C', sourceDir, 'status', '--porcelain', '--untracked-files=no'], { encoding: 'utf8' })
    .split('\n').filter(Boolean).length;
  const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
  const row = (label, r) => `| ${label} | ${fmt(r.seconds)} s | ${r.moves ?? '-'} | ${r.frames} | ${r.puts} | ${r.raf} | ${r.timers} | ` +
    `${fmt(r.taskMsPerS, 2)} | ${fmt(r.scriptMsPerS, 2)} | ${fmt(r.cpuPercent)} % |`;
  const section = [
    '## Web page',
    '',
    `Written by \`scripts/web-figures.sh\` on ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC in ` +
      `${Math.round((Date.now() - started) / 1000)} s, from commit ${commit} (${changed} tracked files changed beside it), ` +
      `the page as built in \`${path.relative(sourceDir, webBuildDir)}/\`; ${chromiumPath()} ${version} headless ` +
      `(--disable-gpu), driven by playwright-core over CDP, served from 127.0.0.1 without compression or caching. ` +
      `${os.cpus().length} logical CPUs; load average before ${loadBefore}, after ${load()}.`,
    '',
    '| file the page asks for | raw | gzip -9 |',
    '|---|---|---|',
    ...files.map((f) => `| \`${f.name}\` | ${f.raw} B (${kb(f.raw)}) | ${f.gzip} B (${kb(f.gzip)}) |`),
    `| **all** | **${kb(totalRaw)}** | **${kb(totalGzip)}** (goal: at most 1024 KiB) |`,
    '',
    `Navigation to the first frame (the page's first \`putImageData\`, from \`performance.timeOrigin\`), ${runs} runs ` +
      'each, alternating which goes first, each in a fresh browser context (nothing cached):',
    '',
    '| page | median | min | max | ratio |',
    '|---|---|---|---|---|',
    `| the game | ${fmt(gameMedian)} ms | ${range(gameTimes)} | ${fmt(gameMedian / bareMedian, 2)} (goal: at most 2) |`,
    `| bare page, one 240 x 320 \`putImageData\` (\`tests/web/bare/\`) | ${fmt(bareMedian)} ms | ${range(bareTimes)} | 1 |`,
    '',
    `Of the game's time (medians): its document parsed (\`DOMContentLoaded\` done) at ${fmt(loadedMedian)} ms, the ` +
      `WebAssembly's last byte in at ${fmt(wasmMedian)} ms; compiling and starting the game and its first frame ` +
      'take the rest.',
    '',
    `Idle and animating, ${seconds} s each: frames the page counts (\`window.corvalen.frames\`), \`putImageData\` calls, ` +
      'animation-frame and timer callbacks run (counted by wrappers set before the page\'s scripts), the renderer ' +
      'main thread\'s task and script time (CDP `Performance.getMetrics`), and the CPU of all of chromium\'s ' +
      'processes (browser, renderer, GPU and utility processes, from /proc) in % of one core. Animating plays the ' +
      'swaps the game\'s rules find on level 1, one each time the page has put no frame for 300 ms; the driver reads ' +
      'the canvas once per swap (one `getImageData`) and sends about ten mouse events.',
    '',
    '| | length | swaps | frames | puts | rAF callbacks | timer callbacks | task ms/s | script ms/s | chromium CPU |',
    '|---|---|---|---|---|---|---|---|---|---|',
    row('bare page, idle (floor)', idle.bare),
    row('the game, idle on level 1', idle.game),
    row('the game, on level 2 without a move (the bar drains)', idle.level2),
    row('the game, animating', animating),
    '',
  ].join('\n');

  let text = fs.existsSync(out) ? fs.readFileSync(out, 'utf8') : '# Figures\n\n';
  const start = text.indexOf('\n## Web page\n');
  if (start >= 0) {
    const next = text.indexOf('\n## ', start + 1);
    text = text.slice(0, start + 1) + section + (next >= 0 ? text.slice(next) : '');
  } else {
    text = text.replace(/\n*$/, '\n\n') + section;
  }
  fs.writeFileSync(out, text);
  process.stdout.write(section);
}

main().catch((e) => { console.error(e); process.exit(1); });
