// The web page played in Debian's headless chromium, as a player plays it: the start screen
// and the menus against the real-window suite's goldens (read from the canvas's own pixels,
// at scale 1), swaps by presses, drags and taps, a level 3 game to its end with a name typed
// into the page's text field and found again after a reload, and a console that stays quiet.
'use strict';

const { before, after, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PNG } = require('pngjs');
const { launch } = require('./lib/browser');
const { serve } = require('./lib/server');
const { Game, sleep } = require('./lib/game');
const { loadPng, shrink, blocksUniform, mismatches, equal, crop, at, savePng, underBox, kUnderBox } = require('./lib/image');
const { readBoard, readable, unreadable, swapsFor, cellCentre } = require('./lib/board');
const { sourceDir } = require('./lib/paths');
const { pageDir } = require('./lib/page');
const L = require('./lib/layout');

const goldenDir = path.join(sourceDir, 'tests', 'e2e', 'data');
// Where a failing comparison leaves the picture it saw.
const failedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-web-'));

let server, browser;

before(async () => {
  server = await serve({ '/': pageDir() });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The real-window goldens are of the window at scale 2, in whole blocks: one pixel of each
// is the same rule at scale 1.
function golden(name) {
  const picture = loadPng(path.join(goldenDir, `${name}.png`));
  assert.ok(blocksUniform(picture, 2), `${name}.png is not in 2 x 2 blocks`);
  return shrink(picture, 2);
}

function expectGolden(name, shot, reference = shot) {
  const { count, first } = mismatches(golden(name), shot, reference);
  if (count !== 0) {
    const saved = path.join(failedDir, `${name}-actual.png`);
    savePng(shot, saved);
    assert.fail(`${name}: ${count} pixels differ from the golden, first at ${first}; the canvas is in ${saved}`);
  }
}

// A fresh browser context (its own storage) with the page open at its first frame; the
// console must hold only the expected lines when `body` is done. `prepare` gets the context
// before the page opens (to route its requests).
async function withPage(body, options = {}, initScript = null, prepare = null) {
  const context = await browser.newContext({ viewport: { width: 480, height: 720 }, ...options });
  if (initScript) await context.addInitScript(initScript);
  if (prepare) await prepare(context);
  try {
    const page = await context.newPage();
    const game = new Game(page);
    await game.open(server.url);
    await body(game, context);
    assert.deepEqual(game.unexpectedConsole(), [], 'unexpected console lines');
  } finally {
    await context.close();
  }
}

// The board at rest, every cell read.
async function readyBoard(game) {
  const shot = await game.waitStill();
  const kinds = readBoard(shot);
  assert.ok(readable(kinds), `cells not read: ${unreadable(kinds).join(' ')}`);
  return { shot, kinds };
}

// A swap that stood: shapes cleared, points scored, nothing left selected.
async function expectSwapStood(game, before) {
  const after = await game.waitStill(800);
  const kinds = readBoard(after);
  assert.ok(readable(kinds), `a cell is still selected or moving: ${unreadable(kinds).join(' ')}`);
  assert.notDeepEqual(kinds, before.kinds, 'the board did not change');
  assert.ok(!equal(crop(after, L.scoreBox), crop(before.shot, L.scoreBox)), 'the score still shows 0');
}

// Whether a picture of res/png, keyed by white, stands at `spot`.
function shows(picture, screen, spot) {
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const p = at(picture, x, y) & 0xffffff;
      if (p !== 0xffffff && p !== (at(screen, spot.x + x, spot.y + y) & 0xffffff)) return false;
    }
  }
  return true;
}
const timeUpPicture = loadPng(path.join(sourceDir, 'res', 'png', '191_time_is_up.png'));
const noMovesPicture = loadPng(path.join(sourceDir, 'res', 'png', '287_no_more_moves.png'));

describe('the start screen', () => {
  test('at scale 1 the canvas holds the desktop\'s start screen pixel for pixel, around a full board', async () => {
    await withPage(async (game) => {
      const shot = await game.waitStill();
      assert.equal(shot.width, 240);
      assert.equal(shot.height, 320);
      assert.equal(await game.page.evaluate(() => window.corvalen.scale), 1);
      const kinds = readBoard(shot);
      assert.ok(readable(kinds), `cells not read: ${unreadable(kinds).join(' ')}`);
      expectGolden('start_screen', shot);
    }, { viewport: { width: 300, height: 400 } });
  });

  test('two loads deal two different boards (the seed comes from the browser)', async () => {
    const boards = [];
    for (let i = 0; i < 2; ++i) {
      await withPage(async (game) => { boards.push(readBoard(await game.waitStill()).join('')); });
    }
    assert.notEqual(boards[0], boards[1]);
  });
});

