// PNG reading and writing for surfaces: decoding embedded pictures, saving frames for
// golden-image tests and the art tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "gfx/CGapiSurface.h"

// Decodes `png` into 0x00RRGGBB pixels, and their opacity (0 to 255) into `alpha` when it is
// given. False on any error.
bool DecodePng(std::span<const unsigned char> png, int& width, int& height, std::vector<std::uint32_t>& pixels,
               std::vector<std::uint8_t>* alpha = nullptr);

// Encodes the surface as an 8-bit RGB PNG into `png`. False on any error (or an empty surface).
bool EncodePng(const CGapiSurface& surface, std::vector<unsigned char>& png);

// Writes the surface as an 8-bit RGB PNG. False on any error.
bool SavePng(const CGapiSurface& surface, const std::filesystem::path& path);

// Number of pixels whose channels differ by more than `tolerance` (sizes must match;
// a size mismatch counts every pixel of the larger picture).
std::size_t CountDifferentPixels(const CGapiSurface& a, const CGapiSurface& b, int tolerance);
