#include "platform/browser/MainPage.h"

#include "platform/browser/SystemTrust.h"
#include "platform/browser/WebEnginePane.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>

namespace platform {
namespace {

// A page's second box within this time offers to stop its boxes.
constexpr qint64 kDialogsInARowMs = 3000;

}  // namespace

bool PageBoxes::MayShow() const { return !open_ && !pane_->Covered(); }

bool PageBoxes::ClaimUnprompted() {
    if (!MayShow() || unpromptedShown_) return false;
    unpromptedShown_ = true;
    return true;
}

MainPage::MainPage(WebEnginePane* pane) : WebPage(pane), pane_(pane), boxes_(pane) {}

QWidget* MainPage::Owner() const { return pane_->window(); }

void MainPage::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    webLoadInFlight_ = started && WebEnginePane::IsWebAddress(info.url());
    // A new page starts with a clean slate of boxes.
    if (started) {
        boxes_.UserActed();
        dialogsStopped_ = false;
        lastDialog_.invalidate();
    }
}

// An authority the engine does not know may be one the system trusts (a
// company's, installed by its administrator): the chain, its dates and the
// host are checked against the system's store, for each load anew. The engine
// names only its gravest objection, so the check covers the others too.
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
    if (WebEnginePane::IsWebAddress(url) || WebEnginePane::StaysInPane(url)) return true;
    if (isMainFrame && !webLoadInFlight_ &&
        (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
        pane_->OfferToDesktop(url);
    return false;
}

void MainPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // A page's own window.open without a click opens nothing; a clicked
    // address as a click on it, but a web address goes to the desktop's
    // browser rather than to a window of the program's.
    if (!request.isUserInitiated()) return;
    const QUrl url = request.requestedUrl();
    if (WebEnginePane::IsWebAddress(url))
        QDesktopServices::openUrl(url);
    else if (!WebEnginePane::StaysInPane(url))
        pane_->OfferToDesktop(url);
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
    if (dialogsStopped_ || !boxes_.MayShow())
        return {kind == PageDialogRequest::Kind::Leave, {}, false};
    const PageBoxes::Showing showing(boxes_);
    const QString site = origin.host().isEmpty() ? QStringLiteral("此网页") : origin.host();
    const bool inARow = lastDialog_.isValid() && lastDialog_.elapsed() < kDialogsInARowMs;
    const PageDialogAnswer answer = AskPageDialog(
        {pane_->window(), kind, QStringLiteral("%1 显示").arg(site), text, value, inARow});
    lastDialog_.start();
    dialogsStopped_ = answer.stopDialogs;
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
    if (!boxes_.MayShow()) {
        *authenticator = QAuthenticator();
        return;
    }
    const PageBoxes::Showing showing(boxes_);
    const SignInAnswer answer = AskToSignIn({pane_->window(), host, authenticator->realm(), proxy});
    if (!answer) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(answer->user);
    authenticator->setPassword(answer->password);
}

}  // namespace platform