// What the viewport shows in device pixels, against the canvas's own pixels scaled by whole
// blocks: every device pixel of the picture's area, exactly (no blur, no uneven rows).
async function expectUnblurred(game, scale, dpr) {
  const shot = await game.waitStill();
  const rect = await game.page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top };
  });
  const png = PNG.sync.read(await game.page.screenshot({ scale: 'device' }));
  const left = Math.round(rect.left * dpr), top = Math.round(rect.top * dpr);
  let wrong = 0, first = '';
  const rows = new Set();
  for (let y = 0; y < 320 * scale; ++y) {
    for (let x = 0; x < 240 * scale; ++x) {
      const i = ((top + y) * png.width + left + x) * 4;
      const v = at(shot, Math.floor(x / scale), Math.floor(y / scale));
      if (png.data[i] !== ((v >>> 16) & 0xff) || png.data[i + 1] !== ((v >>> 8) & 0xff) || png.data[i + 2] !== (v & 0xff)) {
        if (wrong++ === 0) first = `${x},${y}`;
        rows.add(y);
      }
    }
  }
  assert.equal(wrong, 0, `${wrong} device pixels in ${rows.size} of ${320 * scale} rows are not their picture ` +
                         `pixel's colour, first at ${first} from the picture's corner (${left},${top})`);
}

describe('presentation', () => {
  // The largest whole scale at which 240 x 320 device pixels fit the viewport's device pixels.
  const cases = [
    { width: 240, height: 320, dpr: 1, scale: 1 },
    { width: 479, height: 900, dpr: 1, scale: 1 },
    { width: 480, height: 640, dpr: 1, scale: 2 },
    { width: 1024, height: 768, dpr: 1, scale: 2 },
    { width: 1280, height: 1024, dpr: 1, scale: 3 },
    { width: 800, height: 600, dpr: 2, scale: 3 },
    { width: 390, height: 844, dpr: 3, scale: 4 },
    { width: 360, height: 640, dpr: 1.5, scale: 2 },
  ];
  for (const c of cases) {
    test(`a ${c.width} x ${c.height} viewport at pixel ratio ${c.dpr} shows the picture at scale ${c.scale}, centred and unblurred`, async () => {
      await withPage(async (game) => {
        const seen = await game.page.evaluate(() => {
          const canvas = document.getElementById('screen');
          const r = canvas.getBoundingClientRect();
          return { scale: window.corvalen.scale, left: r.left, top: r.top, width: r.width, height: r.height,
                   canvasWidth: canvas.width, canvasHeight: canvas.height,
                   viewWidth: document.documentElement.clientWidth, viewHeight: document.documentElement.clientHeight };
        });
        assert.equal(seen.scale, c.scale);
        assert.equal(seen.canvasWidth, 240);
        assert.equal(seen.canvasHeight, 320);
        assert.ok(Math.abs(seen.width * c.dpr - 240 * c.scale) < 0.1, `CSS width ${seen.width}`);
        assert.ok(Math.abs(seen.height * c.dpr - 320 * c.scale) < 0.1, `CSS height ${seen.height}`);
        assert.ok(Math.abs(seen.left - (seen.viewWidth - seen.width) / 2) <= 1, `left ${seen.left} in ${seen.viewWidth}`);
        assert.ok(Math.abs(seen.top - (seen.viewHeight - seen.height) / 2) <= 1, `top ${seen.top} in ${seen.viewHeight}`);
        await expectUnblurred(game, c.scale, c.dpr);
      }, { viewport: { width: c.width, height: c.height }, deviceScaleFactor: c.dpr });
    });
  }
});

