#include "platform/browser/WebPage.h"

#include "platform/browser/PageText.h"
#include "platform/browser/WebProfile.h"

#include <QAuthenticator>
#include <QLoggingCategory>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcPageConsole, "quorvane.page.console", QtInfoMsg)

}  // namespace

WebPage::WebPage(QObject* parent) : QWebEnginePage(ProgramProfile(), parent) {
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
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &WebPage::OnFeaturePermissionRequested);
    connect(this, &QWebEnginePage::fullScreenRequested, this, &WebPage::OnFullScreenRequested);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            &WebPage::OnFileSystemAccessRequested);
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            &WebPage::OnRegisterProtocolHandlerRequested);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
    qCDebug(lcPageConsole).noquote()
        << int(level)
        << PrintableStart(source, kConsoleMessageChars) + QLatin1Char(':') + QString::number(line)
        << PrintableStart(message, kConsoleMessageChars);
}

void WebPage::OnCertificateError(QWebEngineCertificateError error) { error.rejectCertificate(); }

void WebPage::OnAuthenticationRequired(const QUrl&, QAuthenticator* authenticator) {
    *authenticator = QAuthenticator();
}

void WebPage::OnProxyAuthenticationRequired(const QUrl&, QAuthenticator* authenticator,
                                            const QString&) {
    *authenticator = QAuthenticator();
}

void WebPage::OnFeaturePermissionRequested(const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void WebPage::OnFullScreenRequested(QWebEngineFullScreenRequest request) { request.reject(); }

void WebPage::OnFileSystemAccessRequested(QWebEngineFileSystemAccessRequest request) {
    request.reject();
}

void WebPage::OnRegisterProtocolHandlerRequested(QWebEngineRegisterProtocolHandlerRequest request) {
    request.reject();
}

}  // namespace platform
