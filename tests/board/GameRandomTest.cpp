// The game's own random numbers against the GNU C library's rand(), whose sequence they
// must give in every build, so that a seed deals the same boards everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/GameRandom.h"

namespace {

// Seeds at the edges of the signed and unsigned ranges as well as ordinary ones: the table
// is filled in signed 32-bit arithmetic, and 0 stands for 1.
const std::vector<std::uint32_t> kSeeds = {0u,          1u,          2u,          42u,         4242u,
                                           2147483646u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};

TEST(GameRandom, FirstValuesOfSeedOneAreThoseOfTheCLibrary)
{
    // rand() without srand() on that library, as every C programmer has seen them; they
    // hold on a build that links another C library (the web one) too.
    GameRandom random;
    EXPECT_EQ(random.Next(), 1804289383);
    EXPECT_EQ(random.Next(), 846930886);
    EXPECT_EQ(random.Next(), 1681692777);
    EXPECT_EQ(random.Next(), 1714636915);
}

TEST(GameRandom, SeedZeroIsSeedOneAndSeedingAgainRestarts)
{
    GameRandom zero(0);
    GameRandom one(1);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(zero.Next(), one.Next()) << i;
    one.Seed(1);
    EXPECT_EQ(one.Next(), 1804289383);
}

#ifdef __GLIBC__
TEST(GameRandom, GivesTheSequenceOfTheCLibrarysRand)
{
    for (const std::uint32_t seed : kSeeds) {
        GameRandom random(seed);
        std::srand(seed);
        for (int i = 0; i < 20000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(random.Next(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}
#endif

TEST(GameRandom, StaysWithinItsRange)
{
    for (const std::uint32_t seed : kSeeds) {
        GameRandom random(seed);
        for (int i = 0; i < 20000; ++i) {
            const int value = random.Next();
            ASSERT_GE(value, 0);
            ASSERT_LE(value, GameRandom::kMax);
        }
    }
}

}  // namespace
