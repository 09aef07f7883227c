#include "platform/WebEnginePane.h"

#include "platform/DeferredPane.h"
#include "platform/ErrorBox.h"
#include "platform/Application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <chrono>
#include <stdexcept>

namespace platform {
namespace {

constexpr char kBlank[] = "about:blank";

// An address for a web browser; the desktop would hand any other scheme
// (file:, mailto:, a program's own) to something else.
bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Addresses the engine shows inside the pane, without the network.
bool StaysInPane(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

// The address as the question names it: in full, unless it is very long.
QString NamedAddress(const QUrl& url) {
    constexpr qsizetype kLongest = 300;
    const QString address = url.toString();
    return address.size() <= kLongest ? address : address.left(kLongest) + QStringLiteral("…");
}

// A clicked address for another program of the desktop (mail, an instant
// messenger): the user is asked first, after the engine's report has
// returned, and the address is opened only on yes. Files and scripts are
// never handed on.
void OfferToDesktop(const QUrl& url, QWidget* pane) {
    if (url.scheme() == QLatin1String("file") || url.scheme() == QLatin1String("javascript"))
        return;
    const QPointer<QWidget> owner = pane->window();
    QMetaObject::invokeMethod(
        qApp,
        [url, owner] {
            const QString question =
                QStringLiteral("要用系统中的其他程序打开以下地址吗？\n\n%1").arg(NamedAddress(url));
            if (ShowMessageBox({owner, QString::fromUtf8(kApplicationTitle), question,
                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No}) == QMessageBox::Yes)
                QDesktopServices::openUrl(url);
        },
        Qt::QueuedConnection);
}

// The main pane's page: pages of the web, and a clicked link to another
// program offered to the desktop, never opened by itself.
class MainPage final : public QWebEnginePage {
public:
    explicit MainPage(QWebEngineView* view) : QWebEnginePage(view), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type != NavigationTypeLinkClicked || IsWebAddress(url) || StaysInPane(url)) return true;
        OfferToDesktop(url, view_);
        return false;
    }

private:
    QWebEngineView* view_;
};

// The result pane's page: it loads what the program asks for, and follows
// the user's clicks on links to the web; nothing the markup asks for on its
// own (a refresh, a redirect, a frame, an object or an embed) loads
// anything, and no address leaves the pane.
class ResultPage final : public QWebEnginePage {
public:
    explicit ResultPage(QObject* parent) : QWebEnginePage(parent) {
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& i) {
            if (i.status() != QWebEngineLoadingInfo::LoadStartedStatus) userNavigation_ = false;
        });
    }

    // A link the user clicked to open in a window of its own opens here.
    void Follow(const QUrl& url) {
        userNavigation_ = true;
        load(url);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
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
            // A server's redirect of the user's own navigation is followed;
            // a refresh in the markup is refused.
            return isMainFrame && userNavigation_;
        default:
            return false;
        }
    }

private:
    bool userNavigation_ = false;
};

// The error box, shown after the engine's report has returned, not inside it.
void TellLater(const char* message) {
    QMetaObject::invokeMethod(
        qApp, [message] { ShowApplicationError(message); }, Qt::QueuedConnection);
}

qint64 NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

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

WebEnginePane::WebEnginePane(PaneRole role, QWidget* parent) : QWebEngineView(parent), role_(role) {
    StartWebEngine();
    if (role_ == PaneRole::Result)
        setPage(new ResultPage(this));
    else
        setPage(new MainPage(this));
    QWebEngineSettings* s = settings();
    // Our own page replaces Chromium's English one in the main pane.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    if (role_ == PaneRole::Result) {
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // Addresses for other programs go nowhere.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    QWebEnginePage* p = page();
    connect(p, &QWebEnginePage::loadingChanged, this, &WebEnginePane::OnLoadingChanged);
    connect(p, &QWebEnginePage::renderProcessTerminated, this, &WebEnginePane::OnRenderProcessEnded);
    connect(p, &QWebEnginePage::newWindowRequested, this, &WebEnginePane::OnNewWindowRequested);
    connect(p, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty() && url.scheme() != QLatin1String("data")) shownUrl_ = url;
    });
}

WebEnginePane::~WebEnginePane() {
    // The page goes after this part of the pane; nothing it still reports
    // (a render process ending at shutdown) may reach the pane.
    page()->disconnect(this);
}

BrowserPane* WebEnginePane::Make(PaneRole role, QWidget* parent) {
    // The result pane when the converter is first opened, the main pane
    // once the window is on screen.
    return new DeferredPane(
        parent, [role](QWidget* p) { return new WebEnginePane(role, p); },
        [](const QString& address) { CheckedAddress(address); },
        role == PaneRole::Main ? DeferredPane::MakeWhen::Painted : DeferredPane::MakeWhen::Shown);
}

QUrl WebEnginePane::CheckedAddress(const QString& address) {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw std::runtime_error("Cannot navigate to " + address.toStdString());
    return url;
}

void WebEnginePane::Navigate(const QString& address) {
    const QUrl url = CheckedAddress(address);
    documentReady_ = false;
    requested_ = address;
    load(url);
}

