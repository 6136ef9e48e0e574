// The folder the web build leaves the page in (index.html, its script, the WebAssembly and
// the help document beside them); CORVALEN_WEB_PAGE_DIR overrides it.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { webBuildDir } = require('./paths');

function pageDir() {
  const dir = process.env.CORVALEN_WEB_PAGE_DIR || path.join(webBuildDir, 'web');
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    throw new Error(`no page in ${dir} (build it with scripts/web.sh, or name the folder in CORVALEN_WEB_PAGE_DIR)`);
  }
  return dir;
}

module.exports = { pageDir };