describe('swaps', () => {
  test('a drag onto the neighbour of a move swaps and scores', async () => {
    await withPage(async (game) => {
      const before = await readyBoard(game);
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.drag(cellCentre(move[0]), cellCentre(move[1]));
      await expectSwapStood(game, before);
    });
  });

  test('two presses select, then swap', async () => {
    await withPage(async (game) => {
      const before = await readyBoard(game);
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.click(cellCentre(move[0]));
      // The bracket marks the first cell and only it.
      const selected = readBoard(await game.waitStill());
      for (let i = 0; i < 64; ++i) {
        assert.equal(selected[i], i === move[0] ? -1 : before.kinds[i], `cell ${i}`);
      }
      await game.click(cellCentre(move[1]));
      await expectSwapStood(game, before);
    });
  });

  test('pictures that cannot be fetched after the first frame are said in one line, and the game plays on', async () => {
    await withPage(async (game) => {
      const before = await readyBoard(game);
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.click(cellCentre(move[0]));
      await game.click(cellCentre(move[1]));
      await expectSwapStood(game, before);
      // The browser's own line for the refused request, and the game's one line, in either order.
      const said = game.unexpectedConsole();
      assert.equal(said.length, 2, said.join('\n'));
      assert.ok(said.some((line) => /^error: Failed to load resource: net::ERR_FAILED$/.test(line)), said.join('\n'));
      assert.ok(said.some((line) => /^warning: Corvalen: pictures\.bin could not be loaded \(.+\)$/.test(line)),
        said.join('\n'));
      game.console = [];
    }, {}, null, (context) => context.route('**/pictures.bin', (route) => route.abort()));
  });

  test('a swap that forms no pattern slides back and leaves the screen as it was', async () => {
    await withPage(async (game) => {
      const before = await readyBoard(game);
      const { refused } = swapsFor(before.kinds);
      assert.ok(refused, 'no refused swap on this board');
      const frames = await game.frames();
      await game.drag(cellCentre(refused[0]), cellCentre(refused[1]));
      const after = await game.waitStill(800);
      assert.ok((await game.frames()) > frames + 2, 'the two shapes did not slide');
      assert.ok(equal(after, before.shot), 'the refused swap changed the screen');
    });
  });

  test('nothing is drawn while nothing moves', async () => {
    await withPage(async (game) => {
      await game.waitStill();
      const frames = await game.frames();
      await sleep(3000);
      assert.equal(await game.frames(), frames, 'frames were put on a board at rest');
    });
  });
});

describe('menus and panels', () => {
  test('each tab opens its menu and a second press closes it', async () => {
    await withPage(async (game) => {
      const closed = await game.waitStill();
      for (const [name, tab] of [['menu_game', L.gameTab], ['menu_level', L.levelTab],
                                 ['menu_highscore', L.highscoreTab], ['menu_help', L.helpTab]]) {
        await game.click(tab);
        expectGolden(name, await game.waitStill(), closed);
        await game.click(tab);
        assert.ok(equal(await game.waitStill(), closed), `${name} did not close`);
      }
    });
  });

  test('pause shows its look and its menu, and Play brings the board back as it was', async () => {
    await withPage(async (game) => {
      const running = await game.waitStill();
      await game.click(L.cornerPause);
      expectGolden('paused', await game.waitStill(), running);
      await game.click(L.gameTab);
      expectGolden('paused_game_menu', await game.waitStill(), running);
      await game.click(L.pause);  // Play, where Pause stood
      assert.ok(equal(await game.waitStill(), running), 'Play did not bring the board back');
    });
  });

  test('About takes presses until its close box', async () => {
    await withPage(async (game) => {
      const before = await game.waitStill();
      await game.click(L.helpTab);
      await game.waitStill();
      await game.click(L.about);
      const about = await game.waitStill();
      expectGolden('about_panel', about, before);
      await game.click(cellCentre(27));
      await game.click(L.gameTab);
      assert.ok(equal(await game.waitStill(), about), 'a press went through the About panel');
      await game.click(L.aboutClose);
      assert.ok(equal(await game.waitStill(), before), 'the close box did not bring the board back');
    });
  });

  test('each level\'s high score screen shows its default list', async () => {
    await withPage(async (game) => {
      const before = await game.waitStill();
      for (const [name, button] of [['highscores_level1', L.highscores1], ['highscores_level2', L.highscores2],
                                    ['highscores_level3', L.highscores3]]) {
        await game.click(L.highscoreTab);
        await game.waitStill();
        await game.click(button);
        expectGolden(name, await game.waitStill(), before);
        await game.click(L.highscoresClose);
        assert.ok(equal(await game.waitStill(), before), `${name} did not close`);
      }
    });
  });

  test('Help > Index opens the help document, served beside the page, in a new tab', async () => {
    await withPage(async (game, context) => {
      await game.click(L.helpTab);
      await game.waitStill();
      const opened = context.waitForEvent('page', { timeout: 10000 });
      await game.click(L.helpIndex);
      const help = await opened;
      await help.waitForLoadState('load');
      assert.ok(help.url().startsWith(server.url), `the help opened at ${help.url()}`);
      const asked = server.requests.filter((r) => help.url().endsWith(r.path) && r.path !== '/');
      assert.ok(asked.length > 0 && asked.every((r) => r.file), `the help document ${help.url()} was not found`);
      assert.equal(await help.evaluate(() => document.contentType), 'text/html');
      assert.match(await help.title(), /Corvalen/i);
      // The game's tab goes on as it was.
      assert.ok(!game.page.isClosed());
    });
  });

  test('Game > Exit ends the game and leaves a page that starts it again', async () => {
    await withPage(async (game) => {
      await game.waitStill();
      await game.click(L.gameTab);
      await game.waitStill();
      await game.click(L.exit);
      const again = game.page.getByRole('button', { name: /play again/i });
      await again.waitFor({ state: 'visible', timeout: 10000 });
      // The ended game takes no press and draws nothing.
      const frames = await game.frames();
      await game.page.mouse.click(5, 5);
      await sleep(500);
      assert.equal(await game.frames(), frames);
      await again.click();
      await game.ready();
      const kinds = readBoard(await game.waitStill());
      assert.ok(readable(kinds), 'no board after starting again');
    });
  });
});

