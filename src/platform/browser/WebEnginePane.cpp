#include "platform/browser/WebEnginePane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/WebEngine.h"
#include "platform/shell/ErrorBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>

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
    connect(p, &QWebEnginePage::renderProcessTerminated, this, [this] {
        // Its shared memory is freed by now; what is left tells whether it
        // ended for want of it.
        const bool low = SharedMemoryLow();
        OnRenderProcessEnded(low);
        if (low) emit starved();
    });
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
               info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        if (!std::exchange(toldStarved_, true)) TellUser(StarvedText());
        emit starved();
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

}  // namespace platform
