// How the windows and the browser panes are drawn: the panes composite in
// software, so on X11 no graphics driver is loaded for two panes of text and
// tables; a user's own QT_QUICK_BACKEND wins. Harmless start-up lines that a
// user would read as errors stay off the terminal. The program keeps no state
// between runs: Qt's own settings (the file dialog's last folder and history)
// are kept for the run only and written nowhere.
#pragma once

#include <QApplication>

#include <memory>

namespace platform {

// The application's title: the error box's title, and the name the desktop
// knows the program by.
inline constexpr const char* kApplicationTitle = "Quorvane";

// Makes the application object with the drawing chosen above; argc must
// outlive it (main's own does). The web engine's sandbox is to be off as
// root, or when QTWEBENGINE_DISABLE_SANDBOX is set; the variable leaves the
// environment here. Without XDG_RUNTIME_DIR (su, ssh -X) the private folder
// Qt would make for it, with a warning, is made here quietly and named.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// Whether the web engine can start here: it ends the whole program as it
// starts when it cannot make shared memory (a read-only or missing /dev/shm),
// and on a full /dev/shm it shows nothing (Qt 6.4) or ends the program too.
// Without it the program runs on, its panes saying why they show no page.
bool WebEngineCanStart();

// Whether /dev/shm has less room now than the engine's documents take (or
// cannot be written): a document asked for then fails, or its render process
// ends as it draws. Asked before each document the program asks for, and
// when a render process ends.
bool SharedMemoryLow();

// Starts the web engine, with its sandbox switch in the environment only
// while it starts; every pane calls this before it makes its page.
void StartWebEngine();

}  // namespace platform
