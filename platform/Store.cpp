#include "platform/Store.h"

#include "platform/headless/MemoryStore.h"

namespace platform {
namespace {
Store* g_store = nullptr;

Store& DefaultStore()
{
    static headless::MemoryStore store;
    return store;
}
}  // namespace

void SetStore(Store* store) { g_store = store; }

Store& CurrentStore() { return g_store != nullptr ? *g_store : DefaultStore(); }

ScopedStore::ScopedStore(Store& store) : m_previous(g_store) { g_store = &store; }

ScopedStore::~ScopedStore() { g_store = m_previous; }

}  // namespace platform
