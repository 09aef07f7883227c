// How the windows and the browser panes are drawn. The panes composite in
// software: on X11 the program then sets up no OpenGL at all, so no graphics
// driver (tens of MiB of code, and its start-up) is loaded for two small
// panes of text and tables; on Wayland Qt's client keeps the driver for the
// window decorations it draws. A user who names a Qt Quick backend in
// QT_QUICK_BACKEND keeps it, and OpenGL is set up as Qt would by itself. What Qt and the web engine
// say of these choices at start, harmless lines a user would read as errors, stays off the
// terminal.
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
