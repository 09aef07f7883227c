#include "platform/MainPane.h"

#include <QDesktopServices>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

namespace platform {
namespace {

// The main pane's page: pages of the web, and a clicked link to another
// program offered to the desktop, never opened by itself.
class MainPage final : public QWebEnginePage {
public:
    MainPage(QWebEngineView* view, std::function<void(const QUrl&)> offer)
        : QWebEnginePage(view), offer_(std::move(offer)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type != NavigationTypeLinkClicked || WebEnginePane::IsWebAddress(url) ||
            WebEnginePane::StaysInPane(url))
            return true;
        offer_(url);
        return false;
    }

private:
    std::function<void(const QUrl&)> offer_;
};

QString OwnPage(const QString& title, const QString& body) {
    // Chinese, so that the CJK font draws the Chinese forms of its glyphs.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<title>%1</title></head>"
               "<body style=\"font-family:sans-serif;margin:32px;color:#333\">"
               "<h3>%1</h3>%2</body></html>")
        .arg(title, body);
}

}  // namespace

MainPane::MainPane(QWidget* parent)
    : WebEnginePane(parent, [](WebEnginePane* pane) {
          return new MainPage(pane, [pane](const QUrl& url) { pane->OfferToDesktop(url); });
      }) {
    connect(page(), &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty() && url.scheme() != QLatin1String("data")) shownUrl_ = url;
    });
}

void MainPane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    // A load that a newer one replaced (net::ERR_ABORTED) and a server that
    // answered with an error page of its own need no page of ours.
    constexpr int kAborted = -3;
    if (info.errorCode() != kAborted && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        setHtml(LoadFailurePage(NameOf(info.url())));
}

void MainPane::OnRenderProcessEnded() {
    if (RenderEndedTooOften()) {
        // No loop of new documents: the pane waits for the user's next step,
        // and the user hears why it stays empty.
        TellLater("网页窗格的显示进程一再意外结束，网页无法显示");
        return;
    }
    setHtml(StoppedPage(shownUrl_.isEmpty() ? Requested() : NameOf(shownUrl_)));
}

void MainPane::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // A page's own window.open without a click opens nothing; a clicked
    // address as a click on it, but a web address goes to the desktop's
    // browser rather than to a window of the program's.
    if (!request.isUserInitiated()) return;
    const QUrl url = request.requestedUrl();
    if (IsWebAddress(url))
        QDesktopServices::openUrl(url);
    else if (!StaysInPane(url))
        OfferToDesktop(url);
}

QString MainPane::NameOf(const QUrl& url) const {
    return QUrl(Requested(), QUrl::StrictMode) == url ? Requested() : url.toString();
}

QString MainPane::LoadFailurePage(const QString& address) {
    return OwnPage(QStringLiteral("无法打开网页"),
                   QStringLiteral("<p>地址 <b>%1</b> 现在无法打开。</p>"
                                  "<p>请检查网络连接，稍后再试。</p>")
                       .arg(address.toHtmlEscaped()));
}

QString MainPane::StoppedPage(const QString& address) {
    const QString escaped = address.toHtmlEscaped();
    // Only a web address becomes a link; anything else is named as text.
    const QString named = IsWebAddress(QUrl(address))
                              ? QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped)
                              : QStringLiteral("<b>%1</b>").arg(escaped);
    return OwnPage(QStringLiteral("网页意外停止"),
                   QStringLiteral("<p>网页 %1 意外停止了。</p><p>点击地址可以重新打开。</p>").arg(named));
}

}  // namespace platform
