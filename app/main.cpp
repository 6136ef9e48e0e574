// Entry point of the game: the embedded resources, the desktop backend, the per-user high
// score store, the game window.
// The game takes no command line.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "platform/Backend.h"
#include "platform/Resources.h"
#include "platform/Store.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sqlite/SqliteStore.h"
#include "res/EmbeddedResources.h"

int main()
{
    // Before anything else: the backend blocks SIGUSR1 for every thread it starts.
    std::string error;
    std::unique_ptr<platform::sdl::SdlBackend> backend = platform::sdl::SdlBackend::Create(error);
    if (!backend) {
        std::fprintf(stderr, "corvalen: %s\n", error.c_str());
        return 1;
    }
    platform::InstallResources(EmbeddedResources());
    platform::SetBackend(backend.get());

    // The store reports its own trouble in one line; without one (no home folder, a
    // read-only disk) its keys are null: the game plays and the scores of this run are lost.
    // A file it may not touch leaves it in memory; a file another program holds locked is
    // opened once it is free, so the window never waits for it. It opens after the first
    // frame is shown, which needs none of the lists.
    std::optional<platform::sqlite::SqliteStore> store;
    platform::SetStoreOpener([&store]() -> platform::Store* {
        store.emplace(platform::sqlite::SqliteStore::DefaultPath().value_or(""));
        return &*store;
    });

    GameApp app;
    const int status = app.InitInstance();

    platform::SetStore(nullptr);
    platform::SetBackend(nullptr);
    return status;
}
