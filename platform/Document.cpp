#include "platform/Document.h"

#include <cstdio>

#include "platform/Backend.h"

namespace platform {

void OpenDocument(const std::filesystem::path& path) { CurrentBackend().OpenDocument(path); }

std::string UnopenedDocumentLine(const std::filesystem::path& path, std::string_view reason)
{
    std::string line = "corvalen: cannot open the help document ";
    line += path.string();
    line += ": ";
    line += reason;
    return line;
}

void ReportUnopenedDocument(const std::filesystem::path& path, std::string_view reason)
{
    // One write, so that the line stays whole beside other threads' output.
    const std::string line = UnopenedDocumentLine(path, reason) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
