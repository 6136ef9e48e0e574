// Where the page's time to its first frame goes, from a trace of chromium's renderer: the
// document's parse and scripts, the WebAssembly's download, compile and instantiation, the
// game's start and its first putImageData, each from navigation start, and the game's own
// functions that ran before the first frame (sampled by V8's profiler). Medians of RUNS
// loads, each in a fresh browser context like the figures' (nothing cached).
//
//     node trace.js [RUNS] [URL]    (the page in build-web/ unless URL names one)
//
// Set CORVALEN_TRACE_OUT=FILE.json to keep the last run's raw trace (for chrome://tracing),
// CORVALEN_TRACE_PROFILE=0 to leave the profiler off (its code logging slows the WebAssembly's
// lazy compilation, so the phases are truer without it).
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launch } = require('./lib/browser');
const { serve } = require('./lib/server');
const { pageDir } = require('./lib/page');

const runs = Number(process.argv[2] || 9);
const given = process.argv[3];
const profiling = process.env.CORVALEN_TRACE_PROFILE !== '0';

const categories = [
  'devtools.timeline', 'blink.user_timing', 'loading', 'v8', 'v8.wasm', 'v8.execute', 'blink',
  'disabled-by-default-devtools.timeline', 'disabled-by-default-v8.compile',
  'disabled-by-default-v8.wasm.detailed',
];

// Before any script of the page: the first putImageData's time, marked on the trace too.
function probe() {
  const p = (window.__probe = { firstPut: null });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    if (p.firstPut === null) {
      p.firstPut = performance.now();
      performance.mark('corvalen-first-put');
    }
    return result;
  };
}

const median = (values) => {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function traceOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
  await context.addInitScript(probe);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (m) => events.push(...m.value));
  const finished = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  if (profiling) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  }
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: categories }, transferMode: 'ReportEvents' });
  if (profiling) await cdp.send('Profiler.start');
  await page.goto(url);
  await page.waitForFunction(() => window.__probe.firstPut !== null, null, { timeout: 30000 });
  const firstPut = await page.evaluate(() => window.__probe.firstPut);
  const profile = profiling ? (await cdp.send('Profiler.stop')).profile : { nodes: [], samples: [], timeDeltas: [], startTime: 0 };
  await cdp.send('Tracing.end');
  await finished;
  await context.close();
  return { events, profile, firstPut };
}

