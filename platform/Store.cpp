#include "platform/Store.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Store* g_store = nullptr;
}  // namespace

void SetStore(Store* store) { g_store = store; }

Store& CurrentStore()
{
    if (g_store == nullptr) {
        // The program's start sets one before any list is opened: this is a program fault.
        std::fputs("corvalen: no high score store is set\n", stderr);
        std::abort();
    }
    return *g_store;
}

ScopedStore::ScopedStore(Store& store) : m_previous(g_store) { g_store = &store; }

ScopedStore::~ScopedStore() { g_store = m_previous; }

}  // namespace platform
