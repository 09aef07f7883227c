// The real browser pane, a QWebEngineView.
//
// The main pane shows a short Chinese page of its own when an address cannot
// be loaded, and another when its page stops unexpectedly. The result pane
// runs no page scripts at all: its body is written by a script of ours in an
// isolated world, with the markup passed as a JSON string, so markup that came
// from the network never runs code. It leaves its document only when the user
// clicks a link: refreshes, redirects and frames asked for by the markup are
// refused.
//
// A write that comes while no document is ready is held (only the last one)
// and applied when the load ends, however it ends. When the render process
// ends, the result pane makes a fresh document and writes its last body again.
//
// Addresses leave the program only on a user's click. The result pane follows
// a clicked web address (http, https) inside itself, a new window's too, and
// refuses every other. In the main pane a clicked web address that asks for a
// new window goes to the desktop's web browser; a clicked address of any
// other scheme (mail, a messenger) is offered to the desktop after the user
// has said yes to a question naming it; file: and javascript: addresses are
// never handed on.
#pragma once

#include "platform/BrowserPane.h"

#include <QUrl>
#include <QWebEngineView>

#include <deque>
#include <memory>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace platform {

class WebEnginePane final : public QWebEngineView, public BrowserPane {
    Q_OBJECT
public:
    WebEnginePane(PaneRole role, QWidget* parent);
    ~WebEnginePane() override;

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override;
    void SetBodyHtml(const QString& markup) override;

    // The page shown in place of one that could not be opened.
    static QString LoadFailurePage(const QString& address);
    // The page shown when the page in the main pane stopped unexpectedly; the
    // address is a link that opens it again.
    static QString StoppedPage(const QString& address);

    // The address as the pane would load it; throws std::runtime_error for
    // one it refuses.
    static QUrl CheckedAddress(const QString& address);

    // The factory the program entry hands to its windows. The result pane,
    // hidden at start on the converter panel, is made when first shown; the
    // main pane just after the window is first on screen.
    static BrowserPane* Make(PaneRole role, QWidget* parent);

    // How often the render process may end within a minute before the pane
    // stops making new documents for it.
    static constexpr int kRenderEndsPerMinute = 3;

signals:
    // A body write has reached the live document.
    void bodyWritten();

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void OnRenderProcessEnded();
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
    void DocumentReady();
    void LoadBlankDocument();
    void WriteBody(const QString& markup);
    QString NameOf(const QUrl& url) const;

    const PaneRole role_;
    bool documentReady_ = false;
    QString requested_;          // the address last navigated to, as it was asked for
    QUrl shownUrl_;              // the last address the pane showed, not one of our pages
    std::optional<QString> pendingBody_;
    std::optional<QString> lastBody_;  // written again into a fresh document
    std::deque<qint64> renderEnds_;    // when the render process ended lately (ms)
    bool gaveUp_ = false;              // ended too often: wait for the next write
    // Callbacks from the page engine can come after the pane is gone.
    std::shared_ptr<WebEnginePane*> self_ = std::make_shared<WebEnginePane*>(this);
};

}  // namespace platform
