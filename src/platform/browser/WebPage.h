// What every page of the program's panes is asked, each by a handler of its
// own. A page kind answers its loads, an untrusted certificate, a sign-in, a
// new window and a download its own way; by default the certificate is
// refused, no password is given, no window opens and nothing is downloaded.
// Features (location, camera, notifications…), full screen, the file system
// and protocol handlers are denied at once, so that nothing waits for an
// answer. Each page has a profile of its own, off the record, that goes with
// it: the profile's downloads are the page's, where the engine's own answer
// can name a page that has gone. The page's console stays off standard error:
// it goes to the logging category "quorvane.page.console" (off unless
// QT_LOGGING_RULES turns on its debug messages), a line a message, cut short.
#pragma once

#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QAuthenticator;
class QWebEngineCertificateError;
class QWebEngineDownloadRequest;
class QWebEngineFileSystemAccessRequest;
class QWebEngineNewWindowRequest;
class QWebEngineFullScreenRequest;
class QWebEngineRegisterProtocolHandlerRequest;

namespace platform {

class WebPage : public QWebEnginePage {
public:
    explicit WebPage(QObject* parent);
    ~WebPage() override;

    // The longest part of a console message the category shows, in characters.
    static constexpr qsizetype kConsoleMessageChars = 200;

protected:
    virtual void OnLoadingChanged(const QWebEngineLoadingInfo&) {}
    // By default no way past a certificate the engine does not trust.
    virtual void OnCertificateError(QWebEngineCertificateError error);
    // By default no password: a null authenticator lets the engine show the
    // server's own answer. A page kind that asks sets a name and password.
    virtual void OnAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator);
    virtual void OnProxyAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator,
                                               const QString& proxyHost);
    // By default a new window opens nothing.
    virtual void OnNewWindowRequested(QWebEngineNewWindowRequest&) {}
    // A download the page's profile asks for; by default it is cancelled.
    virtual void OnDownloadRequested(QWebEngineDownloadRequest* request);

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    // Every permission a page asks for (camera, location, notifications…) is
    // refused; Qt 6.8 asks through a permission object of its own.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    static void OnPermissionRequested(QWebEnginePermission permission);
#else
    void OnFeaturePermissionRequested(const QUrl& origin, Feature feature);
#endif
    static void OnFullScreenRequested(QWebEngineFullScreenRequest request);
    static void OnFileSystemAccessRequested(QWebEngineFileSystemAccessRequest request);
    static void OnRegisterProtocolHandlerRequested(
        QWebEngineRegisterProtocolHandlerRequest request);
};

}  // namespace platform
