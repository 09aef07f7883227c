#include "platform/PageConsole.h"

#include <QLoggingCategory>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcPageConsole, "quorvane.page.console", QtInfoMsg)

QString Cut(const QString& text) {
    QString cut = text.left(kConsoleMessageChars);
    for (QChar& c : cut)
        if (c.category() == QChar::Other_Control) c = u' ';
    return cut.size() < text.size() ? cut + QStringLiteral("…") : cut;
}

}  // namespace

void LogPageConsole(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString& message,
                    int line, const QString& source) {
    qCDebug(lcPageConsole).noquote()
        << int(level) << Cut(source) + QLatin1Char(':') + QString::number(line) << Cut(message);
}

}  // namespace platform
