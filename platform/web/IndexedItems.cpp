/*
 * Keeps named texts in IndexedDB, split between page script that runs the transactions and a C++
 * object that gathers their results for a client. Request starts a transaction through
 * Module.corvalenItems, the state the script functions share; the items come back one by one
 * through exported C functions into m_items, then go to the client in one call. Put works only
 * during that call, because the script holds a write function just for its length. The exported
 * functions have no object argument and reach the C++ side through g_items.
 */
#include "platform/web/IndexedItems.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
// Opens the database at the first call; each call then runs one read-write transaction that
// hands every item to the game (corvalen_items_item, then corvalen_items_opened, during which
// corvalen_items_put writes), or says why it cannot (corvalen_items_failed: 0 the database,
// 1 the writes). `unsaved` counts the transactions that wrote and have not yet completed.
EM_JS(void, corvalen_items_request, (), {
    var items = Module.corvalenItems;
    // The game's exports are the glue's names (set once corvalen.wasm runs), not Module's.
    var call = function (exported, strings, number) {
        // A number, when given, goes ahead of the texts: failure 1 with one error name calls
        // corvalen_items_failed(1, text).
        corvalenWithTexts(strings, function (at) {
            exported.apply(null, number === undefined ? at : [number].concat(at));
        });
    };
    var nameOf = function (e) { return String(e && e.name || e); };
    if (!items) {
        items = Module.corvalenItems = { db: null, waiting: false, put: null, error: "", unsaved: 0 };
        // Always in a later turn, as every answer is, even when the browser refuses at once.
        items.fail = function (failure, e) {
            items.waiting = false;
            var error = nameOf(e);
            Promise.resolve().then(function () { call(_corvalen_items_failed, [error], failure); });
        };
        // Clearing waiting first ties one run to one request, whether the database was already
        // open or opens later.
        items.run = function () {
            items.waiting = false;
            var tx, store;
            // transaction() throws once onversionchange has closed the connection, so the request
            // is then answered with failure 0.
            try {
                tx = items.db.transaction("items", "readwrite");
                store = tx.objectStore("items");
            } catch (e) {
                items.fail(0, e);
                return;
            }
            var wrote = false;
            var write = function (text, name) {
                // The put comes before the count, so one that throws counts nothing; three puts in
                // one transaction raise unsaved by one, which oncomplete or onabort takes back
                // once.
                store.put(text, name);
                if (!wrote) ++items.unsaved;
                wrote = true;
            };
            tx.oncomplete = function () {
                if (wrote) --items.unsaved;
                // A BroadcastChannel does not deliver to the object that posted, so this page gets
                // no Changed for its own writes.
                if (wrote && items.channel) items.channel.postMessage("changed");
            };
            tx.onabort = function () {
                if (wrote) --items.unsaved;
                items.fail(1, tx.error || "AbortError");
            };
            // Both requests return their results in key order, so names[j] belongs to texts[j].
            // They finish in the order they were made, so keys.result is ready when values
            // succeeds.
            var keys = store.getAllKeys();
            var values = store.getAll();
            values.onsuccess = function () {
                var names = keys.result.map(String);
                var texts = values.result.map(String);
                if (names.length === 0) {
                    // The lists of the page that kept them in localStorage.
                    try {
                        for (var i = 0; i < localStorage.length; ++i) {
                            var name = localStorage.key(i);
                            if (name === null || name.indexOf("corvalen/") !== 0) continue;
                            var text = localStorage.getItem(name);
                            // Copied under the same name and also pushed to the lists, so this
                            // very transaction already shows the item to the game. The
                            // localStorage item stays.
                            write(text, name);
                            names.push(name);
                            texts.push(text);
                        }
                    } catch (e) {}
                }
                for (var j = 0; j < names.length; ++j) call(_corvalen_items_item, [names[j], texts[j]]);
                items.put = function (name, text) { write(text, name); };
                try {
                    // Runs synchronously inside the request's callback, while the transaction is
                    // still active and takes puts.
                    _corvalen_items_opened();
                } finally {
                    items.put = null;
                }
            };
        };
        try {
            var open = indexedDB.open("corvalen", 1);
            // The store has no key path, which is why each put passes the name as a separate key
            // after the text.
            open.onupgradeneeded = function () { open.result.createObjectStore("items"); };
            open.onsuccess = function () {
                items.db = open.result;
                // A newer page asking for another version: this one steps aside.
                items.db.onversionchange = function () { items.db.close(); };
                if (items.waiting) items.run();
            };
            open.onerror = function (event) {
                event.preventDefault();
                items.fail(0, open.error);
            };
        } catch (e) {
            items.fail(0, e);
            return;
        }
        // Without a channel items.channel stays unset, and oncomplete then posts nothing.
        try {
            items.channel = new BroadcastChannel("corvalen-items");
            items.channel.onmessage = function () { _corvalen_items_changed(); };
        } catch (e) {}
    }
    items.waiting = true;
    if (items.db) items.run();
});
EM_JS(int, corvalen_items_put, (const char* name, const char* text), {
    var items = Module.corvalenItems;
    try {
        // Thrown into the catch below, so a put outside Opened leaves its reason in items.error
        // like one the browser refuses.
        if (!items || !items.put) throw new DOMException("no transaction is open", "TransactionInactiveError");
        items.put(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        items.error = String(e && e.name || e);
        return 0;
    }
});
EM_JS(int, corvalen_items_unsaved, (), {
    return Module.corvalenItems && Module.corvalenItems.unsaved > 0 ? 1 : 0;
});
// The text is allocated with _malloc, and the caller has to free it; LastError does so through
// Free.
EM_JS(char*, corvalen_items_error, (), {
    var error = Module.corvalenItems && Module.corvalenItems.error || "";
    var size = lengthBytesUTF8(error) + 1;
    var at = _malloc(size);
    stringToUTF8(error, at, size);
    return at;
});
// clang-format on

namespace platform::web {
namespace {

IndexedItems* g_items = nullptr;

struct Free {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

IndexedItems::IndexedItems() { g_items = this; }

IndexedItems::~IndexedItems()
{
    // A newer object may have taken the pointer over, and it must keep getting the answers.
    if (g_items == this) g_items = nullptr;
}

void IndexedItems::Request() { corvalen_items_request(); }

// True means only that the browser accepted the request; if the transaction aborts later, the
// client hears it through Failed. Both strings end at their first NUL.
bool IndexedItems::Put(const std::string& name, const std::string& value)
{
    return corvalen_items_put(name.c_str(), value.c_str()) != 0;
}

bool IndexedItems::Unsaved() const { return corvalen_items_unsaved() != 0; }

std::string IndexedItems::LastError() const
{
    const std::unique_ptr<char, Free> error(corvalen_items_error());
    return error ? std::string(error.get()) : std::string();
}

// The items are moved out before the client runs, so the next transaction starts from an empty
// map. The map passed on lives only until the client returns.
void IndexedItems::Opened()
{
    const Items items = std::move(m_items);
    m_items.clear();
    if (m_client != nullptr) m_client->Opened(items);
}

void IndexedItems::Failed(int failure, const char* error)
{
    // Drops whatever was gathered, so it cannot mix with the items of a later transaction.
    m_items.clear();
    if (m_client != nullptr) m_client->Failed(failure == 0 ? Failure::Open : Failure::Write, error);
}

void IndexedItems::Changed()
{
    if (m_client != nullptr) m_client->Changed();
}

}  // namespace platform::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void corvalen_items_item(const char* name, const char* text)
{
    if (platform::web::g_items != nullptr) platform::web::g_items->AddItem(name, text);
}
EMSCRIPTEN_KEEPALIVE void corvalen_items_opened()
{
    if (platform::web::g_items != nullptr) platform::web::g_items->Opened();
}
EMSCRIPTEN_KEEPALIVE void corvalen_items_failed(int failure, const char* error)
{
    if (platform::web::g_items != nullptr) platform::web::g_items->Failed(failure, error);
}
// Unlike the other answers, this one can come without a Request, whenever another tab posts.
EMSCRIPTEN_KEEPALIVE void corvalen_items_changed()
{
    if (platform::web::g_items != nullptr) platform::web::g_items->Changed();
}
}
