// The main pane: pages of the web. When an address cannot be loaded it shows
// a short Chinese page of its own, and another, naming the address as a link
// to open it again, when its page stops unexpectedly (the render process
// ended). A clicked web address that asks for a new window goes to the
// desktop's web browser; a clicked address of any other scheme (mail, a
// messenger) is offered to the desktop after the user has said yes to a
// question naming it; file: and javascript: addresses are never handed on.
// A page's script without a click opens nothing.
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

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnRenderProcessEnded() override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;
    // The address as it was asked for, not as Chromium spells it.
    QString NameOf(const QUrl& url) const;

    QUrl shownUrl_;  // the last address the pane showed, not one of our pages
};

}  // namespace platform
