// The browser's storage as the web store sees it: named text items that may be missing, and
// whose reads and writes the browser may refuse (storage switched off, private mode) or not
// take (storage full). The page's localStorage is one; the tests use one in memory.
#pragma once

#include <string>

namespace platform::web {

class StorageArea {
public:
    virtual ~StorageArea() = default;

    enum class Read { Found, Missing, Refused };
    virtual Read Get(const std::string& name, std::string& value) = 0;
    // False when the item could not be written (full, or refused); it is then as it was.
    virtual bool Set(const std::string& name, const std::string& value) = 0;
    // Why the last call failed, in the browser's words, for the one line that says so.
    virtual std::string LastError() const { return {}; }
};

}  // namespace platform::web
