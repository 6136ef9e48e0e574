// Starts the desktop's opener (xdg-open) on a document without waiting for it, and says in
// one line on standard error when the document cannot be opened: no opener installed, the
// opener could not start, or it ended with a failure.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::sdl {

class DocumentOpener {
public:
    // Gets the whole line of a failure (without the newline).
    using Report = std::function<void(const std::string& line)>;

    // `program` is looked up on PATH unless it holds a slash. The default report writes the
    // line on standard error.
    explicit DocumentOpener(std::string program = "xdg-open", Report report = {});

    // Starts the opener with the document's file URL as its one argument; no shell sees it.
    // A failure to start is reported at once; the opener's own end is awaited on a thread of
    // its own (an opener may run as long as the viewer it starts), never by the caller.
    void Open(const std::filesystem::path& document);

    // Until every opener started so far has ended and been reported (for tests).
    void WaitForOpeners();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        int running = 0;
        Report report;
    };

    std::string m_program;
    // Shared with the waiting threads, which may outlive this object (at exit, say).
    std::shared_ptr<Shared> m_shared;
};

}  // namespace platform::sdl
