// A browser storage in memory for the web store's tests: items shared by every store made
// on it (as tabs share one origin's storage), with refusals and a size limit to switch on.
#pragma once

#include <map>
#include <string>

#include "platform/web/StorageArea.h"

class FakeStorage : public platform::web::StorageArea {
public:
    Read Get(const std::string& name, std::string& value) override
    {
        ++reads;
        if (refused) return Read::Refused;
        const auto it = items.find(name);
        if (it == items.end()) return Read::Missing;
        value = it->second;
        return Read::Found;
    }

    bool Set(const std::string& name, const std::string& value) override
    {
        if (refused) return false;
        std::size_t used = value.size();
        for (const auto& [other, text] : items) {
            if (other != name) used += text.size();
        }
        if (used > capacity) return false;
        items[name] = value;
        ++writes[name];
        return true;
    }

    std::string LastError() const override { return refused ? "SecurityError" : "QuotaExceededError"; }

    std::map<std::string, std::string> items;
    std::map<std::string, int> writes;  // successful writes, by item
    int reads = 0;
    bool refused = false;
    std::size_t capacity = static_cast<std::size_t>(-1);
};
