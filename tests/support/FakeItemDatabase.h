// A browser database in memory for the web store's tests: one origin's items, shared by a
// tab object for each store made on it, whose transactions run only when the test says so
// (Serve), one at a time in the order they were asked for, as the browser runs them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/web/ItemDatabase.h"

class FakeOrigin;

class FakeTab : public platform::web::ItemDatabase {
public:
    explicit FakeTab(FakeOrigin& origin);
    ~FakeTab() override;
    FakeTab(const FakeTab&) = delete;
    FakeTab& operator=(const FakeTab&) = delete;

    void SetClient(Client* client) override { m_client = client; }
    void Request() override;
    bool Put(const std::string& name, const std::string& value) override;
    std::string LastError() const override { return "QuotaExceededError"; }

    int requests = 0;  // asked for, in all

private:
    friend class FakeOrigin;
    FakeOrigin& m_origin;
    Client* m_client = nullptr;
    bool m_inside = false;
    Items m_staged;
};

class FakeOrigin {
public:
    // Runs the oldest transaction asked for; false when none is.
    bool Serve();
    void ServeAll()
    {
        while (Serve()) {
        }
    }
    std::size_t Waiting() const { return m_queue.size(); }

    platform::web::ItemDatabase::Items items;
    std::map<std::string, int> writes;  // kept writes, by item
    bool refused = false;               // every transaction fails to open
    bool putsRefused = false;           // every Put is refused at once
    bool commitsFail = false;           // a transaction that wrote is not kept
    int putsOutside = 0;                // Puts made outside a transaction (a fault of the store)

private:
    friend class FakeTab;
    std::vector<FakeTab*> m_tabs;
    std::deque<FakeTab*> m_queue;
};

inline FakeTab::FakeTab(FakeOrigin& origin) : m_origin(origin) { m_origin.m_tabs.push_back(this); }

inline FakeTab::~FakeTab()
{
    std::erase(m_origin.m_tabs, this);
    std::erase(m_origin.m_queue, this);
}

inline void FakeTab::Request()
{
    ++requests;
    m_origin.m_queue.push_back(this);
}

inline bool FakeTab::Put(const std::string& name, const std::string& value)
{
    if (!m_inside) {
        ++m_origin.putsOutside;
        return false;
    }
    if (m_origin.putsRefused) return false;
    m_staged[name] = value;
    return true;
}

inline bool FakeOrigin::Serve()
{
    if (m_queue.empty()) return false;
    FakeTab* tab = m_queue.front();
    m_queue.pop_front();
    if (tab->m_client == nullptr) return true;
    if (refused) {
        tab->m_client->Failed(platform::web::ItemDatabase::Failure::Open, "SecurityError");
        return true;
    }
    tab->m_staged.clear();
    tab->m_inside = true;
    tab->m_client->Opened(items);
    tab->m_inside = false;
    if (tab->m_staged.empty()) return true;
    if (commitsFail) {
        tab->m_client->Failed(platform::web::ItemDatabase::Failure::Write, "QuotaExceededError");
        return true;
    }
    for (const auto& [name, value] : tab->m_staged) {
        items[name] = value;
        ++writes[name];
    }
    for (FakeTab* other : m_tabs) {
        if (other != tab && other->m_client != nullptr) other->m_client->Changed();
    }
    return true;
}
