#include "support/PaneScript.h"

#include "platform/WebEnginePane.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <optional>

QString Evaluate(platform::WebEnginePane& pane, const QString& expression) {
    std::optional<QString> value;
    pane.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                               [&](const QVariant& v) { value = v.toString(); });
    if (!QTest::qWaitFor([&] { return value.has_value(); }, 30000)) return "<timeout>";
    return *value;
}
