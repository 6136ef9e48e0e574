#include "app/GameApp.h"

#include <chrono>
#include <memory>

#include "app/GameDialog.h"

namespace {
constexpr std::chrono::milliseconds kExitStoreWait{3000};
}  // namespace

int GameApp::InitInstance()
{
    auto window = std::make_unique<GameDialog>();
    const int result = window->DoModal();
    // An entry that another program's lock on the store kept out gets a last few seconds.
    window->FlushPendingScores(kExitStoreWait);
    return result < 0 ? 1 : 0;
}
