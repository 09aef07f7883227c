// The main pane: pages of the web. When an address cannot be loaded it shows
// a short Chinese page of its own; another when a certificate is not
// trusted; and another, naming the address as a link to open it again, when
// its page stops unexpectedly (the render process ended).
//
// Addresses that leave the program: a clicked web address that asks for a
// new window goes to the desktop's web browser; an address of any other
// scheme (mail, a messenger) that the user sent the top frame to, by a click
// or a form sent by a click, is offered to the desktop after the user has
// said yes to a question naming it; anything else to another scheme (a
// redirect, a frame, a script on its own) opens nothing, and file: and
// javascript: addresses are never handed on.
//
// A page's own boxes (alert, confirm, prompt, leave-page) are Chinese boxes
// titled with the site, never shown while the pane is covered, and a page
// that shows them one after another is offered to be stopped. Downloads ask
// where to save.
#pragma once

#include "platform/WebEnginePane.h"

namespace platform {

class MainPane final : public WebEnginePane {
    Q_OBJECT
public:
    explicit MainPane(QWidget* parent);

    // The page shown in place of one that could not be opened.
    static QString LoadFailurePage(const QString& address);
    // The page shown when the page stopped unexpectedly; the address is a
    // link that opens it again.
    static QString StoppedPage(const QString& address);
    // The page shown for a site whose certificate the engine does not trust.
    static QString UntrustedPage(const QString& host);

    // The engine's menu, less what leads nowhere here.
    QMenu* MakeContextMenu() override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnRenderProcessEnded() override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;
    void OnDownloadRequested(QWebEngineDownloadRequest* request) override;
    // The address as it was asked for, not as Chromium spells it.
    QString NameOf(const QUrl& url) const;

    QUrl shownUrl_;  // the last address the pane showed, not one of our pages
};

}  // namespace platform
