// Put before the game's glue (--pre-js), for the JavaScript that hands the game strings: the
// page's calls (app/web/PageApi.js) and the database's answers (IndexedItems.cpp).
// Calls `call` with the address of each text, as UTF-8 in the game's memory, and frees them
// after.
function corvalenWithTexts(texts, call) {
  var at = texts.map(function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  });
  try {
    return call(at);
  } finally {
    at.forEach(function (p) { _free(p); });
  }
}
