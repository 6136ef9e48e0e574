// The page's store: the four operations on the browser's storage, reads that always go to
// the storage, units written back whole, and the store in memory that storage which is
// refused or full leaves, announced once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/WebStore.h"
#include "tests/support/FakeStorage.h"

namespace {

using platform::StoreKey;
using platform::StoreStatus;
using platform::web::WebStore;

// The storage item that holds the key Lists\Level1: the prefix and then the key's path. Tests use
// it to look into the storage behind the store's back.
const std::string kItem = std::string(WebStore::kItemPrefix) + "Lists\\Level1";

// The bytes of the text alone, without a closing zero.
std::vector<unsigned char> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Read(WebStore& store, StoreKey key, std::string_view name)
{
    unsigned char buffer[64] = {};
    std::uint32_t size = 0;
    if (store.QueryValue(key, name, buffer, &size, nullptr) != StoreStatus::Ok) return "<none>";
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

class WebStoreTest : public ::testing::Test {
protected:
    // Shared by all stores a test makes, so each store stands for a tab or a reload over the same
    // storage.
    FakeStorage m_storage;
    std::vector<std::string> m_lines;
    // The line callback writes into the fixture, so m_lines gathers the lines of every store made
    // in the test.
    WebStore MakeStore()
    {
        return WebStore(m_storage, [this](const std::string& line) { m_lines.push_back(line); });
    }
};

TEST_F(WebStoreTest, KeyIsMadeOnceAndItsValuesKeepTypeAndBytes)
{
    WebStore store = MakeStore();
    bool created = false;
    const StoreKey key = store.CreateKey("Lists\\Level1", &created);
    EXPECT_TRUE(created);
    EXPECT_TRUE(m_storage.items.contains(kItem));
    // Holds the bytes of tab and newline, which separate fields and lines in the stored text, as
    // well as 0 and 255. Six bytes under REG_DWORD also show that the length is not checked
    // against the type.
    const std::vector<unsigned char> binary = {0, 9, 10, 255, '\t', '\n'};
    ASSERT_EQ(store.SetValue(key, "Score0", platform::REG_DWORD, binary), StoreStatus::Ok);

    // A second store over the same storage, so whatever it reads has gone through the stored text
    // and back.
    WebStore again = MakeStore();  // a reload, or another tab
    const StoreKey same = again.CreateKey("Lists\\Level1", &created);
    EXPECT_FALSE(created);
    unsigned char buffer[6] = {};
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    ASSERT_EQ(again.QueryValue(same, "Score0", buffer, &size, &type), StoreStatus::Ok);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + size), binary);
    EXPECT_EQ(type, platform::REG_DWORD);

