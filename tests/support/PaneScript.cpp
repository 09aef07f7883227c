#include "support/PaneScript.h"

#include "platform/WebEnginePane.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

#include <signal.h>

QString Evaluate(platform::WebEnginePane& pane, const QString& expression) {
    // Shared with the callback, which may still come after a time-out.
    const auto value = std::make_shared<std::optional<QString>>();
    pane.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                               [value](const QVariant& v) { *value = v.toString(); });
    if (!QTest::qWaitFor([&] { return value->has_value(); }, 30000)) return "<timeout>";
    return **value;
}

bool KillRenderProcess(platform::WebEnginePane& pane) {
    QSignalSpy ended(pane.page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = pane.page()->renderProcessPid();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0) return false;
    return ended.wait(30000);
}
