// Where the suite finds the source tree and the two builds. CORVALEN_BUILD_DIR (the desktop
// build, as scripts/setup.sh exports it) and CORVALEN_WEB_BUILD_DIR override the defaults.
'use strict';

const path = require('node:path');

const sourceDir = path.resolve(__dirname, '..', '..', '..');
const desktopBuildDir = path.resolve(process.env.CORVALEN_BUILD_DIR || path.join(sourceDir, 'build'));
const webBuildDir = path.resolve(process.env.CORVALEN_WEB_BUILD_DIR || path.join(sourceDir, 'build-web'));

module.exports = { sourceDir, desktopBuildDir, webBuildDir };
