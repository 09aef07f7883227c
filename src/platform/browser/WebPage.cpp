#include "platform/browser/WebPage.h"

#include "platform/browser/PageText.h"

#include <QAuthenticator>
#include <QLoggingCategory>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcPageConsole, "quorvane.page.console", QtInfoMsg)

}  // namespace

// The profile goes with the page, after it: a page's profile must outlive it.
WebPage::WebPage(QObject* parent) : QWebEnginePage(new QWebEngineProfile, parent) {
    profile()->setParent(this);
    connect(profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* request) {
                OnDownloadRequested(request);
                // Qt deletes a request only when it was left unanswered; one
                // refused would stay with the profile for the page's life.
                // It goes once the engine has read the answer.
                if (request->state() == QWebEngineDownloadRequest::DownloadCancelled)
                    request->deleteLater();
            });
    connect(this, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
    connect(this, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) { OnCertificateError(std::move(error)); });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* a) { OnAuthenticationRequired(url, a); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* a, const QString& proxyHost) {
                OnProxyAuthenticationRequired(url, a, proxyHost);
            });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { OnNewWindowRequested(request); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, &WebPage::OnPermissionRequested);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &WebPage::OnFeaturePermissionRequested);
#endif
    connect(this, &QWebEnginePage::fullScreenRequested, this, &WebPage::OnFullScreenRequested);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            &WebPage::OnFileSystemAccessRequested);
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            &WebPage::OnRegisterProtocolHandlerRequested);
}

WebPage::~WebPage() {
    // The engine may still report as its page goes (a load stopped, a download
    // of a frame that goes with it); a page kind's handler is gone by then, and
    // a download nobody answers is cancelled.
    profile()->disconnect(this);
    // The profile is a sender of its own, so the call above cuts its connections and this one the
    // page's to itself; other objects' connections to the page stay.
    disconnect(this, nullptr, this, nullptr);
}

void WebPage::OnDownloadRequested(QWebEngineDownloadRequest* request) { request->cancel(); }

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
    qCDebug(lcPageConsole).noquote()
        << int(level)
        << PrintableStart(source, kConsoleMessageChars) + QLatin1Char(':') + QString::number(line)
        << PrintableStart(message, kConsoleMessageChars);
}

void WebPage::OnCertificateError(QWebEngineCertificateError error) { error.rejectCertificate(); }

// Assigned whole, so that nothing set on it before remains and isNull() holds.
void WebPage::OnAuthenticationRequired(const QUrl&, QAuthenticator* authenticator) {
    *authenticator = QAuthenticator();
}

void WebPage::OnProxyAuthenticationRequired(const QUrl&, QAuthenticator* authenticator,
                                            const QString&) {
    *authenticator = QAuthenticator();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void WebPage::OnPermissionRequested(QWebEnginePermission permission) { permission.deny(); }
#else
void WebPage::OnFeaturePermissionRequested(const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}
#endif

void WebPage::OnFullScreenRequested(QWebEngineFullScreenRequest request) { request.reject(); }

void WebPage::OnFileSystemAccessRequested(QWebEngineFileSystemAccessRequest request) {
    request.reject();
}

void WebPage::OnRegisterProtocolHandlerRequested(QWebEngineRegisterProtocolHandlerRequest request) {
    request.reject();
}

}  // namespace platform
