#include "platform/browser/ResultPage.h"

#include "platform/browser/WebEnginePane.h"

#include <QWebEngineLoadingInfo>

namespace platform {

ResultPage::ResultPage(QObject* parent) : WebPage(parent) {}

void ResultPage::Follow(const QUrl& url) {
    userNavigation_ = true;
    load(url);
}

bool ResultPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    switch (type) {
        case NavigationTypeTyped:  // the program's own loads
            return true;
        case NavigationTypeLinkClicked:
            // With page scripts off, only the user clicks links.
            userNavigation_ = isMainFrame && WebEnginePane::IsWebAddress(url);
            return userNavigation_;
        case NavigationTypeBackForward:
            userNavigation_ = isMainFrame;
            return isMainFrame;
        case NavigationTypeRedirect:
            // A server's redirect of the user's own navigation is followed; a
            // refresh in the markup is refused.
            return isMainFrame && userNavigation_;
        default:
            return false;
    }
}

void ResultPage::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) userNavigation_ = false;
}

}  // namespace platform
