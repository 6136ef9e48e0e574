// The application: runs the one game window as a modal dialog and ends when it ends.
#pragma once

class GameApp {
public:
    // Builds the window, runs it until Exit, the close box, Enter or Escape, deletes it.
    // Returns the program's exit status.
    int InitInstance();
};
