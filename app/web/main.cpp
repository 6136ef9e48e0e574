// Entry point of the web page: starts the game and returns; the page's callbacks run it
// from then on. The build never ends the runtime (EXIT_RUNTIME stays off), so it stays alive
// for them when main returns, without the exception emscripten_exit_with_live_runtime
// throws through the first frame's callers.
#include <emscripten.h>

#include <vector>

#include "app/web/WebApp.h"

namespace {

// Lives as long as the page.
WebApp& App()
{
    static WebApp app;
    return app;
}

}  // namespace

int main()
{
    App().Start();
    return 0;
}

// The page's fetch of the pictures the first frame does not show (web/page.js); null and 0
// when it failed.
extern "C" EMSCRIPTEN_KEEPALIVE void corvalen_web_later_resources(const unsigned char* bytes, int size)
{
    App().LaterResourcesArrived(bytes != nullptr && size > 0 ? std::vector<unsigned char>(bytes, bytes + size)
                                                             : std::vector<unsigned char>());
}

// The page's question before it is closed (web/page.js): 1 while an entry could be lost.
extern "C" EMSCRIPTEN_KEEPALIVE int corvalen_web_unsaved() { return App().Unsaved() ? 1 : 0; }
