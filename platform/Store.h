// The small key-value store that keeps the high score lists: named keys holding typed
// values, reached through four operations, and the choice of the store the process uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Value types, numbered as the lists have always stored them.
inline constexpr std::uint32_t REG_SZ = 1;     // bytes of a name followed by one NUL
inline constexpr std::uint32_t REG_DWORD = 4;  // an unsigned 32-bit number, 4 bytes little-endian

// An open key. The null key is what a failed open gives: reads from it fail, writes are lost.
enum class StoreKey : std::uint64_t { Null = 0 };

enum class StoreStatus {
    Ok,
    NotFound,  // no such value, or the key is null
    MoreData,  // the value does not fit the buffer; the buffer is left as it was
    Failed,    // the store could not do it (the write is lost)
    Busy,      // another program holds the store: nothing was read or written; try again later
};

class Store {
public:
    virtual ~Store() = default;

    // Opens key `path`, creating it when missing; `created` (may be null) tells whether it was
    // made by this call. The null key when the store cannot open it.
    virtual StoreKey CreateKey(std::string_view path, bool* created) = 0;

    // Copies the bytes of value `name` into `buffer`. `size` (may be null) receives the
    // value's size, also when it does not fit; `type` (may be null) its type. On any failure
    // the buffer is untouched.
    virtual StoreStatus QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                   std::uint32_t* size, std::uint32_t* type) = 0;

    // Writes value `name` with `type` and exactly the bytes of `data`.
    virtual StoreStatus SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                                 std::span<const unsigned char> data) = 0;

    virtual void CloseKey(StoreKey key) = 0;

    // Beyond the four operations: a list moves through up to twenty writes, and a killed
    // process or a second running game must never see it half-moved. Everything between
    // BeginTransaction and EndTransaction is one all-or-nothing unit, which also holds the
    // store's write lock, so another game waits instead of interleaving. Pairs nest (only the
    // outermost counts); when a write inside fails, the whole unit is dropped at the end.
    // No call waits long for another program: when it holds the store, BeginTransaction (or
    // any call in the unit) gives Busy, every later call of the unit gives Busy at once, and
    // EndTransaction drops the unit and gives Busy. What a Busy unit meant to write is the
    // caller's to keep and to try again; the store says nothing about it. Otherwise
    // EndTransaction gives Ok when the unit is kept, Failed when it was lost (and said so).
    virtual StoreStatus BeginTransaction() = 0;
    virtual StoreStatus EndTransaction() = 0;

    // Where the store keeps its data, for messages; empty for one in memory.
    virtual std::string Location() const { return {}; }

protected:
    // QueryValue's answer for a value that was found: its size and type, and its bytes when
    // they fit the buffer (MoreData, the buffer untouched, when they do not).
    static StoreStatus AnswerValue(std::span<const unsigned char> data, std::uint32_t valueType,
                                   std::span<unsigned char> buffer, std::uint32_t* size, std::uint32_t* type);
};

// One transaction for the lifetime of the object, or until End.
class StoreTransaction {
public:
    explicit StoreTransaction(Store& store) : m_store(store), m_begun(m_store.BeginTransaction()) {}
    ~StoreTransaction() { End(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    StoreStatus Begun() const { return m_begun; }
    // Ends the unit now; what EndTransaction gave (the same again on later calls).
    StoreStatus End()
    {
        if (!m_ended) m_ended = m_store.EndTransaction();
        return *m_ended;
    }

private:
    Store& m_store;
    StoreStatus m_begun;
    std::optional<StoreStatus> m_ended;
};

// The store every high score list goes to, chosen by the program: the game sets the real
// one at start, the test programs one in memory (the headless library's). A call with none
// set is a fault of the program: it says so in one line on stderr and aborts.
// SetStoreOpener puts off the opening to the first call of CurrentStore, which then sets the
// store that `opener` gives (the game's window shows its first frame before that).
void SetStore(Store* store);
void SetStoreOpener(std::function<Store*()> opener);
Store& CurrentStore();

// Installs `store` for the lifetime of the object and puts the previous one back after.
class ScopedStore {
public:
    explicit ScopedStore(Store& store);
    ~ScopedStore();
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;

private:
    Store* m_previous;
};

// `text` as a one-line message about the store shows it (a player's name, a folder from the
// environment): control characters as \xNN, so that the line stays one line; the rest as is.
std::string PrintableInLine(std::string_view text);

}  // namespace platform
