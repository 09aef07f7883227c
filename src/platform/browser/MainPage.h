// The main pane's page: what a page of the web may ask, and the answers.
// Navigation stays on the web and in the pane; an address for another program
// is offered to the desktop only for the user's own top-frame navigation (a
// click, a form sent by a click), and the engine never opens one by itself; a
// clicked link for a new window goes to the desktop's browser. Its boxes
// follow the page's box rule (PageBoxes). A certificate is let through only
// when the engine refuses it for its unknown authority alone and the system's
// store vouches for it; every other refusal stands. A download is asked about
// only while the document that may have asked for it is the one shown. Whose
// a navigation is, and which document a download comes from, its
// NavigationOrigin tells from the engine's events, which the page hands on.
#pragma once

#include "platform/browser/Dialogs.h"
#include "platform/browser/NavigationOrigin.h"
#include "platform/browser/PageBoxes.h"
#include "platform/browser/WebPage.h"

class QAuthenticator;
class QWebEngineCertificateError;

namespace platform {

class WebEnginePane;

class MainPage final : public WebPage {
public:
    explicit MainPage(WebEnginePane* pane);

    PageBoxes& Boxes() { return *boxes_; }

    // The user clicked or typed in the pane (the box rule's, and a download
    // may again be of the document shown).
    void UserActed(NavigationOrigin::Press press) { origin_.Pressed(press); }
    // The next load is the program's own (the start page, the date button),
    // which counts as the user's.
    void ProgramNavigates() { origin_.ProgramNavigates(); }

    // The menu's back, forward and reload are the user's navigations.
    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& text) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                          QString* result) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnCertificateError(QWebEngineCertificateError error) override;
    void OnAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator) override;
    void OnProxyAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator,
                                       const QString& proxyHost) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;
    void OnDownloadRequested(QWebEngineDownloadRequest* request) override;
    void SignIn(const QString& host, QAuthenticator* authenticator, bool proxy);
    // A clicked address for another program of the desktop (mail, an instant
    // messenger): the user is asked first, once the engine's report has
    // returned, and the address is opened only on yes. Files and scripts are
    // never handed on.
    void OfferToDesktop(const QUrl& url);
    PageDialogAnswer Ask(PageDialogRequest::Kind kind, const QUrl& origin, const QString& text,
                         const QString& value = {});

    NavigationOrigin origin_;
    PageBoxes* boxes_;
};

}  // namespace platform
