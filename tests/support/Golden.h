// Compares a picture with a golden PNG in the suite's data folder, or writes that file anew
// when CORVALEN_UPDATE_GOLDEN is set (after an intended change of the art).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"

namespace support {

inline void ExpectGolden(const CGapiSurface& actual, const std::string& name)
{
    const std::filesystem::path golden = std::filesystem::path(CORVALEN_TEST_DATA) / (name + ".png");
    if (std::getenv("CORVALEN_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(SavePng(actual, golden));
    }
    std::ifstream in(golden, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CGapiSurface expected;
    ASSERT_EQ(expected.CreateSurface(png), GD_OK) << golden;
    EXPECT_EQ(CountDifferentPixels(actual, expected, 0), 0u) << golden;
}

}  // namespace support
