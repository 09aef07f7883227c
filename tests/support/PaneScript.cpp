#include "support/PaneScript.h"

#include "platform/browser/MainPane.h"
#include "platform/browser/WebEnginePane.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <memory>
#include <optional>

#include <signal.h>

QString Evaluate(platform::WebEnginePane& pane, const QString& expression) {
    // Shared with the callback, which may still come after a time-out.
    const auto value = std::make_shared<std::optional<QString>>();
    pane.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                               [value](const QVariant& v) { *value = v.toString(); });
    if (!QTest::qWaitFor([&] { return value->has_value(); }, kLoadTimeoutMs)) return "<timeout>";
    return **value;
}

bool KillRenderProcess(platform::WebEnginePane& pane) {
    QSignalSpy ended(pane.page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = pane.page()->renderProcessPid();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0) return false;
    return ended.wait(kLoadTimeoutMs);
}

bool Show(platform::WebEnginePane& pane) {
    pane.resize(400, 300);
    pane.show();
    return QTest::qWaitForWindowExposed(&pane);
}

bool Load(platform::WebEnginePane& pane, const QString& address) {
    QSignalSpy loads(&pane, &QWebEngineView::loadFinished);
    pane.Navigate(address);
    return loads.count() > 0 || loads.wait(kLoadTimeoutMs);
}

bool ShowAndLoad(platform::WebEnginePane& pane, const QString& address) {
    return Show(pane) && Load(pane, address);
}

bool ClickUntil(platform::WebEnginePane& pane, QPoint at, const std::function<bool()>& shows) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        QTest::mouseClick(pane.focusProxy(), Qt::LeftButton, {}, at);
        if (QTest::qWaitFor(shows, 5000)) return true;
    }
    return false;
}

QMenu* RightClick(platform::WebEnginePane& pane, QPoint at) {
    QMenu* menu = nullptr;
    const auto poppedUp = [&] {
        return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
    };
    for (int attempt = 0; attempt < 6; ++attempt) {
        QTest::mouseClick(pane.focusProxy(), Qt::RightButton, {}, at);
        if (QTest::qWaitFor(poppedUp, 5000)) break;
    }
    return menu;
}

bool ChooseFromMenu(platform::WebEnginePane& pane, QPoint at, const QString& entry) {
    QMenu* menu = RightClick(pane, at);
    if (!menu) return false;
    for (QAction* a : menu->actions())
        if (a->text() == entry && a->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    menu->close();
    return false;
}

std::function<bool()> LinkFocused(platform::WebEnginePane& pane, const QString& href) {
    return [&pane, href] {
        return Evaluate(
                   pane,
                   "document.activeElement ? document.activeElement.getAttribute('href') : ''") ==
               href;
    };
}

QString Link(const QString& href, const QString& more, int top, int height) {
    return QString(
               "<a href=\"%1\"%2 style=\"position:absolute;left:0;top:%3px;width:400px;"
               "height:%4px\">link</a>")
        .arg(href.toHtmlEscaped(), more.isEmpty() ? more : " " + more)
        .arg(top)
        .arg(height);
}

Desktop::Desktop(QStringList schemes) : schemes_(std::move(schemes)) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

Desktop::~Desktop() {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

LoadEnds::LoadEnds(platform::WebEnginePane& pane) {
    listening_ = QObject::connect(pane.page(), &QWebEnginePage::loadingChanged, pane.page(),
                                  [this](const QWebEngineLoadingInfo& i) {
                                      if (i.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                                          ended << i.url();
                                  });
}

bool LoadEnds::Ended(const QString& scheme) const {
    return std::any_of(ended.begin(), ended.end(),
                       [&](const QUrl& u) { return u.scheme() == scheme; });
}

PaneUnderPanel::PaneUnderPanel(bool panelShown)
    : pane(new platform::MainPane(&window)), panel(new QWidget(&window)) {
    window.resize(400, 300);
    pane->setGeometry(0, 0, 400, 300);
    panel->setGeometry(0, 0, 400, 300);
    panel->setAutoFillBackground(true);
    panel->setVisible(panelShown);
    window.show();
}
