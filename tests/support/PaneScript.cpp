#include "support/PaneScript.h"

#include "platform/browser/MainPane.h"
#include "platform/browser/WebEnginePane.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>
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

QString Body(platform::WebEnginePane& pane) {
    return Evaluate(pane, "document.body ? document.body.innerText : ''");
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

namespace {

// A count of the presses the document has taken, kept in the isolated world
// where the page cannot touch it: "gone" once the document has been replaced.
const char kPressesTaken[] =
    "window.__quorvanePresses ? String(window.__quorvanePresses.taken) : 'gone'";

// Starts the count in the pane's document, if it is not counting yet, and
// gives the count so far.
QString CountPresses(platform::WebEnginePane& pane) {
    return Evaluate(pane,
                    "(function(){if(!window.__quorvanePresses){window.__quorvanePresses={taken:0};"
                    "addEventListener('mousedown',function(){++window.__quorvanePresses.taken;},"
                    "true);}return String(window.__quorvanePresses.taken);})()");
}

enum class Press { Taken, Dropped, DocumentGone };

// Presses the button at the point, and waits until the document has taken
// the press: a page just loaded, or not yet laid out, drops what comes before
// it can take input.
Press PressAndWait(platform::WebEnginePane& pane, Qt::MouseButton button, QPoint at) {
    const QString before = CountPresses(pane);
    QTest::mouseClick(pane.focusProxy(), button, {}, at);
    QString now = before;
    const bool taken = QTest::qWaitFor(
        [&] {
            now = Evaluate(pane, kPressesTaken);
            return now != before && now != "<timeout>";
        },
        kClickTakenMs);
    if (!taken) return Press::Dropped;
    return now == "gone" ? Press::DocumentGone : Press::Taken;
}

}  // namespace

bool ClickUntil(platform::WebEnginePane& pane, QPoint at, const std::function<bool()>& shows) {
    // What a click may start that takes long to show: a load in the pane, a
    // window asked for. A click that started one is not sent again.
    int started = 0;
    const QMetaObject::Connection loads =
        QObject::connect(pane.page(), &QWebEnginePage::loadingChanged, pane.page(),
                         [&](const QWebEngineLoadingInfo& i) {
                             started += i.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                         });
    const QMetaObject::Connection windows = QObject::connect(
        pane.page(), &QWebEnginePage::newWindowRequested, pane.page(), [&] { ++started; });
    const auto stopListening = qScopeGuard([&] {
        QObject::disconnect(loads);
        QObject::disconnect(windows);
    });
    QStringList presses;  // said when no click showed
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int startedBefore = started;
        const Press press = PressAndWait(pane, Qt::LeftButton, at);
        if (press == Press::Dropped) {
            if (shows()) return true;
            presses << "dropped";
            continue;
        }
        // A press taken, or its document replaced before its count could be
        // read (by the click, or by the page itself, which then has a new
        // document to click).
        if (QTest::qWaitFor(shows, kClickTakenMs)) return true;
        if (started > startedBefore) {
            if (QTest::qWaitFor(shows, kLoadTimeoutMs)) return true;
            presses << "started a load or a window, and did not show";
            break;
        }
        presses << (press == Press::Taken ? "taken, nothing showed" : "its document gone");
    }
    qWarning("ClickUntil: no click showed: %s", qPrintable(presses.join(", ")));
    return false;
}

QMenu* RightClick(platform::WebEnginePane& pane, QPoint at) {
    QMenu* menu = nullptr;
    const auto poppedUp = [&] {
        return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
    };
    for (int attempt = 0; attempt < 6; ++attempt) {
        const Press press = PressAndWait(pane, Qt::RightButton, at);
        if (QTest::qWaitFor(poppedUp, press == Press::Taken ? kLoadTimeoutMs : kClickTakenMs))
            break;
    }
    return menu;
}

bool ChooseFromMenu(platform::WebEnginePane& pane, QPoint at, const QString& entry) {
    QMenu* menu = RightClick(pane, at);
    if (!menu) return false;
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions)
        if (a->text() == entry && a->isVisible()) {
            // Down to the entry and Enter, as the keyboard picks it: a popup
            // takes a click made up on it alike on no two Qt versions (Qt
            // 6.8 closes the menu), a key it is given on all of them.
            for (qsizetype step = 0; menu->activeAction() != a && step <= actions.size(); ++step)
                QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() != a) break;
            QTest::keyClick(menu, Qt::Key_Return);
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