describe('keys', () => {
  test('P pauses and resumes, arrows and Space make a move, and Escape ends the game as Exit does', async () => {
    await withPage(async (game) => {
      const running = await game.waitStill();
      await game.page.keyboard.press('p');
      expectGolden('paused', await game.waitStill(), running);
      await game.page.keyboard.press('p');
      assert.ok(equal(await game.waitStill(), running), 'P did not resume');
      // The first arrow shows the board cursor; arrows move it and Space presses the cell
      // under it, as a click there does: two presses make a move.
      const before = { shot: running, kinds: readBoard(running) };
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.page.keyboard.press('ArrowRight');
      const marked = unreadable(readBoard(await game.waitStill()));
      assert.equal(marked.length, 1, `the cursor marks cells ${marked.join(' ')}`);
      let at = marked[0];
      const walk = async (to) => {
        while (at % 8 < to % 8) { await game.page.keyboard.press('ArrowRight'); ++at; }
        while (at % 8 > to % 8) { await game.page.keyboard.press('ArrowLeft'); --at; }
        while (at < to) { await game.page.keyboard.press('ArrowDown'); at += 8; }
        while (at > to) { await game.page.keyboard.press('ArrowUp'); at -= 8; }
      };
      await walk(move[0]);
      await game.page.keyboard.press('Space');
      await walk(move[1]);
      await game.page.keyboard.press('Space');
      const after = await game.waitStill(800);
      assert.notDeepEqual(readBoard(after), before.kinds, 'the board did not change');
      assert.ok(!equal(crop(after, L.scoreBox), crop(running, L.scoreBox)), 'the score still shows 0');
      await game.page.keyboard.press('Escape');
      await game.page.getByRole('button', { name: /play again/i }).waitFor({ state: 'visible', timeout: 10000 });
    });
  });
});

// Plays level 3: `moves` swaps found by the rules (more than the default list's tenth score
// needs), then nothing until the time is up. Resolves to the frame of the end, or null when
// the board ran out of moves (rare: the caller deals again).
async function playLevel3ToTheEnd(game, moves = 11) {
  await game.click(L.levelTab);
  await game.waitStill();
  await game.click(L.level3);
  for (let made = 0; made < moves;) {
    let shot = await game.waitStill(500, [L.timeBar]);
    let kinds = readBoard(shot);
    for (let tries = 0; !readable(kinds) && tries < 3; ++tries) {
      if (shows(noMovesPicture, shot, L.gameOverReason) || shows(timeUpPicture, shot, L.gameOverReason)) break;
      shot = await game.waitStill(500, [L.timeBar]);
      kinds = readBoard(shot);
    }
    if (shows(noMovesPicture, shot, L.gameOverReason)) return null;
    assert.ok(!shows(timeUpPicture, shot, L.gameOverReason), `the time ran out after ${made} moves`);
    if (!readable(kinds)) {
      const saved = path.join(failedDir, `unread-after-${made}-moves.png`);
      savePng(shot, saved);
      // Whether the page still draws tells a stalled page from a picture this reader does not know.
      const frames = await game.frames();
      await sleep(2000);
      const drew = (await game.frames()) - frames;
      assert.fail(`after ${made} moves, cells not read: ${unreadable(kinds).join(' ')}; the page drew ${drew} ` +
                  `frames in the 2 s after; the canvas is in ${saved}; console: ${JSON.stringify(game.console)}`);
    }
    const { move } = swapsFor(kinds);
    if (!move) return null;
    await game.drag(cellCentre(move[0]), cellCentre(move[1]));
    ++made;
  }
  const deadline = Date.now() + 90000;
  while (Date.now() < deadline) {
    const shot = await game.pixels();
    if (shows(timeUpPicture, shot, L.gameOverReason)) return shot;
    if (shows(noMovesPicture, shot, L.gameOverReason)) return null;
    if (await game.page.locator('#name').isVisible()) return shot;
    await sleep(20);
  }
  assert.fail('the level 3 game did not end');
}

