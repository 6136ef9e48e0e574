/*
 * Finds the longest common start of two texts in whole UTF-8 characters, then counts what is left
 * of the old text and copies what is left of the new.
 */
#include "platform/web/TextFieldEdit.h"

#include <algorithm>

namespace platform::web {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TextFieldEdit EditBetween(const std::string& before, const std::string& after)
{
    std::size_t same = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (same < shorter && before[same] == after[same]) ++same;
    // Two characters that share their first bytes (ë and é) differ as wholes.
    while (same > 0 && same < before.size() && IsContinuation(before[same])) --same;
    while (same > 0 && same < after.size() && IsContinuation(after[same])) --same;
    TextFieldEdit edit;
    // From ë (C3 AB) to é (C3 A9) one byte matches, the step back makes same 0, and the result is
    // one character erased and two bytes typed.
    edit.erased = static_cast<std::size_t>(
        std::count_if(before.begin() + static_cast<std::ptrdiff_t>(same), before.end(), [](char c) { return !IsContinuation(c); }));
    edit.typed = after.substr(same);
    return edit;
}

}  // namespace platform::web
