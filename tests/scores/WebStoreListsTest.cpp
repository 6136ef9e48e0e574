// The top-10 lists on the page's store: two tabs whose games end at the same moment, each
// entry waiting for its tab's transaction and written in it, so that both are kept; and a
// database that the browser refuses, which still takes the game's entries for the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/WebStore.h"
#include "scores/HighScoreTable.h"
#include "tests/support/FakeItemDatabase.h"

namespace {

using platform::web::WebStore;

std::vector<std::string> Names(HighScoreTable& table, int level)
{
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
    table.ReadList(names, scores, level);
    return names;
}

// A tab's store, as the page makes it: a transaction that opens lets the waiting lists go on.
struct Tab {
    explicit Tab(FakeOrigin& origin) : database(origin), store(database, {}, &HighScoreTable::RetryAll) {}
    FakeTab database;
    WebStore store;
};

TEST(WebStoreListsTest, TwoTabsEndingGamesAtOnceKeepBothEntriesAfterAReload)
{
    FakeOrigin origin;
    Tab firstTab(origin);
    Tab secondTab(origin);
    {
        HighScoreTable first(firstTab.store);
        HighScoreTable second(secondTab.store);
        origin.ServeAll();  // the first tab writes the defaults; the second finds them
        EXPECT_EQ(Names(first, 3), std::vector<std::string>(10, "Tib"));
        EXPECT_EQ(Names(second, 3), std::vector<std::string>(10, "Tib"));

        // Both from the same list, before either tab's transaction.
        first.Insert("Ann", 950, 3);
        second.Insert("Bob", 850, 3);
        first.Insert("Cid", 50000, 1);
        // Each tab shows its own entries at once.
        EXPECT_EQ(Names(first, 3)[1], "Ann");
        EXPECT_EQ(Names(second, 3)[2], "Bob");
        EXPECT_EQ(first.BestScore(1), 50000u);
        origin.ServeAll();
    }
    Tab reloaded(origin);
    HighScoreTable lists(reloaded.store);
    origin.ServeAll();
    const std::vector<std::string> level3 = Names(lists, 3);
    ASSERT_EQ(level3.size(), 10u);
    EXPECT_EQ(level3[0], "Tib");
    EXPECT_EQ(level3[1], "Ann");
    EXPECT_EQ(level3[2], "Tib");
    EXPECT_EQ(level3[3], "Bob");
    EXPECT_EQ(Names(lists, 1)[0], "Cid");
    EXPECT_EQ(Names(lists, 2), std::vector<std::string>(10, "Tib"));
    EXPECT_EQ(lists.BestScore(1), 50000u);
    EXPECT_EQ(origin.putsOutside, 0);
}

TEST(WebStoreListsTest, ARefusedDatabaseStillTakesTheGamesEntriesForThePage)
{
    FakeOrigin origin;
    origin.refused = true;
    Tab tab(origin);
    HighScoreTable lists(tab.store);
    EXPECT_EQ(lists.BestScore(2), 0u);  // nothing known yet
    origin.ServeAll();
    EXPECT_TRUE(tab.store.InMemory());
    EXPECT_EQ(lists.BestScore(2), 1000u);
    lists.Insert("Ann", 5000, 2);
    EXPECT_EQ(Names(lists, 2)[0], "Ann");
    EXPECT_TRUE(origin.items.empty());
}

}  // namespace