// How many rows of the open list show `row`, a name's row picture with the goldens' alpha rules.
function rowsMatching(row, list, before) {
  let showing = 0;
  for (let r = 0; r < 10; ++r) {
    const box = L.nameRow(r);
    if (mismatches(row, crop(list, box), crop(before, box)).count === 0) ++showing;
  }
  return showing;
}

// How many rows of the open list show the name whose row the real-window suite kept.
function rowsShowing(name, list, before) {
  return rowsMatching(golden(name), list, before);
}

// The name of every default entry, from the first row of a default list's golden: the font
// is drawn opaque and the rest is the translucent box, so it holds at every row.
const defaultName = () => crop(golden('highscores_level3'), L.nameRow(0));

// Row r's name as a row picture with the goldens' alpha rules: what the translucent box over
// `before` explains is box, the rest (the name) is checked exactly.
function namePicture(list, before, r) {
  const box = L.nameRow(r);
  const seen = crop(list, box), under = crop(before, box);
  const pixels = seen.pixels.map((p, i) => {
    const colour = (p | 0xff000000) >>> 0;
    return colour === underBox(under.pixels[i]) ? ((p & 0xffffff) | (kUnderBox << 24)) >>> 0 : colour;
  });
  return { width: seen.width, height: seen.height, pixels };
}

// What each of the open list's ten rows shows: the label of the first of `names` (label ->
// row picture) whose picture it matches, or '?'.
function rowNames(names, list, before) {
  const shown = [];
  for (let r = 0; r < 10; ++r) {
    const box = L.nameRow(r);
    const found = Object.entries(names).find(([, row]) => mismatches(row, crop(list, box), crop(before, box)).count === 0);
    shown.push(found ? found[0] : '?');
  }
  return shown;
}

async function level3List(game) {
  const before = await game.waitStill(500, [L.timeBar]);
  await game.click(L.highscoreTab);
  await game.waitStill();
  await game.click(L.highscores3);
  return { before, list: await game.waitStill() };
}

// Plays level 3 to its end, dealing again when a board runs out of moves.
async function playLevel3(game) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) await game.reload();
    if (await playLevel3ToTheEnd(game)) return;
  }
  assert.fail('three boards in a row ran out of moves');
}

// Types a name into the page's text field as a player does, without entering it.
async function typeName(game, name, expectWindow = async () => {}) {
  const field = game.page.locator('#name');
  await field.waitFor({ state: 'visible', timeout: 10000 });
  assert.ok(await field.evaluate((e) => e === document.activeElement), 'the name field does not have the focus');
  await expectWindow('name_entry');
  await game.page.keyboard.type(name);
  await sleep(300);
  await expectWindow('name_entry_typed');
}

// Types a name into the page's text field as a player does and enters it.
async function enterName(game, name, expectWindow = async () => {}) {
  await typeName(game, name, expectWindow);
  await game.page.keyboard.press('Enter');
  await game.page.locator('#name').waitFor({ state: 'hidden', timeout: 10000 });
}

describe('a level 3 game', () => {
  test('played to its end takes a name typed into the text field, and the list keeps it after a reload', async () => {
    await withPage(async (game) => {
      await playLevel3(game);
      // The name window's picture, over the main one, as the desktop's window shows it.
      await enterName(game, 'José', async (name) => {
        const shown = await game.pixels('#stage canvas:not(#screen)');
        const { count, first } = mismatches(golden(name), shown);
        if (count !== 0) {
          const saved = path.join(failedDir, `${name}-actual.png`);
          savePng(shown, saved);
          assert.fail(`${name}: ${count} pixels differ, first at ${first}; the window's canvas is in ${saved}`);
        }
      });
      {
        const { before, list } = await level3List(game);
        assert.equal(rowsShowing('name_jose', list, before), 1, 'the new entry is not on the level 3 list');
      }
      await game.reload();
      {
        const { before, list } = await level3List(game);
        assert.equal(rowsShowing('name_jose', list, before), 1, 'the entry did not outlast the reload');
      }
    });
  });
});

// Holds the page's database with a read-write transaction of the page's own, kept open by a
// chain of reads for `ms` (as another tab busy with it would): the game's transactions wait.
// Resolves once the hold has begun; window.__released is a promise kept when it ends.
async function holdDatabase(page, ms) {
  await page.evaluate((ms) => new Promise((begun, failed) => {
    const open = indexedDB.open('corvalen', 1);
    open.onerror = () => failed(String(open.error));
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('items', 'readwrite');
      const until = performance.now() + ms;
      const read = () => {
        if (performance.now() < until) tx.objectStore('items').get('none').onsuccess = read;
      };
      read();
      window.__released = new Promise((released) => {
        tx.oncomplete = () => {
          db.close();
          released(performance.now());
        };
      });
      begun();
    };
  }), ms);
}

