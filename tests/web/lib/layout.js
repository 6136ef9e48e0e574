// Points and areas of the 240 x 320 logical screen that the suite presses and looks at,
// the same as the real-window suite's (tests/e2e).
'use strict';

module.exports = {
  board: { left: 16, top: 28, right: 224, bottom: 236 },
  timeBar: { left: 33, top: 10, right: 189, bottom: 19 },
  scoreBox: { left: 15, top: 260, right: 77, bottom: 283 },
  // The four tabs along the bottom edge, at their centres.
  gameTab: { x: 27, y: 307 }, levelTab: { x: 82, y: 307 }, highscoreTab: { x: 147, y: 307 }, helpTab: { x: 212, y: 307 },
  cornerPause: { x: 219, y: 15 },
  // Menu items.
  newGame: { x: 52, y: 110 }, pause: { x: 55, y: 160 }, sound: { x: 76, y: 211 }, exit: { x: 51, y: 264 },
  level1: { x: 83, y: 208 }, level2: { x: 83, y: 235 }, level3: { x: 83, y: 262 },
  highscores1: { x: 148, y: 208 }, highscores2: { x: 148, y: 235 }, highscores3: { x: 148, y: 262 },
  about: { x: 187, y: 131 }, helpIndex: { x: 202, y: 205 },
  aboutClose: { x: 222, y: 247 }, highscoresClose: { x: 222, y: 294 },
  // The picture under the words Game Over that says why.
  gameOverReason: { x: 30, y: 185 },
  // A name on the high score screen's rows: x 48 on, 20 pixels of the font high.
  nameRow: (row) => ({ left: 48, top: 50 + 23 * row, right: 150, bottom: 50 + 23 * row + 20 }),
};