// The phases of one load, in ms from navigation start.
function phases({ events, profile, firstPut }) {
  const nav = events.find((e) => e.name === 'navigationStart' && e.args && e.args.data && e.args.data.isLoadingMainFrame);
  const mark = events.find((e) => e.name === 'corvalen-first-put');
  if (!nav || !mark) return null;
  const pid = mark.pid, tid = mark.tid;
  const t0 = nav.ts;
  const ms = (ts) => (ts - t0) / 1000;
  const main = events.filter((e) => e.pid === pid && e.tid === tid && e.ts >= t0 && e.ts <= mark.ts);
  const all = events.filter((e) => e.pid === pid && e.ts >= t0 && e.ts <= mark.ts + 1000);
  const out = { firstPut, markAt: ms(mark.ts) };
  const first = (list, name, end = false) => {
    const e = list.find((x) => x.name === name && (x.ph === 'X' || x.ph === 'B'));
    if (!e) return [NaN, NaN];
    return [ms(e.ts), e.dur !== undefined ? ms(e.ts + e.dur) : NaN];
  };
  // Durations on the renderer's main thread by event name (complete events only, top-level
  // ones counted once).
  const byName = new Map();
  for (const e of main) {
    if (e.ph !== 'X' || e.dur === undefined) continue;
    byName.set(e.name, (byName.get(e.name) || 0) + e.dur / 1000);
  }
  out.byName = byName;
  // Where the WebAssembly was compiled: every event whose name speaks of wasm, on any thread.
  out.wasm = all.filter((e) => /wasm/i.test(e.name) && (e.ph === 'X' || e.ph === 'B' || e.ph === 'E' || e.ph === 'I' || e.ph === 'n' || e.ph === 'b' || e.ph === 'e'))
    .map((e) => ({ name: e.name, ph: e.ph, at: ms(e.ts), dur: e.dur !== undefined ? e.dur / 1000 : undefined, tid: e.tid, main: e.tid === tid }));
  out.resources = all.filter((e) => e.name === 'ResourceSendRequest' || e.name === 'ResourceReceiveResponse' || e.name === 'ResourceFinish')
    .map((e) => ({ name: e.name, at: ms(e.ts), url: e.args && e.args.data && (e.args.data.url || e.args.data.requestId) }));
  out.parse = main.filter((e) => e.name === 'ParseHTML' && e.ph === 'X').map((e) => [ms(e.ts), ms(e.ts + e.dur)]);
  out.scripts = main.filter((e) => (e.name === 'EvaluateScript' || e.name === 'v8.compile' || e.name === 'FunctionCall' ||
                                    e.name === 'v8.callFunction' || e.name === 'RunMicrotasks' || e.name === 'TimerFire' ||
                                    e.name === 'FireAnimationFrame' || e.name === 'EventDispatch') && e.ph === 'X' && e.dur > 200)
    .map((e) => ({ name: e.name, at: ms(e.ts), dur: e.dur / 1000,
                   detail: e.args && e.args.data && (e.args.data.url || e.args.data.functionName || e.args.data.type || '') }));
  // The profile's samples before the first put, by function (self time).
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map(), total = new Map();
  const parentOf = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parentOf.set(c, n.id);
  const keyOf = (n) => `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url ? path.basename(n.callFrame.url) : ''}`.trim();
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; ++i) {
    t += profile.timeDeltas[i];
    if (t < t0 || t > mark.ts) continue;
    const n = nodes.get(profile.samples[i]);
    const f = n.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url ? path.basename(f.url) : ''}`.trim();
    const d = (profile.timeDeltas[i + 1] || 0) / 1000;
    self.set(key, (self.get(key) || 0) + d);
    const seenKeys = new Set();
    for (let id = n.id; id !== undefined; id = parentOf.get(id)) {
      const k = keyOf(nodes.get(id));
      if (seenKeys.has(k)) continue;
      seenKeys.add(k);
      total.set(k, (total.get(k) || 0) + d);
    }
  }
  out.total = total;
  out.self = self;
  // Milestones, ms from navigation start.
  const at = (name, list = all) => { const e = list.find((x) => x.name === name); return e ? ms(e.ts) : NaN; };
  const end = (name, list = all) => { const e = list.find((x) => x.name === name && x.dur !== undefined); return e ? ms(e.ts + e.dur) : NaN; };
  const wasmUrl = (e) => e.args && e.args.data && /\.wasm$/.test(e.args.data.url || '');
  const wasmSend = all.find((e) => e.name === 'ResourceSendRequest' && wasmUrl(e));
  const wasmId = wasmSend && wasmSend.args.data.requestId;
  const ofWasm = (name) => { const e = all.find((x) => x.name === name && x.args && x.args.data && x.args.data.requestId === wasmId); return e ? ms(e.ts) : NaN; };
  const lazy = main.filter((e) => e.name === 'wasm.CompileLazy' && e.dur !== undefined);
  out.milestones = {
    'document asked for': at('ResourceSendRequest'),
    'document parse starts': out.parse.length ? out.parse.find((x) => x[1] - x[0] > 0.5)?.[0] ?? out.parse[0][0] : NaN,
    'WebAssembly asked for': wasmSend ? ms(wasmSend.ts) : NaN,
    'document parse ends': out.parse.length ? Math.max(...out.parse.map((x) => x[1])) : NaN,
    'WebAssembly response seen': ofWasm('ResourceReceiveResponse'),
    'WebAssembly last byte seen': ofWasm('ResourceFinish'),
    'compiled': at('wasm.OnCompilationSucceeded'),
    'instantiated': end('wasm.SyncInstantiate'),
    'first putImageData': out.markAt,
  };
  out.lazyCount = lazy.length;
  out.lazyMs = lazy.reduce((a, e) => a + e.dur / 1000, 0);
  out.mainBusy = main.filter((e) => e.name === 'RunTask' && e.dur !== undefined).reduce((a, e) => a + e.dur / 1000, 0);
  return out;
}

async function main() {
  const server = await serve({ '/': pageDir(), '/bare/': path.join(__dirname, 'bare') });
  const url = given ? given.replace('SERVER/', server.url) : server.url;
  const browser = await launch();
  const results = [];
  let last = null;
  for (let i = 0; i < runs; ++i) {
    last = await traceOnce(browser, url);
    const p = phases(last);
    if (p) results.push(p);
  }
  await browser.close();
  await server.close();
  if (process.env.CORVALEN_TRACE_OUT) fs.writeFileSync(process.env.CORVALEN_TRACE_OUT, JSON.stringify({ traceEvents: last.events }));

  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`${results.length} loads of ${url}; load average ${load}`);
  console.log(`first put (performance.now): median ${median(results.map((r) => r.firstPut)).toFixed(1)} ms`);
  console.log('\nmilestones (median ms from navigation start):');
  for (const k of Object.keys(results[0].milestones)) console.log(`  ${median(results.map((r) => r.milestones[k])).toFixed(1).padStart(7)}  ${k}`);
  console.log(`  lazily compiled before the first put: ${median(results.map((r) => r.lazyCount))} functions, ${median(results.map((r) => r.lazyMs)).toFixed(1)} ms`);
  console.log(`  main thread busy (RunTask) from navigation to the first put: ${median(results.map((r) => r.mainBusy)).toFixed(1)} ms`);
  // Main-thread time by event name, medians.
  const names = new Set(results.flatMap((r) => [...r.byName.keys()]));
  const rows = [...names].map((n) => [n, median(results.map((r) => r.byName.get(n) || 0))]).filter((r) => r[1] >= 0.3)
    .sort((a, b) => b[1] - a[1]);
  console.log('\nmain-thread time by event (median ms, nested events counted in each):');
  for (const [n, v] of rows.slice(0, 40)) console.log(`  ${v.toFixed(1).padStart(7)}  ${n}`);
  // The last run's timeline.
  const r = results[results.length - 1];
  console.log('\nlast run, ms from navigation start:');
  for (const x of r.resources) console.log(`  ${x.at.toFixed(1).padStart(7)}  ${x.name} ${x.url || ''}`);
  for (const [a, b] of r.parse) console.log(`  ${a.toFixed(1).padStart(7)}  ParseHTML until ${b.toFixed(1)}`);
  for (const x of r.scripts) console.log(`  ${x.at.toFixed(1).padStart(7)}  ${x.name} ${x.dur.toFixed(1)} ms ${x.detail || ''}`);
  const seen = new Map();
  for (const x of r.wasm) {
    const k = `${x.name}/${x.main ? 'main' : 'other'}`;
    const s = seen.get(k) || { n: 0, first: x.at, last: x.at, dur: 0 };
    s.n += 1; s.last = x.at; s.dur += x.dur || 0;
    seen.set(k, s);
  }
  for (const [k, s] of seen) console.log(`  ${s.first.toFixed(1).padStart(7)}  ${k} x${s.n} until ${s.last.toFixed(1)}, ${s.dur.toFixed(1)} ms in all`);
  console.log(`  ${r.markAt.toFixed(1).padStart(7)}  first putImageData`);
  // Self time by function before the first put, medians over the runs.
  const fns = new Set(results.flatMap((x) => [...x.self.keys()]));
  const frows = [...fns].map((n) => [n, median(results.map((x) => x.self.get(n) || 0))]).filter((x) => x[1] >= 0.1)
    .sort((a, b) => b[1] - a[1]);
  console.log('\nsampled self time before the first put (median ms):');
  for (const [n, v] of frows.slice(0, 40)) console.log(`  ${v.toFixed(2).padStart(7)}  ${n.slice(0, 160)}`);
  const tot = new Set(results.flatMap((x) => [...x.total.keys()]));
  const trows = [...tot].map((n) => [n, median(results.map((x) => x.total.get(n) || 0))]).filter((x) => x[1] >= 0.2)
    .sort((a, b) => b[1] - a[1]);
  console.log('\nsampled total time (self and callees) before the first put (median ms):');
  for (const [n, v] of trows.slice(0, 60)) console.log(`  ${v.toFixed(2).padStart(7)}  ${n.slice(0, 160)}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
