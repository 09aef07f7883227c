// How the windows and the browser panes are drawn. The panes composite in
// software: the program then sets up no OpenGL at all, so no graphics
// driver (tens of MiB of code, and its start-up) is loaded for two small
// panes of text and tables. A user who names a Qt Quick backend in
// QT_QUICK_BACKEND keeps it, and OpenGL is set up as Qt would by itself.
#pragma once

#include <QApplication>

#include <memory>

namespace platform {

// Makes the application object with the drawing chosen above. argc must
// outlive the application (main's own argc and argv do).
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

}  // namespace platform
