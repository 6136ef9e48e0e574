// Debian's chromium, headless, driven by playwright-core; never a browser of playwright's own.
'use strict';

const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

// CORVALEN_CHROMIUM names the program; otherwise `chromium` on PATH.
function chromiumPath() {
  if (process.env.CORVALEN_CHROMIUM) return process.env.CORVALEN_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH (Debian: apt-get install chromium), nor named by CORVALEN_CHROMIUM');
  }
}

// A browser that talks to nothing but the pages it is sent to. Playwright gives it a fresh
// profile folder (--user-data-dir) and, as root needs, --no-sandbox.
function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: false,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}

module.exports = { launch, chromiumPath };
