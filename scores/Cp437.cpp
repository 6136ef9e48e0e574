#include "scores/Cp437.h"

#include <array>
#include <cstdint>

namespace {

// Code page 437 from 0x80 to 0xA5, the accented letters and signs the font carries.
constexpr std::array<char32_t, 0xA6 - 0x80> kHigh = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',
};

// Decodes one character at `pos`, moving past it; nothing (and one byte on) when the bytes
// there are not well-formed UTF-8.
bool Decode(std::string_view text, std::size_t& pos, char32_t& out)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++pos;
        return false;
    }
    if (pos + length > text.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        value = value << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++pos;
        return false;
    }
    pos += length;
    out = value;
    return true;
}

}  // namespace

char Cp437FromCodePoint(char32_t codePoint)
{
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
    if (codePoint == U'⌂') return static_cast<char>(0x7F);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == codePoint) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::string Utf8ToCp437(std::string_view utf8)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t codePoint = 0;
        out.push_back(Decode(utf8, pos, codePoint) ? Cp437FromCodePoint(codePoint) : '?');
    }
    return out;
}
