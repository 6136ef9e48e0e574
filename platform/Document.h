// Opens a document with the desktop's default application, without waiting for it. A
// document that cannot be opened is reported in one line on standard error and the game
// goes on as before.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

void OpenDocument(const std::filesystem::path& path);

// "corvalen: cannot open the help document PATH: REASON", the line every such failure gets.
std::string UnopenedDocumentLine(const std::filesystem::path& path, std::string_view reason);
// Writes that line on standard error.
void ReportUnopenedDocument(const std::filesystem::path& path, std::string_view reason);

}  // namespace platform
