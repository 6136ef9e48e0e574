// Entry point of the web page: starts the game and returns; the page's callbacks run it
// from then on. The build never ends the runtime (EXIT_RUNTIME stays off), so it stays alive
// for them when main returns, without the exception emscripten_exit_with_live_runtime
// throws through the first frame's callers.
#include "app/web/WebApp.h"

int main()
{
    // Lives as long as the page.
    static WebApp app;
    app.Start();
    return 0;
}
