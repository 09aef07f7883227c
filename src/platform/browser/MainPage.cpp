#include "platform/browser/MainPage.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/Download.h"
#include "platform/browser/SystemTrust.h"
#include "platform/browser/WebEnginePane.h"
#include "platform/shell/Application.h"
#include "platform/shell/ErrorBox.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>

#include <iterator>

namespace platform {
namespace {

// The address as the question names it: in full, unless it is very long.
QString NamedAddress(const QUrl& url) {
    constexpr qsizetype kLongest = 300;
    const QString address = url.toString();
    return address.size() <= kLongest ? address : address.left(kLongest) + QStringLiteral("…");
}

NavigationOrigin::Kind KindOf(QWebEnginePage::NavigationType type) {
    using Kind = NavigationOrigin::Kind;
    // The engine's types, in the order it numbers them.
    constexpr Kind kKinds[] = {Kind::LinkClicked, Kind::Typed,  Kind::FormSubmitted,
                               Kind::BackForward, Kind::Reload, Kind::Other,
                               Kind::Redirect};
    static_assert(std::size(kKinds) == QWebEnginePage::NavigationTypeRedirect + 1);
    return type >= 0 && type < int(std::size(kKinds)) ? kKinds[type] : Kind::Other;
}

NavigationOrigin::End EndOf(const QWebEngineLoadingInfo& info) {
    using End = NavigationOrigin::End;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) return End::Succeeded;
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return End::Stopped;
    return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? End::ServersErrorPage
                                                                             : End::Failed;
}

}  // namespace

MainPage::MainPage(WebEnginePane* pane)
    : WebPage(pane), boxes_(new PageBoxes(this, pane, origin_)) {
    connect(this, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { origin_.Committed(url); });
    connect(this, &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { origin_.LinkHovered(QUrl(url)); });
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this] { origin_.RenderProcessEnded(); });
}

void MainPage::triggerAction(WebAction action, bool checked) {
    if (action == Back || action == Forward || action == Reload || action == ReloadAndBypassCache)
        origin_.UserNavigates();
    WebPage::triggerAction(action, checked);
}

void MainPage::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        origin_.LoadStarted(IsWebAddress(info.url()));
    else
        origin_.LoadEnded(info.url(), EndOf(info));
}

// The engine's own answer to which page asked for a download (its page())
// can name a frame that has gone; the page's own view of its document counts.
void MainPage::OnDownloadRequested(QWebEngineDownloadRequest* request) {
    TakeDownload(request, *boxes_, origin_.FromShownDocument(request->url()));
}

// An authority the engine does not know may be one the system trusts (a
// company's, installed by its administrator): the chain is checked against
// the system's store as a browser checks it. The engine names only its
// gravest objection, so the check covers the others too (dates, weak
// signatures and keys, the host's name).
void MainPage::OnCertificateError(QWebEngineCertificateError error) {
    if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        error.isOverridable() &&
        ChainTrusted(error.certificateChain(), error.url().host(), SystemAuthorities()))
        error.acceptCertificate();
    else
        error.rejectCertificate();
}

// The engine asks here for every navigation to the web, and for one to
// another scheme only when a user's gesture started it (the pane's
// unknown-scheme policy). A server's redirect to another scheme comes as the
// click that started the load: it is told apart by the web load still under
// way.
bool MainPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (IsWebAddress(url) || StaysInPane(url)) {
        origin_.NavigationAsked(url, KindOf(type), isMainFrame);
        return true;
    }
    if (isMainFrame && !origin_.WebLoadUnderWay() &&
        (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
        OfferToDesktop(url);
    return false;
}

void MainPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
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

void MainPage::OfferToDesktop(const QUrl& url) {
    if (!MayGoToTheDesktop(url)) return;
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            if (!boxes_->MayShow()) return;
            const QString question =
                QStringLiteral("要用系统中的其他程序打开以下地址吗？\n\n%1").arg(NamedAddress(url));
            if (ShowMessageBox({boxes_->Owner(), QString::fromUtf8(kApplicationTitle), question,
                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No}) == QMessageBox::Yes)
                QDesktopServices::openUrl(url);
        },
        Qt::QueuedConnection);
}

void MainPage::javaScriptAlert(const QUrl& origin, const QString& text) {
    Ask(PageDialogRequest::Kind::Alert, origin, text);
}

bool MainPage::javaScriptConfirm(const QUrl& origin, const QString& text) {
    // The engine asks its leave-page question through here, in its own words.
    if (text == QCoreApplication::translate("QWebEnginePage",
                                            "Are you sure you want to leave this page? "
                                            "Changes that you made may not be saved."))
        return Ask(PageDialogRequest::Kind::Leave, origin,
                   QStringLiteral("要离开此网页吗？\n您所做的更改可能不会保存。"))
            .accepted;
    return Ask(PageDialogRequest::Kind::Confirm, origin, text).accepted;
}

bool MainPage::javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                                QString* result) {
    const PageDialogAnswer answer = Ask(PageDialogRequest::Kind::Prompt, origin, text, value);
    if (answer.accepted) *result = answer.value;
    return answer.accepted;
}

// The user's answer; when no box may be shown, or once the user stopped this
// page's boxes, the answer a closed box gives, but yes to leaving.
PageDialogAnswer MainPage::Ask(PageDialogRequest::Kind kind, const QUrl& origin,
                               const QString& text, const QString& value) {
    if (!boxes_->MayAsk()) return {kind == PageDialogRequest::Kind::Leave, {}, false};
    const QString site = origin.host().isEmpty() ? QStringLiteral("此网页") : origin.host();
    const PageDialogAnswer answer =
        AskPageDialog({boxes_->Owner(), kind, QStringLiteral("%1 显示").arg(site), text, value,
                       boxes_->InARow()});
    boxes_->Closed(answer.stopDialogs);
    return answer;
}

void MainPage::OnAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator) {
    SignIn(url.host(), authenticator, false);
}

void MainPage::OnProxyAuthenticationRequired(const QUrl&, QAuthenticator* authenticator,
                                             const QString& proxyHost) {
    SignIn(proxyHost, authenticator, true);
}

// Asks the user to sign in; a cancel, or a request that may not raise a box,
// leaves a null authenticator, so the engine shows the server's own answer
// instead of trying again without a password.
void MainPage::SignIn(const QString& host, QAuthenticator* authenticator, bool proxy) {
    if (!boxes_->MayAsk()) {
        *authenticator = QAuthenticator();
        return;
    }
    const SignInAnswer answer =
        AskToSignIn({boxes_->Owner(), host, authenticator->realm(), proxy, boxes_->InARow()});
    boxes_->Closed(answer.stopDialogs);
    if (!answer.credentials) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(answer.credentials->user);
    authenticator->setPassword(answer.credentials->password);
}

}  // namespace platform
