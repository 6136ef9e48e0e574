// The page's localStorage as a StorageArea: every call goes to the browser at once, and an
// exception of the browser (storage switched off, quota exceeded) is a failed call.
#pragma once

#include "platform/web/StorageArea.h"

namespace platform::web {

class LocalStorage : public StorageArea {
public:
    Read Get(const std::string& name, std::string& value) override;
    bool Set(const std::string& name, const std::string& value) override;
    std::string LastError() const override;
};

}  // namespace platform::web
