// The page's text field as typing: every change of the field becomes the Backspaces and the
// text that turn the name window's text into the field's, by whole characters.
#include <gtest/gtest.h>

#include "platform/web/TextFieldEdit.h"

namespace {

using platform::web::EditBetween;
using platform::web::TextFieldEdit;

TEST(TextFieldEditTest, ChangeBecomesBackspacesAndTypingByWholeCharacters)
{
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        TextFieldEdit edit;
    };
    const Case cases[] = {
        {"nothing", "", "", {0, ""}},
        {"a key", "Ti", "Tib", {0, "b"}},
        {"Backspace", "Tib", "Ti", {1, ""}},
        {"all erased", "Tib", "", {3, ""}},
        {"a paste into an empty field", "", "Zoë Web", {0, "Zoë Web"}},
        {"a word corrected", "Teh game", "The game", {7, "he game"}},
        {"a two-byte character erased", "Zoë", "Zo", {1, ""}},
        {"a two-byte character typed", "Zo", "Zoë", {0, "ë"}},
        {"one accent for another, sharing the first byte", "Zoë", "Zoé", {1, "é"}},
        {"four-byte character after a two-byte one", "ë", "ë\U0001F600", {0, "\U0001F600"}},
        {"four-byte characters sharing three bytes", "\U0001F600", "\U0001F601", {1, "\U0001F601"}},
        {"the same text", "Zoë", "Zoë", {0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFieldEdit edit = EditBetween(c.before, c.after);
        EXPECT_EQ(edit.erased, c.edit.erased);
        EXPECT_EQ(edit.typed, c.edit.typed);
    }
}

}  // namespace
