// Entry point of the web page: starts the game and returns; the page's callbacks run it
// from then on, and the runtime stays alive for them.
#include <emscripten.h>

#include "app/web/WebApp.h"

int main()
{
    // Lives as long as the page.
    static WebApp app;
    app.Start();
    emscripten_exit_with_live_runtime();
    return 0;
}
