/*
 * Keeps the process's store, or a function that opens it on first use; setting either clears the
 * other, so the latest choice wins.
 */
#include "platform/Store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {
Store* g_store = nullptr;
std::function<Store*()> g_opener;
}  // namespace

StoreStatus Store::AnswerValue(std::span<const unsigned char> data, std::uint32_t valueType,
                               std::span<unsigned char> buffer, std::uint32_t* size, std::uint32_t* type)
{
    // Filled in before the size check, so a MoreData answer still tells the size needed.
    if (size != nullptr) *size = static_cast<std::uint32_t>(data.size());
    if (type != nullptr) *type = valueType;
    if (data.size() > buffer.size()) return StoreStatus::MoreData;
    std::copy(data.begin(), data.end(), buffer.begin());
    return StoreStatus::Ok;
}

void SetStore(Store* store)
{
    g_store = store;
    g_opener = nullptr;
}

void SetStoreOpener(std::function<Store*()> opener)
{
    g_store = nullptr;
    g_opener = std::move(opener);
}

Store& CurrentStore()
{
    // The opener is emptied before it runs, so it is called once at most, even when it gives null.
    if (g_store == nullptr && g_opener) g_store = std::exchange(g_opener, nullptr)();
    if (g_store == nullptr) {
        // The program's start sets one before any list is opened: this is a program fault.
        std::fputs("corvalen: no high score store is set\n", stderr);
        std::abort();
    }
    return *g_store;
}

// A pending opener is left in place and can still run after the scope.
ScopedStore::ScopedStore(Store& store) : m_previous(g_store) { g_store = &store; }

ScopedStore::~ScopedStore() { g_store = m_previous; }

std::string PrintableInLine(std::string_view text)
{
    std::string printable;
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and get escaped without
        // this.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            printable += escape;
        } else {
            printable += c;
        }
    }
    return printable;
}

}  // namespace platform