// Plays level 3 to its end and enters José while the database is held for `ms`: the entry
// waits for the hold to end.
async function enterJoseWhileHeld(game, ms) {
  await playLevel3(game);
  await typeName(game, 'José');
  await holdDatabase(game.page, ms);
  await game.page.keyboard.press('Enter');
  await game.page.locator('#name').waitFor({ state: 'hidden', timeout: 10000 });
}

describe('two tabs of one browser', () => {
  // Both tabs read the list before either writes, and both writes wait on one held database,
  // so they reach it together: a store that lets the later write replace the list loses the
  // other name. Each game is played with its tab in front: chromium gives a tab behind
  // another an animation frame about once a second, and a game there would not end in time.
  // The level 3 list starts from scores of 10 down to 1, so that both games make the top 10
  // whatever they score: on the default list a second game under the first one's 10th
  // place rightly falls off it.
  test('names entered in both while the database is held are both on the level 3 list', async () => {
    const lowest = { [oldItemName(3)]: oldListItem(Array.from({ length: 10 }, (_, i) => ['Tib', 10 - i])) };
    await withPage(async (first, context) => {
      await playLevel3(first);
      await typeName(first, 'José');
      const second = new Game(await context.newPage());
      await second.open(server.url);
      await playLevel3(second);
      await typeName(second, 'Mia');
      await holdDatabase(second.page, 3000);
      await first.page.bringToFront();
      await first.page.keyboard.press('Enter');
      await second.page.bringToFront();
      await second.page.keyboard.press('Enter');
      const entered = await second.page.evaluate(() => performance.now());
      const released = await second.page.evaluate(() => window.__released);
      assert.ok(entered < released, 'the database was let go before both names were entered: the writes did not meet');
      await Promise.all([first, second].map((game) => game.page.locator('#name').waitFor({ state: 'hidden', timeout: 10000 })));

      // Each tab's own list holds its own entry; the second's name is read from there. A
      // third tab reads the lists from the store. All three are read before any is judged,
      // so that a failure tells what each showed.
      const tib = defaultName(), jose = golden('name_jose');
      const shown = async (which, game, names) => {
        await game.page.bringToFront();
        const { before, list } = await level3List(game);
        savePng(list, path.join(failedDir, `two-tabs-${which}.png`));
        savePng(before, path.join(failedDir, `two-tabs-${which}-game.png`));  // its score
        return { before, list, rows: rowNames(names, list, before) };
      };
      const firstList = await shown('first', first, { José: jose, Tib: tib });
      const secondList = await shown('second', second, { José: jose, Tib: tib });
      const unknown = secondList.rows.flatMap((name, r) => (name === '?' ? [r] : []));
      const mia = unknown.length === 1 ? namePicture(secondList.list, secondList.before, unknown[0]) : null;
      const third = new Game(await context.newPage());
      await third.open(server.url);
      const thirdList = await shown('third', third, mia ? { José: jose, Mia: mia, Tib: tib } : { José: jose, Tib: tib });
      const seen = `the first tab's list shows ${firstList.rows.join(' ')}, the second's ${secondList.rows.join(' ')}, ` +
                   `the third's ${thirdList.rows.join(' ')} (pictures in ${failedDir})`;
      assert.equal(firstList.rows.filter((name) => name === 'José').length, 1, seen);
      assert.equal(unknown.length, 1, `not one new name in the second tab: ${seen}`);
      assert.deepEqual(thirdList.rows.filter((name) => name !== 'Tib').sort(), ['José', 'Mia'], seen);
      assert.equal(thirdList.rows.filter((name) => name === 'Tib').length, 8, seen);
      for (const [which, game] of [['second', second], ['third', third]]) {
        assert.deepEqual(game.unexpectedConsole(), [], `unexpected console lines in the ${which} tab`);
      }
    }, {}, seedLocalStorage(lowest));
  });
});

describe('a game ended at once after its name', () => {
  test('while the database is held, the game ends only once the entry is written, and the list keeps it', async () => {
    await withPage(async (game) => {
      await enterJoseWhileHeld(game, 1500);
      await game.page.keyboard.press('Escape');
      const again = game.page.getByRole('button', { name: /play again/i });
      await again.waitFor({ state: 'visible', timeout: 10000 });
      const { ended, released } = await game.page.evaluate(async () => ({
        ended: performance.now(),
        released: await window.__released,
      }));
      assert.ok(released <= ended, 'the game ended before the database let its entry be written');
      await game.reload();
      const { before, list } = await level3List(game);
      assert.equal(rowsShowing('name_jose', list, before), 1, 'the entry did not outlast the game\'s end');
    });
  });
});

