// Entry point of the game: the embedded resources, the desktop backend, the game window.
// The game takes no command line.
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/Backend.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlBackend.h"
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

    GameApp app;
    const int status = app.InitInstance();

    platform::SetBackend(nullptr);
    return status;
}
