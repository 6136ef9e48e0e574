// The page's store: nothing before the items are first read, writes only inside the
// browser's transactions (a unit outside one is Busy whole and runs again inside, fresh),
// units written back whole, other tabs' writes read again, and the store in memory that a
// database which is refused or full leaves, announced once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/WebStore.h"
#include "tests/support/FakeItemDatabase.h"

namespace {

using platform::StoreKey;
using platform::StoreStatus;
using platform::web::WebStore;

const std::string kPath = "Lists\\Level1";
const std::string kItem = std::string(WebStore::kItemPrefix) + kPath;

// The bytes of the text alone, without a closing zero.
std::vector<unsigned char> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Read(WebStore& store, StoreKey key, std::string_view name)
{
    unsigned char buffer[64] = {};
    std::uint32_t size = 0;
    const StoreStatus status = store.QueryValue(key, name, buffer, &size, nullptr);
    if (status == StoreStatus::Busy) return "<busy>";
    if (status != StoreStatus::Ok) return "<none>";
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

// A tab of the page: its end of the database and its store; `inside` runs in each
// transaction the store gets.
struct Tab {
    explicit Tab(FakeOrigin& origin, std::vector<std::string>* lines = nullptr)
        : database(origin),
          store(
              database, [lines](const std::string& line) { lines->push_back(line); },
              [this] {
                  ++readies;
                  if (inside) std::exchange(inside, nullptr)();
              })
    {
    }
    FakeTab database;
    std::function<void()> inside;  // once
    int readies = 0;
    WebStore store;
};

class WebStoreTest : public ::testing::Test {
protected:
    FakeOrigin m_origin;
    std::vector<std::string> m_lines;

    // The key at kPath, made in a transaction of its own if need be.
    StoreKey Open(Tab& tab)
    {
        StoreKey key = tab.store.CreateKey(kPath, nullptr);
        if (key != StoreKey::Null) return key;
        tab.inside = [&] { key = tab.store.CreateKey(kPath, nullptr); };
        m_origin.ServeAll();
        tab.inside = nullptr;
        return key;
    }
};

TEST_F(WebStoreTest, BeforeTheItemsAreReadEveryCallIsBusyAndOneTransactionIsAsked)
{
    m_origin.items[kItem] = WebStore::Encode({{"Name0", {platform::REG_SZ, Bytes("Ann")}}});
    Tab tab(m_origin, &m_lines);
    EXPECT_EQ(tab.store.BeginTransaction(), StoreStatus::Busy);
    EXPECT_EQ(tab.store.CreateKey(kPath, nullptr), StoreKey::Null);
    EXPECT_EQ(tab.store.EndTransaction(), StoreStatus::Busy);
    EXPECT_EQ(tab.store.CreateKey(kPath, nullptr), StoreKey::Null);
    EXPECT_EQ(tab.database.requests, 1);

    m_origin.ServeAll();
    EXPECT_EQ(tab.readies, 1);
    // Read once, the items answer outside transactions.
    bool created = true;
    const StoreKey key = tab.store.CreateKey(kPath, &created);
    ASSERT_NE(key, StoreKey::Null);
    EXPECT_FALSE(created);
    EXPECT_EQ(Read(tab.store, key, "Name0"), "Ann");
    EXPECT_EQ(tab.database.requests, 1);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(WebStoreTest, KeyIsMadeOnceAndItsValuesKeepTypeAndBytes)
{
    Tab tab(m_origin, &m_lines);
    m_origin.ServeAll();
    const std::vector<unsigned char> binary = {0, 9, 10, 255, '\t', '\n'};
    // Making a key writes: outside a transaction it waits for one.
    bool created = false;
    EXPECT_EQ(tab.store.CreateKey(kPath, &created), StoreKey::Null);
    StoreKey key = StoreKey::Null;
    tab.inside = [&] {
        key = tab.store.CreateKey(kPath, &created);
        EXPECT_EQ(tab.store.SetValue(key, "Score0", platform::REG_DWORD, binary), StoreStatus::Ok);
    };
    m_origin.ServeAll();
    EXPECT_TRUE(created);
    EXPECT_TRUE(m_origin.items.contains(kItem));
    EXPECT_EQ(m_origin.putsOutside, 0);
    EXPECT_EQ(tab.store.SetValue(key, "Score1", platform::REG_DWORD, binary), StoreStatus::Busy);

    Tab again(m_origin, &m_lines);  // a reload, or another tab
    m_origin.ServeAll();
    const StoreKey same = again.store.CreateKey(kPath, &created);
    EXPECT_FALSE(created);
    unsigned char buffer[6] = {};
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    ASSERT_EQ(again.store.QueryValue(same, "Score0", buffer, &size, &type), StoreStatus::Ok);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + size), binary);
    EXPECT_EQ(type, platform::REG_DWORD);

    unsigned char small[2] = {7, 7};
    EXPECT_EQ(again.store.QueryValue(same, "Score0", small, &size, nullptr), StoreStatus::MoreData);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(small[0], 7);
    EXPECT_EQ(again.store.QueryValue(same, "Score1", buffer, &size, nullptr), StoreStatus::NotFound);
    EXPECT_EQ(again.store.QueryValue(StoreKey::Null, "Score0", buffer, &size, nullptr), StoreStatus::NotFound);
    EXPECT_EQ(again.store.SetValue(StoreKey::Null, "Score0", platform::REG_DWORD, binary), StoreStatus::Failed);
    again.store.CloseKey(same);
    EXPECT_EQ(again.store.QueryValue(same, "Score0", buffer, &size, nullptr), StoreStatus::NotFound);
    EXPECT_TRUE(m_lines.empty());
}

// Each tab's unit appends its name after those the list holds: the lost update that two tabs
// reading the same list and writing it back would make.
StoreStatus Append(WebStore& store, StoreKey key, const std::string& name)
{
    platform::StoreTransaction unit(store);
    unsigned char count = 0;
    std::uint32_t size = 0;
    if (store.QueryValue(key, "Count", {&count, 1}, &size, nullptr) == StoreStatus::Busy) return unit.End();
    store.SetValue(key, "Name" + std::to_string(count), platform::REG_SZ, Bytes(name));
    const unsigned char next = count + 1;
    store.SetValue(key, "Count", platform::REG_DWORD, {&next, 1});
    return unit.End();
}

TEST_F(WebStoreTest, UnitsOfTwoTabsAtOnceAreBusyWholeAndRunAgainFreshOneAfterTheOther)
{
    Tab first(m_origin, &m_lines);
    Tab second(m_origin, &m_lines);
    const StoreKey a = Open(first);
    const StoreKey b = Open(second);
    const std::map<std::string, int> writesBefore = m_origin.writes;

    // Both read the same list and would write it back: neither writes outside a transaction.
    EXPECT_EQ(Append(first.store, a, "Ann"), StoreStatus::Busy);
    EXPECT_EQ(Append(second.store, b, "Bob"), StoreStatus::Busy);
    EXPECT_EQ(Read(first.store, a, "Name0"), "<none>");  // the Busy unit was dropped whole
    EXPECT_EQ(m_origin.writes, writesBefore);
    EXPECT_EQ(m_origin.Waiting(), 2u);

    first.inside = [&] { EXPECT_EQ(Append(first.store, a, "Ann"), StoreStatus::Ok); };
    second.inside = [&] { EXPECT_EQ(Append(second.store, b, "Bob"), StoreStatus::Ok); };
    m_origin.ServeAll();
    first.inside = second.inside = nullptr;

    Tab reload(m_origin, &m_lines);
    const StoreKey key = Open(reload);
    EXPECT_EQ(Read(reload.store, key, "Name0"), "Ann");
    EXPECT_EQ(Read(reload.store, key, "Name1"), "Bob");
    EXPECT_EQ(m_origin.putsOutside, 0);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(WebStoreTest, WhatAnotherTabKeptIsReadOnceTheBrowserSaysSo)
{
    Tab first(m_origin, &m_lines);
    Tab second(m_origin, &m_lines);
    const StoreKey a = Open(first);
    const StoreKey b = Open(second);
    first.inside = [&] { first.store.SetValue(a, "Name0", platform::REG_SZ, Bytes("Ann")); };
    first.store.SetValue(a, "Name0", platform::REG_SZ, Bytes("Ann"));
    const int asked = second.database.requests;
    m_origin.Serve();  // the first tab's transaction; the second is told
    first.inside = nullptr;
    EXPECT_EQ(Read(second.store, b, "Name0"), "<none>");
    EXPECT_EQ(second.database.requests, asked + 1);
    m_origin.ServeAll();
    EXPECT_EQ(Read(second.store, b, "Name0"), "Ann");
    EXPECT_EQ(Read(first.store, a, "Name0"), "Ann");  // its own write, without asking again
}

TEST_F(WebStoreTest, UnitWritesEachKeyBackWholeOnceAtItsEnd)
{
    Tab tab(m_origin, &m_lines);
    const StoreKey key = Open(tab);
    m_origin.writes.clear();
    tab.inside = [&] {
        ASSERT_EQ(tab.store.BeginTransaction(), StoreStatus::Ok);
        ASSERT_EQ(tab.store.BeginTransaction(), StoreStatus::Ok);  // nested: only the outer one counts
        for (int i = 0; i < 10; ++i) tab.store.SetValue(key, "Name" + std::to_string(i), platform::REG_SZ, Bytes("Tib"));
        EXPECT_EQ(tab.store.EndTransaction(), StoreStatus::Ok);
        EXPECT_EQ(Read(tab.store, key, "Name9"), "Tib");  // the unit sees its own writes
        EXPECT_EQ(tab.store.EndTransaction(), StoreStatus::Ok);
        // A unit that only reads writes nothing.
        tab.store.BeginTransaction();
        Read(tab.store, key, "Name0");
        tab.store.EndTransaction();
    };
    tab.store.SetValue(key, "Name0", platform::REG_SZ, Bytes("Ann"));  // asks for the transaction
    m_origin.ServeAll();
    EXPECT_EQ(m_origin.writes, (std::map<std::string, int>{{kItem, 1}}));
    EXPECT_EQ(WebStore::Decode(m_origin.items[kItem]).size(), 10u);
}

TEST_F(WebStoreTest, RefusedDatabaseGivesAStoreInMemoryAndOneLine)
{
    m_origin.refused = true;
    Tab tab(m_origin, &m_lines);
    EXPECT_EQ(tab.store.BeginTransaction(), StoreStatus::Busy);
    tab.store.EndTransaction();
    m_origin.ServeAll();
    EXPECT_TRUE(tab.store.InMemory());
    EXPECT_EQ(tab.readies, 1);  // what waited is told to go on, in memory
    bool created = false;
    const StoreKey key = tab.store.CreateKey(kPath, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(tab.store.SetValue(key, "Name0", platform::REG_SZ, Bytes("Ann")), StoreStatus::Ok);
    EXPECT_EQ(Read(tab.store, key, "Name0"), "Ann");
    const StoreKey second = tab.store.CreateKey("Lists\\Level2", &created);
    EXPECT_TRUE(created);
    tab.store.SetValue(second, "Name0", platform::REG_SZ, Bytes("Bob"));
    EXPECT_EQ(m_origin.Waiting(), 0u);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("SecurityError"), std::string::npos) << m_lines[0];
}

TEST_F(WebStoreTest, FullDatabaseKeepsTheUnitAndWhatWasStoredInMemory)
{
    struct Case {
        const char* what;
        bool FakeOrigin::*failure;
    };
    // The browser refuses a write at once, or the transaction that wrote is not kept.
    for (const Case& c : {Case{"put refused", &FakeOrigin::putsRefused}, Case{"commit failed", &FakeOrigin::commitsFail}}) {
        SCOPED_TRACE(c.what);
        FakeOrigin origin;
        std::vector<std::string> lines;
        Tab tab(origin, &lines);
        StoreKey key = StoreKey::Null;
        StoreKey other = StoreKey::Null;
        tab.inside = [&] {
            key = tab.store.CreateKey(kPath, nullptr);
            tab.store.SetValue(key, "Name0", platform::REG_SZ, Bytes("Ann"));
            other = tab.store.CreateKey("Lists\\Level2", nullptr);
            tab.store.SetValue(other, "Name0", platform::REG_SZ, Bytes("Cid"));
        };
        origin.ServeAll();
        origin.*c.failure = true;  // full from here on

        tab.inside = [&] {
            tab.store.BeginTransaction();
            tab.store.SetValue(key, "Name1", platform::REG_SZ, Bytes("Bob"));
            EXPECT_EQ(tab.store.EndTransaction(), StoreStatus::Ok);
        };
        EXPECT_EQ(tab.store.SetValue(key, "Name1", platform::REG_SZ, Bytes("Bob")), StoreStatus::Busy);
        origin.ServeAll();
        tab.inside = nullptr;
        EXPECT_TRUE(tab.store.InMemory());
        EXPECT_EQ(Read(tab.store, key, "Name0"), "Ann");
        EXPECT_EQ(Read(tab.store, key, "Name1"), "Bob");
        EXPECT_EQ(Read(tab.store, other, "Name0"), "Cid");
        EXPECT_EQ(tab.store.SetValue(other, "Name1", platform::REG_SZ, Bytes("Dee")), StoreStatus::Ok);
        EXPECT_EQ(Read(tab.store, other, "Name1"), "Dee");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("QuotaExceededError"), std::string::npos) << lines[0];
        // The database keeps what it had.
        EXPECT_EQ(WebStore::Decode(origin.items[kItem]).count("Name1"), 0u);
    }
}

TEST(WebStoreTextTest, LinesThatDoNotReadAsAValueAreDropped)
{
    const WebStore::Values good = {{"Name0", {platform::REG_SZ, {'A', 0}}}, {"Score0", {platform::REG_DWORD, {1, 2, 3, 4}}}};
    const std::string text = WebStore::Encode(good);
    EXPECT_EQ(WebStore::Decode(text), good);
    struct Case {
        const char* what;
        std::string line;
    };
    // A line is name, tab, type, tab and the bytes as pairs of hex digits. Each case breaks one of
    // these parts; 99999999999 does not fit into 32 bits, and 414 leaves half a byte over.
    const Case cases[] = {
        {"no tabs", "Name1 1 41"},
        {"one tab", "Name1\t1"},
        {"no name", "\t1\t41"},
        {"no type", "Name1\t\t41"},
        {"type not a number", "Name1\tx\t41"},
        {"type too large", "Name1\t99999999999\t41"},
        {"odd hex", "Name1\t1\t414"},
        {"not hex", "Name1\t1\t4g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad line stands once after the good ones and once before them, so it may neither
        // undo what was read nor stop the reading.
        EXPECT_EQ(WebStore::Decode(text + c.line + "\n"), good);
        EXPECT_EQ(WebStore::Decode(c.line + "\n" + text), good);
    }
    EXPECT_TRUE(WebStore::Decode("").empty());
    // No hex digits at all is a proper value of zero bytes, not a bad line. If it were dropped,
    // at() would throw and fail the test.
    EXPECT_EQ(WebStore::Decode("Name1\t1\t\n").at("Name1").data.size(), 0u);
}

}  // namespace