describe('a page closed at once after its name', () => {
  test('while the entry waits for the held database, the page asks first, and once it is written closes without asking', async () => {
    await withPage(async (game) => {
      const asked = [];
      game.page.on('dialog', (dialog) => {
        asked.push(dialog.type());
        dialog.dismiss().catch(() => {});
      });
      await enterJoseWhileHeld(game, 2000);
      await game.page.close({ runBeforeUnload: true });
      for (const deadline = Date.now() + 5000; Date.now() < deadline && asked.length === 0;) await sleep(20);
      assert.deepEqual(asked, ['beforeunload'], 'the page did not ask before it was closed with its entry unwritten');
      assert.ok(!game.page.isClosed(), 'the page closed although the player chose to stay');
      await game.page.evaluate(() => window.__released);
      await game.page.waitForFunction(() => !window.Module.game.unsaved(), null, { timeout: 5000 });
      await game.reload();
      assert.deepEqual(asked, ['beforeunload'], 'the page asked again with its entry written');
      const { before, list } = await level3List(game);
      assert.equal(rowsShowing('name_jose', list, before), 1, 'the entry was not kept');
    });
  });
});

describe('touch', () => {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

  test('on a phone, a tap opens a menu and two taps swap', async () => {
    await withPage(async (game) => {
      assert.equal(await game.page.evaluate(() => window.corvalen.scale), 4);
      const closed = await game.waitStill();
      await game.tap(L.levelTab);
      expectGolden('menu_level', await game.waitStill(), closed);
      await game.tap(L.levelTab);
      assert.ok(equal(await game.waitStill(), closed), 'a second tap did not close the menu');
      const before = await readyBoard(game);
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.tap(cellCentre(move[0]));
      await game.tap(cellCentre(move[1]));
      await expectSwapStood(game, before);
    }, phone);
  });

  test('on a phone, a finger dragged onto the neighbour of a move swaps', async () => {
    await withPage(async (game) => {
      const before = await readyBoard(game);
      const { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.touchDrag(cellCentre(move[0]), cellCentre(move[1]));
      await expectSwapStood(game, before);
    }, phone);
  });
});

// Counts, from before the page's scripts run, the audio contexts made and the sounds started.
function countSounds() {
  const seen = (window.__sounds = { contexts: 0, started: 0, beforeGesture: 0, ran: 0 });
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      ++seen.contexts;
      if (!navigator.userActivation.hasBeenActive) ++seen.beforeGesture;
      // The page may suspend the context again while nothing plays.
      this.addEventListener('statechange', () => { if (this.state === 'running') ++seen.ran; });
    }
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    ++seen.started;
    return start.apply(this, args);
  };
}

describe('sound', () => {
  test('starts at the first press, plays on a swap, and the sound switch silences it', async () => {
    await withPage(async (game) => {
      const sounds = () => game.page.evaluate(() => ({ ...window.__sounds }));
      let before = await readyBoard(game);
      assert.equal((await sounds()).beforeGesture, 0, 'an audio context was made before any press');
      let { move } = swapsFor(before.kinds);
      assert.ok(move, 'the first board has no move');
      await game.drag(cellCentre(move[0]), cellCentre(move[1]));
      await expectSwapStood(game, before);
      const played = await sounds();
      assert.equal(played.contexts, 1);
      assert.ok(played.ran > 0, 'the audio context never ran');
      assert.ok(played.started > 0, 'the swap played no sound');
      // Game > Sound switches the effects off: the next swap plays none.
      await game.click(L.gameTab);
      await game.waitStill();
      await game.click(L.sound);
      before = await readyBoard(game);
      // The menu's own presses may have played their sounds before the switch went off.
      const switchedOff = (await sounds()).started;
      ({ move } = swapsFor(before.kinds));
      assert.ok(move, 'the board has no move');
      await game.drag(cellCentre(move[0]), cellCentre(move[1]));
      await expectSwapStood(game, before);
      assert.equal((await sounds()).started, switchedOff, 'a sound played with the sound switched off');
    }, {}, countSounds);
  });
});

// A list as the page kept it in localStorage before IndexedDB: one line a value, its name,
// type and bytes in hex; names in the font's character set (CP437) with their NUL, scores as
// four bytes, little-endian.
function oldListItem(entries) {
  const hex = (bytes) => Buffer.from(bytes).toString('hex');
  const cp437 = (name) => [...name].map((c) => {
    if (c === 'é') return 0x82;
    assert.ok(c.charCodeAt(0) < 0x80, `no CP437 byte for ${c} here`);
    return c.charCodeAt(0);
  });
  const scores = entries.map(([, score]) => {
    const bytes = Buffer.alloc(4);
    bytes.writeUInt32LE(score);
    return bytes;
  });
  return [...entries.map(([name], i) => `Name${i}\t1\t${hex([...cp437(name), 0])}\n`),
          ...scores.map((bytes, i) => `Score${i}\t4\t${hex(bytes)}\n`)].join('');
}

