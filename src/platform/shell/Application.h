// How the windows and the browser panes are drawn: the panes composite in
// software, so on X11 no graphics driver is loaded for two panes of text and
// tables; a user's own QT_QUICK_BACKEND wins. Harmless start-up lines that a
// user would read as errors stay off the terminal.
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
// environment here.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// Starts the web engine, with its sandbox switch in the environment only
// while it starts; every pane calls this before it makes its page.
void StartWebEngine();

}  // namespace platform
