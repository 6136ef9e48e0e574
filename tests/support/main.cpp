// The main of every test program: GoogleTest on a headless backend with an empty store in
// memory for the whole run, so code that sets up nothing of its own (the board, the
// graphics) runs on the virtual clock. Tests that need a fresh one install their own.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessBackend.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::headless::ScopedHeadless headless;
    return RUN_ALL_TESTS();
}
