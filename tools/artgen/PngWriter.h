// PNG files of the art generator, written with libspng at fixed settings and without any
// time or text chunk, so that the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"

// The PNG bytes of an opaque RGB picture.
std::vector<unsigned char> EncodePng(const Image8& image);
// The PNG bytes of a translucent picture: straight 8-bit RGBA, width * height * 4 bytes.
std::vector<unsigned char> EncodeRgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba);
// The PNG bytes of a palette picture (at most 256 colours, 8-bit indices).
std::vector<unsigned char> EncodePalettePng(int width, int height, const std::vector<std::uint8_t>& indices,
                                            const std::vector<std::uint32_t>& palette);

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);
