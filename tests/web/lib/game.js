// The page as a player meets it, for the browser suite: the canvas's own 240 x 320 pixels
// (read with getImageData, so scaling and the screenshot path play no part), presses and
// drags at logical points by mouse or touch, waits for the picture to rest, and the console.
'use strict';

const { fromRgba, equal } = require('./image');

const kWidth = 240, kHeight = 320;

// Console lines a normal run may write; anything else fails the test that saw it.
const kExpectedConsole = [];

class Game {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (m) => this.console.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => this.console.push(`pageerror: ${e.message}`));
    page.on('crash', () => this.console.push('crash'));
    // The console says only that something was not found; this says what.
    page.on('response', (r) => { if (r.status() >= 400) this.console.push(`http ${r.status()}: ${r.url()}`); });
  }

  // Opens the page and waits for its first frame.
  async open(url) {
    await this.page.goto(url);
    await this.ready();
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  async ready() {
    await this.page.waitForFunction(() => window.corvalen && window.corvalen.ready, null, { timeout: 30000 });
    await this.page.evaluate(() => window.corvalen.ready);
    await this.page.waitForFunction(() => window.corvalen.frames > 0, null, { timeout: 30000 });
  }

  frames() { return this.page.evaluate(() => window.corvalen.frames); }

  // The canvas's pixels as 0xAARRGGBB, by getImageData on a copy: a canvas of the suite's
  // own that is made for reading back, so that the page's canvas stays as the page made it
  // (and the browser warns of no readbacks from it). A copy at the same size is exact.
  // `selector` picks another of the page's canvases (a window over the main one).
  async pixels(selector = '#screen') {
    const { width, height, data } = await this.page.evaluate((selector) => {
      const canvas = document.querySelector(selector);
      const copy = (window.__suiteCopy ??= document.createElement('canvas'));
      copy.width = canvas.width;
      copy.height = canvas.height;
      const context = copy.getContext('2d', { willReadFrequently: true });
      context.drawImage(canvas, 0, 0);
      const bytes = context.getImageData(0, 0, copy.width, copy.height).data;
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return { width: canvas.width, height: canvas.height, data: btoa(binary) };
    }, selector);
    return fromRgba(width, height, Buffer.from(data, 'base64'));
  }

  // Where a logical point's pixel centre lies in the page's CSS pixels.
  async toPage({ x, y }) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    return { x: r.left + ((x + 0.5) * r.width) / kWidth, y: r.top + ((y + 0.5) * r.height) / kHeight };
  }

  async press(spot) {
    const p = await this.toPage(spot);
    await this.page.mouse.move(p.x, p.y);
    await sleep(20);
    await this.page.mouse.down();
  }

  async release() { await this.page.mouse.up(); }

  async click(spot) {
    await this.press(spot);
    await sleep(60);
    await this.release();
    await sleep(60);
  }

  // Press on `from`, move through the points between in small steps, release on `to`.
  async drag(from, to) {
    await this.press(from);
    const steps = 8;
    for (let i = 1; i <= steps; ++i) {
      await sleep(20);
      const p = await this.toPage({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
      await this.page.mouse.move(p.x, p.y);
    }
    await sleep(60);
    await this.release();
  }

  // A finger's tap (a context made with hasTouch).
  async tap(spot) {
    const p = await this.toPage(spot);
    await this.page.touchscreen.tap(p.x, p.y);
    await sleep(60);
  }

  // A finger's drag, through the browser's own touch events (playwright has only the tap).
  async touchDrag(from, to) {
    const cdp = await this.page.context().newCDPSession(this.page);
    const point = async (spot) => { const p = await this.toPage(spot); return [{ x: p.x, y: p.y }]; };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await point(from) });
    const steps = 8;
    for (let i = 1; i <= steps; ++i) {
      await sleep(20);
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: await point({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps }),
      });
    }
    await sleep(60);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }

  // The picture once it has not changed for `still` ms outside `ignore` (logical areas).
  async waitStill(still = 600, ignore = [], limit = 20000) {
    const deadline = Date.now() + limit;
    let last = await this.pixels();
    let since = Date.now();
    while (Date.now() < deadline) {
      await sleep(50);
      const now = await this.pixels();
      if (!sameOutside(now, last, ignore)) {
        last = now;
        since = Date.now();
      } else if (Date.now() - since >= still) {
        return now;
      }
    }
    return last;
  }

  // The lines written to the console that no normal run writes.
  unexpectedConsole() {
    return this.console.filter((line) => !kExpectedConsole.some((re) => re.test(line)));
  }
}

function sameOutside(a, b, ignore) {
  if (ignore.length === 0) return equal(a, b);
  if (a.width !== b.width || a.height !== b.height) return false;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (ignore.some((r) => x >= r.left && x < r.right && y >= r.top && y < r.bottom)) continue;
      const i = y * a.width + x;
      if (((a.pixels[i] ^ b.pixels[i]) & 0xffffff) !== 0) return false;
    }
  }
  return true;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

module.exports = { Game, sleep, sameOutside, kExpectedConsole };
