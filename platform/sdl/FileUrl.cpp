/*
 * Makes a path absolute and normal, then copies letters, digits and a few marks as they are and
 * writes every other byte as a percent sign and two hex digits; a space becomes %20.
 */
#include "platform/sdl/FileUrl.h"

#include <system_error>

namespace platform::sdl {

std::string FileUrl(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    const std::string bytes = absolute.lexically_normal().string();

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : bytes) {
        // Where char is signed, a byte above 0x7F would otherwise give a negative index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace platform::sdl
