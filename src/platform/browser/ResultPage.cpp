#include "platform/browser/ResultPage.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/PageText.h"
#include "platform/browser/WebEnginePane.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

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
            userNavigation_ = isMainFrame && IsWebAddress(url);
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

void ResultPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // A page's own window.open without a click opens nothing; a clicked web
    // address is followed here, and no other address goes anywhere. A form
    // aimed at a window of its own asks the same way and would send its
    // fields: only the address of a link of the document is followed.
    const QUrl url = request.requestedUrl();
    if (!request.isUserInitiated() || !IsWebAddress(url)) return;
    runJavaScript(
        QStringLiteral("Array.prototype.some.call(document.links,function(a){return a.href===%1;})")
            .arg(ScriptString(url.toString(QUrl::FullyEncoded))),
        QWebEngineScript::ApplicationWorld,
        [this, alive = std::weak_ptr<const bool>(alive_), url](const QVariant& isLink) {
            if (!alive.expired() && isLink.toBool()) Follow(url);
        });
}

void ResultPage::OnDownloadRequested(QWebEngineDownloadRequest* request) { request->cancel(); }

void ResultPage::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) userNavigation_ = false;
}

}  // namespace platform