    unsigned char small[2] = {7, 7};
    // A buffer that is too small is left untouched, and the size tells how much room is needed: 6
    // bytes here.
    EXPECT_EQ(again.QueryValue(same, "Score0", small, &size, nullptr), StoreStatus::MoreData);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(small[0], 7);
    EXPECT_EQ(again.QueryValue(same, "Name0", buffer, &size, nullptr), StoreStatus::NotFound);
    EXPECT_EQ(again.QueryValue(StoreKey::Null, "Score0", buffer, &size, nullptr), StoreStatus::NotFound);
    EXPECT_EQ(again.SetValue(StoreKey::Null, "Score0", platform::REG_DWORD, binary), StoreStatus::Failed);
    // Closing ends the handle, not the key: the value stays stored, but this handle no longer
    // finds it.
    again.CloseKey(same);
    EXPECT_EQ(again.QueryValue(same, "Score0", buffer, &size, nullptr), StoreStatus::NotFound);
    // Missing values and bad handles are ordinary answers and must not be announced as trouble
    // with the storage.
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(WebStoreTest, EveryReadSeesWhatAnotherTabWroteSince)
{
    WebStore first = MakeStore();
    WebStore second = MakeStore();
    const StoreKey a = first.CreateKey("Lists\\Level1", nullptr);
    const StoreKey b = second.CreateKey("Lists\\Level1", nullptr);
    first.SetValue(a, "Name0", platform::REG_SZ, Bytes("Ann"));
    // The second store opened its key before this value was written, so a copy taken at opening
    // would not have it.
    EXPECT_EQ(Read(second, b, "Name0"), "Ann");
    second.SetValue(b, "Name1", platform::REG_SZ, Bytes("Bob"));
    // A write outside a unit changes one value and keeps what the other tab wrote.
    EXPECT_EQ(Read(first, a, "Name0"), "Ann");
    EXPECT_EQ(Read(first, a, "Name1"), "Bob");
}

TEST_F(WebStoreTest, UnitReadsEachKeyOnceAndWritesItBackWholeAtItsEnd)
{
    WebStore store = MakeStore();
    WebStore otherTab = MakeStore();
    const StoreKey key = store.CreateKey("Lists\\Level1", nullptr);
    const StoreKey other = otherTab.CreateKey("Lists\\Level1", nullptr);
    // Making the key has already written the item, so the counts start afresh here.
    m_storage.writes.clear();

    ASSERT_EQ(store.BeginTransaction(), StoreStatus::Ok);
    ASSERT_EQ(store.BeginTransaction(), StoreStatus::Ok);  // nested: only the outer one counts
    for (int i = 0; i < 10; ++i) store.SetValue(key, "Name" + std::to_string(i), platform::REG_SZ, Bytes("Tib"));
    // Ends the inner unit only. It reports Ok, but nothing may reach the storage while the outer
    // one is open.
    EXPECT_EQ(store.EndTransaction(), StoreStatus::Ok);
    EXPECT_EQ(Read(store, key, "Name9"), "Tib");        // the unit sees its own writes
    EXPECT_EQ(Read(otherTab, other, "Name9"), "<none>");  // nobody else does yet
    EXPECT_TRUE(m_storage.writes.empty());
    EXPECT_EQ(store.EndTransaction(), StoreStatus::Ok);
    // Ten values were set, yet the item is written once, with all of them in it.
    EXPECT_EQ(m_storage.writes[kItem], 1);
    EXPECT_EQ(Read(otherTab, other, "Name9"), "Tib");

    // A unit that only reads writes nothing.
    store.BeginTransaction();
    // The result does not matter; the read merely brings the key into the unit, which must not
    // count as a change to write back.
    Read(store, key, "Name0");
    store.EndTransaction();
    EXPECT_EQ(m_storage.writes[kItem], 1);
}

TEST_F(WebStoreTest, RefusedStorageGivesAStoreInMemoryAndOneLine)
{
    m_storage.refused = true;
    WebStore store = MakeStore();
    bool created = false;
    const StoreKey key = store.CreateKey("Lists\\Level1", &created);
    EXPECT_TRUE(created);
    EXPECT_TRUE(store.InMemory());
    EXPECT_EQ(store.SetValue(key, "Name0", platform::REG_SZ, Bytes("Ann")), StoreStatus::Ok);
    EXPECT_EQ(Read(store, key, "Name0"), "Ann");
    // The switch to memory holds for later keys too, and the second key must not bring a second
    // line.
    const StoreKey second = store.CreateKey("Lists\\Level2", &created);
    EXPECT_TRUE(created);
    store.SetValue(second, "Name0", platform::REG_SZ, Bytes("Bob"));
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("SecurityError"), std::string::npos) << m_lines[0];
    EXPECT_EQ(store.Location(), "");
}

TEST_F(WebStoreTest, FullStorageKeepsTheUnitAndWhatWasStoredInMemory)
{
    WebStore store = MakeStore();
    const StoreKey key = store.CreateKey("Lists\\Level1", nullptr);
    store.SetValue(key, "Name0", platform::REG_SZ, Bytes("Ann"));
    // A key the later unit does not touch. Its value has to come along when the store moves to
    // memory, or it would be lost to the running page.
    const StoreKey other = store.CreateKey("Lists\\Level2", nullptr);
    store.SetValue(other, "Name0", platform::REG_SZ, Bytes("Cid"));
    m_storage.capacity = 0;  // full from here on

    store.BeginTransaction();
    store.SetValue(key, "Name1", platform::REG_SZ, Bytes("Bob"));
    // Still Ok, because the values are kept in memory even though the storage refused the write.
    EXPECT_EQ(store.EndTransaction(), StoreStatus::Ok);
    EXPECT_TRUE(store.InMemory());
    EXPECT_EQ(Read(store, key, "Name0"), "Ann");
    EXPECT_EQ(Read(store, key, "Name1"), "Bob");
    EXPECT_EQ(Read(store, other, "Name0"), "Cid");
    // Writes after the switch stay in memory and are readable there, without another try being
    // announced.
    store.SetValue(other, "Name1", platform::REG_SZ, Bytes("Dee"));
    EXPECT_EQ(Read(store, other, "Name1"), "Dee");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("QuotaExceededError"), std::string::npos) << m_lines[0];
    // The storage keeps what it had.
    WebStore reload = MakeStore();
    // The new store reads the storage as it was before the failed write, so Name1 was never there
    // for it.
    EXPECT_EQ(Read(reload, reload.CreateKey("Lists\\Level1", nullptr), "Name1"), "<none>");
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
