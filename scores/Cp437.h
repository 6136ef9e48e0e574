// Typed text into the font's character set: UTF-8 from the desktop's text input becomes
// code page 437 bytes, one a character, limited to the characters the font draws.
#pragma once

#include <string>
#include <string_view>

// The bytes 0x20 to 0xA5 have glyphs; every other character, and every byte of malformed
// UTF-8, becomes '?'.
std::string Utf8ToCp437(std::string_view utf8);

// The CP437 byte of one Unicode character, or '?' when the font has none for it.
char Cp437FromCodePoint(char32_t codePoint);
