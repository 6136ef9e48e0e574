// The game on a web page: the embedded resources, the page's backend, the high score store
// on the browser's database, and the game window, turned by the page's loop. The page shows
// a way to start again once the game has ended.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/Resources.h"
#include "platform/web/IndexedItems.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebLoop.h"
#include "platform/web/WebStore.h"

class GameDialog;

class WebApp {
public:
    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Opens the game window and turns it from the page's callbacks; returns at once. False
    // when the window could not be made (said on the console).
    bool Start();

    // The pictures the first frame does not show, as the page fetched them (pictures.bin,
    // written by the resource embedder's --later): they join the game's resources and the
    // loop, held since the first frame, goes on. Empty when the page could not fetch them
    // (said on its console): the game goes on without them.
    void LaterResourcesArrived(std::vector<unsigned char> bytes);

    // Whether an entry has yet to reach the browser's database: a name that waits for a
    // transaction, or a transaction that wrote and has not completed. The page asks before
    // it is closed while this holds.
    bool Unsaved() const;

private:
    void End(int result);
    void Finish();
    void StoreReady();

    // The longest an ended game waits for its entries' transaction before it ends anyway.
    static constexpr double kEndWaitMs = 2000;

    platform::web::WebBackend m_backend;
    platform::web::IndexedItems m_items;
    std::optional<platform::web::WebStore> m_store;
    std::unique_ptr<GameDialog> m_window;
    std::unique_ptr<platform::web::WebLoop> m_loop;
    std::optional<int> m_ending;  // the ended game's result, while its entries wait
    long m_endTimeout = 0;
    std::vector<unsigned char> m_laterBytes;            // what the page fetched, for good
    std::vector<platform::ResourceEntry> m_resources;  // the embedded ones and those
};
