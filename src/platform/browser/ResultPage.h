// The result pane's page. It loads what the program asks for and follows the
// user's clicks on links to the web; nothing the markup asks for on its own (a
// refresh, a redirect, a frame, an object or an embed) loads anything, and it
// downloads nothing. As every page by default, it asks for no password and
// lets no certificate past that the engine does not trust.
#pragma once

#include "platform/browser/WebPage.h"

#include <memory>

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
    // Refused, whatever asks: a link the user clicks, a download of the
    // markup's.
    void OnDownloadRequested(QWebEngineDownloadRequest* request) override;

    bool userNavigation_ = false;  // the load under way is one the user started
    // Gone before the engine's part of the page is: an answer the engine
    // gives as the page goes finds nothing to reach.
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace platform
