// The page around the game: the canvases and their scale, pointer, key and text input for
// the game, Web Audio, the help document, and "Play again" once the game has ended. The
// game (corvalen.js) calls CorvalenPage; the page calls the game's functions on Module.game.
// What tests may rely on: the game's canvas is #screen, the name field #name, the button
// #again (both in the document once the first frame is put); window.corvalen is { ready: a promise kept once the first frame is put, frames:
// the frames put so far, scale: device pixels a picture pixel }, and nothing else.
'use strict';

(function () {
  var resolveReady;
  // What the page tells its tests: the first frame put (ready), frames put, the scale.
  var corvalen = { ready: new Promise(function (resolve) { resolveReady = resolve; }), frames: 0, scale: 1 };
  window.corvalen = corvalen;

  var stage = document.getElementById('stage');
  var screen = document.getElementById('screen');
  // Taken out of their template now and put into the document after the first frame.
  var later = document.getElementById('later').content;
  var field = later.getElementById('name');
  var again = later.getElementById('again');

  var windows = {};      // the game's windows by number: canvas, context, size
  var mainWindow = null;
  var textWindow = null; // the window that takes typing, while one is open
  var scale = 1;         // device pixels a picture pixel
  var textLimit = 0;
  var fieldText = '';
  var audio = null;
  var waves = [];        // the game's sounds: key (what the game plays), id, bytes once fetched
  var buffers = {};
  var playing = null;

  // The game's code, compiled as it arrived from the download the page's head started, is
  // instantiated and run by the game's glue (corvalen.js: the function corvalenGlue, defined
  // after this script). Module.game is then the game's side of the page (PageApi.js).
  window.Module = window.Module || {};
  var code = window.corvalenCode || WebAssembly.compileStreaming(fetch('corvalen.wasm', { credentials: 'same-origin' }));
  code.then(function (module) {
    Module.wasm = module;
    // The glue comes later in the document, which is parsed by then, or all but always.
    if (window.corvalenGlue) return window.corvalenGlue(Module);
    return new Promise(function (resolve) {
      document.addEventListener('DOMContentLoaded', function () { resolve(window.corvalenGlue(Module)); });
    });
  }).catch(function (error) {
    console.error('Corvalen: the game could not be loaded (' + error + ')');
  });

  var ended = false;     // the game has ended: the page's keys are the page's again
  function running() { return !!(window.Module && Module.game && Module.game.running()); }
  function game() { return !ended && running() ? Module.game : null; }

  // Each canvas keeps its picture's size in CSS pixels and is scaled by a transform, whose
  // numbers are exact: layout would round a size such as 1280 / 3 CSS pixels, and the
  // picture would then be resampled instead of shown in whole device pixels.
  function place(win) {
    var ratio = window.devicePixelRatio || 1;
    var left = 0;
    var top = 0;
    if (win !== mainWindow && mainWindow) {
      // Centred over the main window, as the desktop puts it.
      left = Math.floor((mainWindow.width - win.width) / 2);
      top = Math.floor((mainWindow.height - win.height) / 2);
    }
    var transform = 'translate(' + (left * scale / ratio) + 'px, ' + (top * scale / ratio) + 'px) scale(' +
      (scale / ratio) + ')';
    var targets = win === textWindow ? [win.canvas, field] : [win.canvas];
    targets.forEach(function (element) {
      element.style.width = win.width + 'px';
      element.style.height = win.height + 'px';
      element.style.transformOrigin = '0 0';
      element.style.transform = transform;
    });
  }

  // The largest whole scale at which the picture fits the viewport in device pixels,
  // centred on whole device pixels (a smaller viewport shrinks it).
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = mainWindow ? mainWindow.width : screen.width;
    var height = mainWindow ? mainWindow.height : screen.height;
    // The window's own size, which needs no layout (the document's client size would force
    // one while the page is still being parsed); nothing scrolls, so they are the same.
    var deviceWidth = window.innerWidth * ratio;
    var deviceHeight = window.innerHeight * ratio;
    var fit = Math.min(deviceWidth / width, deviceHeight / height);
    scale = fit >= 1 ? Math.floor(fit) : fit;
    corvalen.scale = scale;
    stage.style.transform = 'translate(' + (Math.floor((deviceWidth - width * scale) / 2) / ratio) + 'px, ' +
      (Math.floor((deviceHeight - height * scale) / 2) / ratio) + 'px)';
    if (!mainWindow) place({ canvas: screen, width: width, height: height });
    Object.keys(windows).forEach(function (n) { place(windows[n]); });
  }

  // Browsers let a page make sound only from a press: the first one makes the context.
  function unlockAudio() {
    if (!audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      waves.forEach(decodeWave);
    }
    if (audio.state === 'suspended' && !playing) audio.resume().then(quiet, function () {});
  }

  // A sound fetched and the audio context made: decoded once, for the game to play.
  function decodeWave(wave) {
    if (!audio || !wave.bytes) return;
    var bytes = wave.bytes;
    wave.bytes = null;
    audio.decodeAudioData(bytes).then(function (buffer) { buffers[wave.key] = buffer; }, function () {});
  }

  // The sounds are files beside the page, asked for once the first frame is up, so that they
  // do not hold it back.
  function fetchWaves() {
    waves.forEach(function (wave) {
      fetch('sounds/' + wave.id + '.wav', { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        wave.bytes = bytes;
        decodeWave(wave);
      }).catch(function (error) {
        console.warn('Corvalen: sound ' + wave.id + ' could not be loaded (' + error + ')');
      });
    });
  }
  corvalen.ready.then(fetchWaves);

  // The pictures the first frame does not show come after it, and the game goes on once
  // they are in (it waits for nothing meanwhile: its loop is held, input queues).
  function fetchLaterPictures() {
    fetch('pictures.bin', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      Module.game.laterResources(bytes);
    }).catch(function (error) {
      console.warn('Corvalen: pictures.bin could not be loaded (' + error + ')');
      if (running()) Module.game.laterResources(null);
    });
  }
  corvalen.ready.then(fetchLaterPictures);
  function attachLater() {
    if (!field.parentNode || field.parentNode === later) stage.appendChild(field);
    if (!again.parentNode || again.parentNode === later) document.body.appendChild(again);
  }
  corvalen.ready.then(attachLater);

  // Nothing plays: let the audio device rest.
  function quiet() {
    if (audio && !playing && audio.state === 'running') audio.suspend().catch(function () {});
  }

  function pointer(win, kind, event) {
    var module = game();
    if (!module) return;
    var ratio = window.devicePixelRatio || 1;
    var rect = win.canvas.getBoundingClientRect();
    var x = Math.floor((event.clientX - rect.left) * ratio);
    var y = Math.floor((event.clientY - rect.top) * ratio);
    module.pointer(win.number, kind, x, y, (event.buttons & 1) ? 1 : 0);
  }

  function listen(win) {
    var canvas = win.canvas;
    canvas.addEventListener('pointerdown', function (event) {
      if (!event.isPrimary || event.button !== 0) return;
      event.preventDefault();
      unlockAudio();
      canvas.setPointerCapture(event.pointerId);
      pointer(win, 0, event);
    });
    canvas.addEventListener('pointermove', function (event) {
      if (event.isPrimary) pointer(win, 1, event);
    });
    var up = function (event) {
      if (!event.isPrimary || event.button > 0) return;
      pointer(win, 2, event);
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }

  function key(event, down) {
    var module = game();
    if (!module) return;
    if (down) unlockAudio();
    var modified = event.ctrlKey || event.altKey || event.metaKey;
    if (event.target === field && event.key !== 'Enter' && event.key !== 'Escape') return;  // typing
    var used = module.key(event.key, down ? 1 : 0, event.repeat ? 1 : 0, modified ? 1 : 0);
    if (used) event.preventDefault();
  }

  document.addEventListener('keydown', function (event) { key(event, true); });
  document.addEventListener('keyup', function (event) { key(event, false); });

  field.addEventListener('input', function () {
    var text = Array.from(field.value).slice(0, textLimit || undefined).join('');
    if (text !== field.value) field.value = text;
    var module = game();
    if (!module || text === fieldText) return;
    var before = fieldText;
    fieldText = text;
    module.text(before, text);
  });

  window.addEventListener('resize', layout);
  // A window moved to a screen of another pixel ratio may keep its size: the ratio's own
  // query says so.
  function watchRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      layout();
      watchRatio();
    };
    query.addEventListener('change', changed);
  }
  watchRatio();
  // The first layout waits for the game's first window: read in the middle of the parse, the
  // window's size would make the browser lay out a document it lays out again anyway; by the
  // time the game runs, the browser has laid it out on its own.

  window.CorvalenPage = {
    openWindow: function (number, width, height, takesText) {
      var canvas = mainWindow ? document.createElement('canvas') : screen;
      canvas.width = width;
      canvas.height = height;
      // Read back by the page's tests; a canvas kept in memory also suits a picture put by the CPU.
      var context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
      var win = { number: number, canvas: canvas, context: context, width: width, height: height };
      windows[number] = win;
      if (!mainWindow) {
        mainWindow = win;
        layout();
      } else {
        stage.insertBefore(canvas, field.parentNode === stage ? field : null);
      }
      listen(win);
      if (takesText) {
        textWindow = win;
        field.value = '';
        fieldText = '';
        field.hidden = false;
        field.focus({ preventScroll: true });
      }
      place(win);
    },

    closeWindow: function (number) {
      var win = windows[number];
      if (!win) return;
      delete windows[number];
      if (win === textWindow) {
        textWindow = null;
        field.blur();
        field.hidden = true;
        field.value = '';
        fieldText = '';
      }
      if (win !== mainWindow) win.canvas.remove();
    },

    // The changed rectangles of the game's picture, already as R, G, B, A bytes in the
    // game's memory: put from there, without a copy of the page's own.
    present: function (number, memory, at, width, height, rects, rectBase, count) {
      var win = windows[number];
      if (!win) return;
      var picture = new ImageData(new Uint8ClampedArray(memory, at, width * height * 4), width, height);
      for (var r = 0; r < count; ++r) {
        var i = rectBase + 4 * r;
        win.context.putImageData(picture, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      }
      corvalen.frames += 1;
      if (corvalen.frames === 1) resolveReady();
    },

    deviceScale: function (number) {
      var win = windows[number];
      if (!win) return 0;
      return win.canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1) / win.width;
    },

    setWaves: function (list) { waves = list; },

    play: function (key) {
      if (!audio || !buffers[key]) return;
      if (playing) {
        var cut = playing;
        playing = null;
        try { cut.stop(); } catch (e) { /* already ended */ }
      }
      var source = audio.createBufferSource();
      source.buffer = buffers[key];
      source.connect(audio.destination);
      source.onended = function () {
        if (playing === source) {
          playing = null;
          quiet();
        }
      };
      playing = source;
      if (audio.state !== 'running') audio.resume().catch(function () {});
      source.start();
    },

    openDocument: function (name) { window.open(name, '_blank', 'noopener'); },

    setTextLimit: function (characters) { textLimit = characters; },

    gameEnded: function () {
      ended = true;
      attachLater();  // a game that ended before its first frame
      again.hidden = false;
      again.focus();
    }
  };

  again.addEventListener('click', function () { window.location.reload(); });

  // A name entered a moment ago may not be in the browser's database yet: the browser asks
  // the player before the page goes (it cannot be made to wait).
  window.addEventListener('beforeunload', function (event) {
    if (!running() || !Module.game.unsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  });
})();
