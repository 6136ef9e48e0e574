// Entry point of the game: the embedded resources, the desktop backend, the per-user high
// score store, the game window.
// The game takes no command line.
#include <cstdio>
#include <memory>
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

    // The store reports its own trouble in one line and the game goes on without it.
    std::unique_ptr<platform::sqlite::SqliteStore> store;
    if (const auto path = platform::sqlite::SqliteStore::DefaultPath()) {
        store = std::make_unique<platform::sqlite::SqliteStore>(*path);
        platform::SetStore(store.get());
    } else {
        std::fprintf(stderr, "corvalen: no home folder for the high scores; this run's scores are not kept\n");
    }

    GameApp app;
    const int status = app.InitInstance();

    platform::SetStore(nullptr);
    platform::SetBackend(nullptr);
    return status;
}
