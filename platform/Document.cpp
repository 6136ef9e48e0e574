#include "platform/Document.h"

#include "platform/Backend.h"

namespace platform {

void OpenDocument(const std::filesystem::path& path) { CurrentBackend().OpenDocument(path); }

}  // namespace platform