const oldItemName = (level) => `corvalen/SOFTWARE\\Corvalen\\HighScoreList\\Level${level}`;

// Puts `items` into localStorage before the page's scripts run, once a tab: a reload after
// localStorage is cleared finds it empty.
function seedLocalStorage(items) {
  const seed = (items) => {
    if (sessionStorage.getItem('suite-seeded')) return;
    sessionStorage.setItem('suite-seeded', '1');
    for (const [name, text] of Object.entries(items)) localStorage.setItem(name, text);
  };
  return `(${seed})(${JSON.stringify(items)});`;
}

// The high score screen that `button` opens, and the frame under it; closed again after.
async function shownList(game, button) {
  const before = await game.waitStill();
  await game.click(L.highscoreTab);
  await game.waitStill();
  await game.click(button);
  const list = await game.waitStill();
  await game.click(L.highscoresClose);
  assert.ok(equal(await game.waitStill(), before), 'the high score screen did not close');
  return { before, list };
}

describe('lists the page kept in localStorage', () => {
  const names = ['Tib', 'José', 'Tib', 'Tib', 'José', 'Tib', 'Tib', 'Tib', 'José', 'Tib'];
  const defaults = Array.from({ length: 10 }, (_, i) => ['Tib', 1000 - 100 * i]);
  const items = {
    [oldItemName(1)]: oldListItem(defaults),
    [oldItemName(2)]: oldListItem(names.map((name, i) => [name, 5000 - 300 * i])),
    [oldItemName(3)]: oldListItem(defaults),
  };

  test('are shown at the first start, still after localStorage is cleared, and are copied only once', async () => {
    await withPage(async (game) => {
      const labels = { José: golden('name_jose'), Tib: defaultName() };
      {
        const { before, list } = await shownList(game, L.highscores2);
        assert.deepEqual(rowNames(labels, list, before), names, 'the level 2 list is not the one kept');
      }
      {
        // The levels the player left as they were show their defaults as before.
        const { before, list } = await shownList(game, L.highscores3);
        expectGolden('highscores_level3', list, before);
      }
      await game.page.evaluate(() => localStorage.clear());
      await game.reload();
      {
        const { before, list } = await shownList(game, L.highscores2);
        assert.deepEqual(rowNames(labels, list, before), names, 'the level 2 list did not outlast localStorage');
      }
      // Copied once: a list that turns up in localStorage later is not the player's.
      await game.page.evaluate(([name, text]) => localStorage.setItem(name, text),
        [oldItemName(2), oldListItem(names.map((_, i) => ['José', 9000 - 100 * i]))]);
      await game.reload();
      {
        const { before, list } = await shownList(game, L.highscores2);
        assert.deepEqual(rowNames(labels, list, before), names, 'a later localStorage list replaced the level 2 list');
      }
    }, {}, seedLocalStorage(items));
  });
});

// The one line of a page whose lists last only as long as it does.
const kStorageLine = /^\w+: corvalen: the browser's storage .*; the high scores are kept only until the page is closed$/;

describe('storage the browser refuses', () => {
  // IndexedDB that throws at every use (as with site data blocked), that will not open, and
  // that is full: a put that throws, or one whose transaction aborts. The first start writes
  // the default lists, so it meets each of them.
  const refusals = {
    'blocked': () => {
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    },
    'refusing to open': () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
    },
    'full': () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    'full at commit': () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    },
  };
  for (const [name, refuse] of Object.entries(refusals)) {
    test(`IndexedDB ${name}: the game plays on, shows the default lists and says so in one console line`, async () => {
      await withPage(async (game) => {
        const { before, list } = await shownList(game, L.highscores2);
        expectGolden('highscores_level2', list, before);
        // The refusal may come after the first frame: the store's answers come later.
        for (const deadline = Date.now() + 5000; Date.now() < deadline && !game.console.some((line) => kStorageLine.test(line));) {
          await sleep(50);
        }
        await sleep(500);
        const storageLines = game.console.filter((line) => kStorageLine.test(line));
        assert.equal(storageLines.length, 1, `console: ${JSON.stringify(game.console)}`);
        // That line is expected here, and only here.
        game.console = game.console.filter((line) => !kStorageLine.test(line));
      }, {}, refuse);
    });
  }
});
