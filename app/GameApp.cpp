#include "app/GameApp.h"

#include <memory>

#include "app/GameDialog.h"

int GameApp::InitInstance()
{
    auto window = std::make_unique<GameDialog>();
    const int result = window->DoModal();
    return result < 0 ? 1 : 0;
}
