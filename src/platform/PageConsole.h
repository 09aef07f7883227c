// What pages write to their console stays off standard error: a page could
// fill the log of the desktop session. For debugging it goes to the logging
// category "quorvane.page.console" (off unless QT_LOGGING_RULES turns on its
// debug messages), a line a message, each cut short.
#pragma once

#include <QWebEnginePage>

namespace platform {

// The longest part of a message the category shows, in characters.
inline constexpr qsizetype kConsoleMessageChars = 200;

void LogPageConsole(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString& message,
                    int line, const QString& source);

}  // namespace platform
