// The file of resources the web page fetches after its first frame: what the embedder
// writes fills exactly the empty entries of the same type and id, and a damaged file says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/LaterResources.h"

namespace {

using platform::ResourceEntry;
using platform::web::AppendLaterResource;
using platform::web::FillLaterResources;

// Its address is what the first test compares, so an entry that already has bytes must keep this
// very pointer, not merely equal contents.
const unsigned char kKept[] = {9, 9};

// The tests index the entries by position, so their order matters. PNG and BITMAP share id 1 so
// that a match on the id alone would show up as swapped bytes.
std::vector<ResourceEntry> Table()
{
    return {
        {"PNG", 1, nullptr, 0},
        {"BITMAP", 1, nullptr, 0},
        {"PNG", 2, kKept, sizeof kKept},
        {"WAVE", 3, nullptr, 0},
    };
}

// Null data reads as an empty vector, so an unfilled entry compares equal to one of zero length.
std::vector<unsigned char> Bytes(const ResourceEntry& entry)
{
    return entry.data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(entry.data, entry.data + entry.size);
}

TEST(LaterResourcesTest, EachFillsTheEmptyEntryOfItsTypeAndIdOnly)
{
    std::vector<unsigned char> file;
    // BITMAP goes in ahead of PNG, the reverse of the table, so filling by position would fail
    // too.
    AppendLaterResource(file, "BITMAP", 1, std::vector<unsigned char>{1, 2, 3});
    AppendLaterResource(file, "PNG", 1, std::vector<unsigned char>{4});
    AppendLaterResource(file, "PNG", 2, std::vector<unsigned char>{5, 5, 5});   // has bytes already
    AppendLaterResource(file, "PNG", 3, std::vector<unsigned char>{6});         // no such entry
    AppendLaterResource(file, "WAV", 3, std::vector<unsigned char>{7});         // another type
    // Filled entries point into `file`, so it has to outlive the table and stay unchanged while
    // they are read.
    std::vector<ResourceEntry> table = Table();
    ASSERT_TRUE(FillLaterResources(table, file));
    EXPECT_EQ(Bytes(table[0]), (std::vector<unsigned char>{4}));
    EXPECT_EQ(Bytes(table[1]), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(table[2].data, kKept);
    EXPECT_EQ(Bytes(table[3]), std::vector<unsigned char>());
    // The bytes stay where the file has them.
    EXPECT_GE(table[0].data, file.data());
    EXPECT_LT(table[0].data, file.data() + file.size());
}

TEST(LaterResourcesTest, ADamagedFileFillsWhatComesBeforeTheDamage)
{
    std::vector<unsigned char> first;
    AppendLaterResource(first, "BITMAP", 1, std::vector<unsigned char>{1, 2, 3});
    std::vector<unsigned char> whole = first;
    AppendLaterResource(whole, "PNG", 1, std::vector<unsigned char>{4, 4, 4, 4});
    // `whole` starts as a copy of `first`, so this is the offset at which the PNG record begins.
    const std::size_t second = first.size();
    struct Case {
        const char* what;
        std::size_t keep;  // bytes of `whole` kept
    };
    // Cuts count from the second record: "PNG" and its terminator take 4 bytes, so +2 leaves "PN"
    // and +4 leaves the type with no id. The last case keeps three of the four data bytes.
    const Case cases[] = {
        {"cut inside the type", second + 2},
        {"cut after the type's end", second + 4},
        {"cut inside the id", second + 6},
        {"cut inside the size", second + 10},
        {"cut inside the bytes", whole.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        // A new table for each cut, since an entry filled in one round would keep its bytes in the
        // next.
        std::vector<ResourceEntry> table = Table();
        EXPECT_FALSE(FillLaterResources(table, file));
        EXPECT_EQ(Bytes(table[1]), (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_EQ(table[0].size, 0u);
    }
    // The uncut file succeeds, which ties the failures above to the cuts alone.
    std::vector<ResourceEntry> table = Table();
    EXPECT_TRUE(FillLaterResources(table, whole));
    EXPECT_EQ(Bytes(table[0]), (std::vector<unsigned char>{4, 4, 4, 4}));
}

}  // namespace
