#include "platform/browser/WebEnginePane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/PageText.h"

#include "platform/shell/Application.h"
#include "platform/shell/ErrorBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <stdexcept>
#include <utility>

namespace platform {
WebEnginePane::WebEnginePane(QWidget* parent,
                             const std::function<QWebEnginePage*(WebEnginePane*)>& makePage)
    : QWebEngineView(parent) {
    StartWebEngine();
    setPage(makePage(this));
    // Our own page replaces Chromium's English one in the main pane, and the
    // result pane has a body to write into even when a load failed.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    QWebEnginePage* p = page();
    connect(p, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        NoteStarvation(info);
        OnLoadingChanged(info);
    });
    connect(p, &QWebEnginePage::renderProcessTerminated, this, [this] { OnRenderProcessEnded(); });
}

WebEnginePane::~WebEnginePane() {
    // The page goes after this part of the pane; nothing it still reports
    // (a render process ending at shutdown) may reach the pane.
    page()->disconnect(this);
}

void WebEnginePane::Navigate(const QString& address) {
    load(CheckedAddress(address));
    requested_ = address;
}

bool WebEnginePane::Covered() const {
    // The engine draws into a child that covers the whole view: its region
    // is the one siblings of the view and of its parents can cover.
    const QWidget* drawn = focusProxy() ? focusProxy() : this;
    return !drawn->isVisible() || drawn->visibleRegion().isEmpty();
}

void WebEnginePane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = MakeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void WebEnginePane::NoteStarvation(const QWebEngineLoadingInfo& info) {
    // net::ERR_INSUFFICIENT_RESOURCES: the engine could not make the shared
    // memory or the process a document needs (a full or tiny /dev/shm, a
    // memory limit); every document fails so, the program's own too.
    constexpr int kInsufficientResources = -12;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        toldStarved_ = false;
    } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
               info.errorCode() == kInsufficientResources &&
               info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain &&
               !std::exchange(toldStarved_, true)) {
        TellUser(StarvedText());
    }
}

bool WebEnginePane::RenderEndedTooOften() {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    while (!renderEnds_.empty() && now - renderEnds_.front() > 1min) renderEnds_.pop_front();
    renderEnds_.push_back(now);
    if (renderEnds_.size() < std::size_t(kRenderEndsPerMinute)) return false;
    renderEnds_.clear();
    return true;
}

void WebEnginePane::WriteBody(const QString& markup, std::function<void(bool written)> done,
                              const QString& policy) {
    // The markup is parsed as a body's content in a document of its own, which
    // loads and refreshes nothing; a refresh or a base element would reload or
    // re-base the pane's document once inside it, so they stay behind.
    // A content security policy, if any, goes into the head first, before
    // anything of the markup is in the document.
    static const QString policyStart = QStringLiteral(
        "if(!document.querySelector('head>meta[http-equiv=\"Content-Security-Policy\"]')){"
        "var m=document.createElement('meta');m.httpEquiv='Content-Security-Policy';"
        "m.content=");
    static const QString policyEnd = QStringLiteral(
        ";if(!document.head)document.documentElement.prepend(document.createElement('head'));"
        "document.head.appendChild(m);}");
    static const QString start =
        QStringLiteral("var d=document.implementation.createHTMLDocument('');d.body.innerHTML=");
    static const QString end = QStringLiteral(
        ";d.body.querySelectorAll('base,meta[http-equiv=\"refresh\" i]')"
        ".forEach(function(e){e.remove();});"
        "var r=d.createRange();r.selectNodeContents(d.body);var f=r.extractContents();"
        "if(!document.body)document.documentElement.appendChild(document.createElement('body'));"
        "document.body.textContent='';document.body.appendChild(f);return 'written';})();");
    static const QString open = QStringLiteral("(function(){");
    QString script;
    script.reserve(start.size() + markup.size() + markup.size() / 16 + end.size() + 512);
    script += open;
    if (!policy.isEmpty()) {
        script += policyStart;
        AppendScriptString(script, policy);
        script += policyEnd;
    }
    script += start;
    AppendScriptString(script, markup);
    script += end;
    // The engine's answer can come after the pane is gone, or as its page
    // goes with it.
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [alive = std::weak_ptr<const bool>(alive_),
                           done = std::move(done)](const QVariant& result) {
                              if (!alive.expired())
                                  done(result.toString() == QLatin1String("written"));
                          });
}

}  // namespace platform
