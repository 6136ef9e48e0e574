#include "app/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "app/GameDialog.h"
#include "platform/Resources.h"
#include "platform/Store.h"
#include "platform/web/LaterResources.h"
#include "res/EmbeddedResources.h"
#include "scores/HighScoreTable.h"

// clang-format off
EM_JS(void, corvalen_page_game_ended, (int status), { CorvalenPage.gameEnded(status); });
// clang-format on

WebApp::WebApp() = default;

WebApp::~WebApp()
{
    m_backend.SetOnInput(nullptr);
    m_loop.reset();
    m_window.reset();
    platform::SetStore(nullptr);
    platform::SetBackend(nullptr);
}

bool WebApp::Start()
{
    platform::InstallResources(EmbeddedResources());
    platform::SetBackend(&m_backend);
    // Opened as the desktop's is, after the first frame, which needs none of the lists.
    platform::SetStoreOpener([this]() -> platform::Store* {
        // The lists write only in the database's transactions: one that opens lets those
        // that wait for it go on, and shows what they changed.
        m_store.emplace(m_items, nullptr, [this] { StoreReady(); });
        return &*m_store;
    });

    // The sounds the page fetches, by the stand-ins the game plays them by.
    std::vector<platform::web::WebBackend::Wave> waves;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        if (std::string_view(entry.type) == "WAVE") waves.push_back({std::span(entry.data, entry.size), entry.id});
    }
    m_backend.SetWaves(waves);
    m_backend.SetTextLimit(static_cast<int>(HighScoreTable::kMaxNameBytes));
    // The help document the game looks for in its current folder is answered by the page's
    // file calls (PageFiles.cpp): the page serves it beside itself.

    m_window = std::make_unique<GameDialog>();
    if (!m_window->BeginModal()) {
        std::fputs("corvalen: the game window could not be made\n", stderr);
        m_window.reset();
        corvalen_page_game_ended(1);
        return false;
    }
    m_loop = std::make_unique<platform::web::WebLoop>(*m_window, [this](int result) { End(result); });
    m_backend.SetOnInput([this] { m_loop->Wake(); });
    // The first frame, then nothing until the pictures it did not need have come.
    m_loop->Wake();
    if (m_resources.empty()) m_loop->Hold();
    return true;
}

void WebApp::LaterResourcesArrived(std::vector<unsigned char> bytes)
{
    if (!m_resources.empty()) return;
    m_laterBytes = std::move(bytes);
    const std::span<const platform::ResourceEntry> embedded = EmbeddedResources();
    m_resources.assign(embedded.begin(), embedded.end());
    if (!platform::web::FillLaterResources(m_resources, m_laterBytes)) {
        std::fputs("corvalen: the pictures fetched after the first frame are damaged\n", stderr);
    }
    platform::InstallResources(m_resources);
    if (m_loop) m_loop->LetGo();
}

bool WebApp::Unsaved() const { return (m_window && m_window->ScoresWaiting()) || m_items.Unsaved(); }

void WebApp::StoreReady()
{
    HighScoreTable::RetryAll();
    if (m_ending && !m_window->ScoresWaiting()) {
        Finish();
        return;
    }
    if (m_loop) m_loop->Wake();
}

void WebApp::End(int result)
{
    m_backend.SetOnInput(nullptr);
    m_ending = result;
    // A name confirmed just before the end may still wait for the database's transaction
    // (it comes within milliseconds): the game ends once it is written.
    if (m_window->ScoresWaiting()) {
        m_endTimeout = emscripten_set_timeout([](void* app) { static_cast<WebApp*>(app)->Finish(); }, kEndWaitMs, this);
        return;
    }
    Finish();
}

void WebApp::Finish()
{
    if (!m_ending) return;
    const int result = *std::exchange(m_ending, std::nullopt);
    if (m_endTimeout != 0) emscripten_clear_timeout(m_endTimeout);
    m_endTimeout = 0;
    // What still waits is named on the console.
    m_window->FlushPendingScores(std::chrono::milliseconds(0));
    m_window.reset();
    corvalen_page_game_ended(result < 0 ? 1 : 0);
}
