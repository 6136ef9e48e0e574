// The game's functions as web/page.js calls them, on Module.game: strings go in as the game
// takes them (UTF-8 in its memory, platform/web/Texts.js) and the pictures fetched after the
// first frame are copied in. Appended to the glue, whose names it uses; they are set once
// corvalen.wasm runs, and running() says when that is.
Module['game'] = {
  running: function () { return typeof _main === 'function'; },
  pointer: function (number, kind, x, y, leftHeld) { _corvalen_web_pointer(number, kind, x, y, leftHeld); },
  // Nonzero when the game used the key.
  key: function (name, down, repeat, modified) {
    return corvalenWithTexts([name], function (at) { return _corvalen_web_key(at[0], down, repeat, modified); });
  },
  text: function (before, after) {
    corvalenWithTexts([before, after], function (at) { _corvalen_web_text(at[0], at[1]); });
  },
  // The bytes of pictures.bin, or null when it could not be fetched.
  laterResources: function (bytes) {
    if (!bytes) {
      _corvalen_web_later_resources(0, 0);
      return;
    }
    var at = _malloc(bytes.byteLength);
    HEAPU8.set(new Uint8Array(bytes), at);
    try {
      _corvalen_web_later_resources(at, bytes.byteLength);
    } finally {
      _free(at);
    }
  },
  unsaved: function () { return _corvalen_web_unsaved() !== 0; }
};
