// The browser's database as the web store sees it: named text items, reached only through
// transactions that first read them all, which the browser runs one at a time across every
// tab of the page's origin. The store asks for one (Request); the database answers in a
// later turn of the page: Opened with every item, during which the store may Put (the
// transaction ends when Opened returns), or Failed when the database cannot be used.
#pragma once

#include <map>
#include <string>

namespace platform::web {

class ItemDatabase {
public:
    using Items = std::map<std::string, std::string>;
    enum class Failure {
        Open,   // the browser refused the database (site data blocked, private mode)
        Write,  // a transaction's writes were not kept (the storage is full)
    };

    class Client {
    public:
        virtual void Opened(const Items& items) = 0;
        virtual void Failed(Failure failure, const std::string& error) = 0;
        // Another tab kept writes: what this one read is out of date.
        virtual void Changed() = 0;

    protected:
        ~Client() = default;
    };

    virtual ~ItemDatabase() = default;
    virtual void SetClient(Client* client) = 0;
    // Asks for a transaction; the client asks again only after its answer.
    virtual void Request() = 0;
    // Only inside Opened. False when the browser refused the write at once (LastError says why).
    virtual bool Put(const std::string& name, const std::string& value) = 0;
    virtual std::string LastError() const { return {}; }
};

}  // namespace platform::web
