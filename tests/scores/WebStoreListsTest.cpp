// The top-10 lists on the page's store: the defaults once, a reload that keeps them, and two
// tabs whose games end one after the other, each with its own lists open, losing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/WebStore.h"
#include "scores/HighScoreTable.h"
#include "tests/support/FakeStorage.h"

namespace {

using platform::web::WebStore;

std::vector<std::string> Names(HighScoreTable& table, int level)
{
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
    table.ReadList(names, scores, level);
    return names;
}

TEST(WebStoreListsTest, TwoTabsEndingGamesKeepBothEntriesAfterAReload)
{
    FakeStorage storage;
    WebStore firstTab(storage);
    WebStore secondTab(storage);
    {
        HighScoreTable first(firstTab);
        HighScoreTable second(secondTab);
        EXPECT_EQ(Names(first, 3), std::vector<std::string>(10, "Tib"));
        first.Insert("Ann", 950, 3);
        second.Insert("Bob", 850, 3);
        first.Insert("Cid", 50000, 1);
    }
    WebStore reloaded(storage);
    HighScoreTable lists(reloaded);
    const std::vector<std::string> level3 = Names(lists, 3);
    ASSERT_EQ(level3.size(), 10u);
    EXPECT_EQ(level3[0], "Tib");
    EXPECT_EQ(level3[1], "Ann");
    EXPECT_EQ(level3[2], "Tib");
    EXPECT_EQ(level3[3], "Bob");
    EXPECT_EQ(Names(lists, 1)[0], "Cid");
    EXPECT_EQ(Names(lists, 2), std::vector<std::string>(10, "Tib"));
    EXPECT_EQ(lists.BestScore(1), 50000u);
}

}  // namespace
