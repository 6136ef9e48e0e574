// The desktop backend the window benchmarks share: SDL started once for the whole run, as in
// the game; null (with the reason) without an X display or when SDL cannot start.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlBackend.h"

namespace bench {

inline platform::sdl::SdlBackend* DesktopBackend(std::string& why)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        why = "no X display";
        return nullptr;
    }
    static std::string error;
    static const std::unique_ptr<platform::sdl::SdlBackend> backend = platform::sdl::SdlBackend::Create(error);
    if (backend == nullptr) why = error;
    return backend.get();
}

}  // namespace bench
