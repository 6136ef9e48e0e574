// A change of the page's text field as the keys that make it: the name window takes its
// text as typing and Backspace, so a field that went from one text to another (a key, a
// paste, a phone keyboard's correction) becomes so many Backspaces and the text typed after.
#pragma once

#include <cstddef>
#include <string>

namespace platform::web {

struct TextFieldEdit {
    std::size_t erased = 0;  // characters taken off the end, one Backspace each
    std::string typed;       // UTF-8 typed after them
    bool operator==(const TextFieldEdit&) const = default;
};

// From `before` to `after` (both UTF-8): the characters they share at their start stay.
TextFieldEdit EditBetween(const std::string& before, const std::string& after);

}  // namespace platform::web
