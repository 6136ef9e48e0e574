// The page's IndexedDB as an ItemDatabase: database "corvalen", object store "items", every
// transaction read-write (the browser runs those of all the origin's tabs one at a time), and
// a broadcast channel on which a tab that kept writes tells the others. The first transaction
// of a database that holds nothing takes in the items an older page left in localStorage.
// One a page.
#pragma once

#include "platform/web/ItemDatabase.h"

namespace platform::web {

class IndexedItems : public ItemDatabase {
public:
    IndexedItems();
    ~IndexedItems() override;
    IndexedItems(const IndexedItems&) = delete;
    IndexedItems& operator=(const IndexedItems&) = delete;

    void SetClient(Client* client) override { m_client = client; }
    void Request() override;
    bool Put(const std::string& name, const std::string& value) override;
    std::string LastError() const override;
    // Whether a transaction that wrote has yet to complete: closing the page now could lose it.
    bool Unsaved() const;

    // The page's answers (IndexedItems.cpp's exported functions).
    void AddItem(const char* name, const char* text) { m_items[name] = text; }
    void Opened();
    void Failed(int failure, const char* error);
    void Changed();

private:
    Client* m_client = nullptr;
    Items m_items;  // as the transaction in progress read them
};

}  // namespace platform::web