void WebEnginePane::SetBodyHtml(const QString& markup) {
    lastBody_ = markup;
    if (gaveUp_) {
        // The render process ended too often; this write tries again.
        gaveUp_ = false;
        renderEnds_.clear();
        pendingBody_ = markup;
        LoadBlankDocument();
    } else if (documentReady_) {
        WriteBody(markup);
    } else {
        pendingBody_ = markup;  // only the last write would show anyway
    }
}

void WebEnginePane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        documentReady_ = false;
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (role_ == PaneRole::Main) {
            // A load that a newer one replaced (net::ERR_ABORTED) and a server
            // that answered with an error page of its own need no page of ours.
            constexpr int kAborted = -3;
            if (info.errorCode() != kAborted &&
                info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                setHtml(LoadFailurePage(NameOf(info.url())));
                return;  // a held write waits for our page
            }
        }
        break;  // an error document still has a body to write
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:  // stopped, refused or aborted
        break;
    }
    DocumentReady();
}

void WebEnginePane::DocumentReady() {
    documentReady_ = true;
    if (pendingBody_) WriteBody(*std::exchange(pendingBody_, std::nullopt));
}

void WebEnginePane::LoadBlankDocument() {
    documentReady_ = false;
    load(QUrl(QString::fromLatin1(kBlank)));
}

void WebEnginePane::OnRenderProcessEnded() {
    documentReady_ = false;
    const qint64 now = NowMs();
    while (!renderEnds_.empty() && now - renderEnds_.front() > 60'000) renderEnds_.pop_front();
    renderEnds_.push_back(now);
    if (renderEnds_.size() >= std::size_t(kRenderEndsPerMinute)) {
        // No loop of new documents: the pane waits for the user's next step,
        // and the user hears why it stays empty.
        renderEnds_.clear();
        if (role_ == PaneRole::Result) {
            gaveUp_ = true;
            pendingBody_.reset();
            TellLater("结果窗格的显示进程一再意外结束，换算结果无法显示");
        } else {
            TellLater("网页窗格的显示进程一再意外结束，网页无法显示");
        }
        return;
    }
    if (role_ == PaneRole::Result) {
        // A fresh document holds the last body again (or the one still held).
        if (!pendingBody_) pendingBody_ = lastBody_;
        LoadBlankDocument();
    } else {
        setHtml(StoppedPage(shownUrl_.isEmpty() ? requested_ : NameOf(shownUrl_)));
    }
}

void WebEnginePane::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // A page's own window.open without a click opens nothing. A clicked web
    // address goes to the desktop's web browser from the main pane, and is
    // followed inside the result pane; any other address as a click on it.
    if (!request.isUserInitiated()) return;
    const QUrl url = request.requestedUrl();
    if (role_ == PaneRole::Result) {
        if (IsWebAddress(url)) static_cast<ResultPage*>(page())->Follow(url);
    } else if (IsWebAddress(url)) {
        QDesktopServices::openUrl(url);
    } else if (!StaysInPane(url)) {
        OfferToDesktop(url, this);
    }
}

QString WebEnginePane::NameOf(const QUrl& url) const {
    // The address as it was asked for, not as Chromium spells it.
    return QUrl(requested_, QUrl::StrictMode) == url ? requested_ : url.toString();
}

void WebEnginePane::WriteBody(const QString& markup) {
    // The markup travels as a JSON string literal: nothing in it can end the
    // literal or the statement.
    const QByteArray literal = QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact);
    const QString script = QStringLiteral(
                               "(function(){var m=%1[0];"
                               "if(!document.body)document.documentElement.appendChild("
                               "document.createElement('body'));"
                               "document.body.innerHTML=m;return 'written';})();")
                               .arg(QString::fromUtf8(literal));
    page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld,
        [self = std::weak_ptr<WebEnginePane*>(self_)](const QVariant& result) {
            const auto pane = self.lock();
            if (!pane) return;
            if (result.toString() == QLatin1String("written")) {
                emit (*pane)->bodyWritten();
                return;
            }
            // A render process that ended takes its scripts with it and the
            // fresh document gets the body again; anything else is told.
            if ((*pane)->page()->renderProcessPid() > 0 && (*pane)->documentReady_)
                TellLater("换算结果没能写入结果窗格");
        });
}

QString WebEnginePane::LoadFailurePage(const QString& address) {
    return OwnPage(QStringLiteral("无法打开网页"),
                   QStringLiteral("<p>地址 <b>%1</b> 现在无法打开。</p>"
                                  "<p>请检查网络连接，稍后再试。</p>")
                       .arg(address.toHtmlEscaped()));
}

QString WebEnginePane::StoppedPage(const QString& address) {
    const QString escaped = address.toHtmlEscaped();
    // Only a web address becomes a link; anything else is named as text.
    const QString named = IsWebAddress(QUrl(address))
                              ? QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped)
                              : QStringLiteral("<b>%1</b>").arg(escaped);
    return OwnPage(QStringLiteral("网页意外停止"),
                   QStringLiteral("<p>网页 %1 意外停止了。</p><p>点击地址可以重新打开。</p>").arg(named));
}

}  // namespace platform
