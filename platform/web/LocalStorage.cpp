/*
 * Reaches the browser's storage through small JavaScript functions that catch its exceptions and
 * return a status number. Strings come back in malloc memory that the C++ side owns and frees; a
 * failure's name waits in Module until LastError fetches it.
 */
#include "platform/web/LocalStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
// 1: found (*text, from malloc, holds it), 0: missing, -1: refused.
EM_JS(int, corvalen_storage_get, (const char* name, char** text), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(name));
        // Only null means missing; an empty item goes on and is found with length 0.
        if (value === null) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var at = _malloc(size);
        stringToUTF8(value, at, size);
        // HEAP32 is indexed in 4-byte ints, so address 1024 is index 256.
        HEAP32[text >> 2] = at;
        return 1;
    } catch (e) {
        Module.corvalenStorageError = String(e && e.name || e);
        return -1;
    }
});
EM_JS(int, corvalen_storage_set, (const char* name, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 1;
    } catch (e) {
        Module.corvalenStorageError = String(e && e.name || e);
        return 0;
    }
});
EM_JS(char*, corvalen_storage_error, (), {
    var error = Module.corvalenStorageError || "";
    var size = lengthBytesUTF8(error) + 1;
    var at = _malloc(size);
    stringToUTF8(error, at, size);
    return at;
});
// clang-format on

namespace platform::web {
namespace {
struct Free {
    void operator()(char* p) const { std::free(p); }
};
}  // namespace

StorageArea::Read LocalStorage::Get(const std::string& name, std::string& value)
{
    char* text = nullptr;
    const int found = corvalen_storage_get(name.c_str(), &text);
    // Takes ownership before any return; the pointer is still null when the item is missing.
    const std::unique_ptr<char, Free> owned(text);
    if (found < 0) return Read::Refused;
    if (found == 0) return Read::Missing;
    value = owned.get();
    return Read::Found;
}

bool LocalStorage::Set(const std::string& name, const std::string& value)
{
    return corvalen_storage_set(name.c_str(), value.c_str()) != 0;
}

// A later success does not clear the stored name, so the answer is meaningful only right after a
// failed call.
std::string LocalStorage::LastError() const
{
    const std::unique_ptr<char, Free> error(corvalen_storage_error());
    return error ? std::string(error.get()) : std::string();
}

}  // namespace platform::web
