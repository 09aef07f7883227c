// The result pane's page. It loads what the program asks for and follows the
// user's clicks on links to the web; nothing the markup asks for on its own (a
// refresh, a redirect, a frame, an object or an embed) loads anything. As
// every page by default, it asks for no password and lets no certificate past
// that the engine does not trust.
#pragma once

#include "platform/browser/WebPage.h"

namespace platform {

class ResultPage final : public WebPage {
public:
    explicit ResultPage(QObject* parent);

    // A link the user clicked to open in a window of its own opens here.
    void Follow(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;

    bool userNavigation_ = false;  // the load under way is one the user started
};

}  // namespace platform
