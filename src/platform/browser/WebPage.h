// What every page of the program's panes is asked, each by a handler of its
// own. Each page lives in a profile of its own, off the record, made with the
// page and gone with it, so that the profile's downloads are the page's: the
// engine's own answer to whose download it is can name a page that has gone.
// A page kind may answer its loads, a certificate the engine does not trust, a
// sign-in, a new window and a download its own way; by default the certificate
// is refused, no password asked for, no window opened and nothing downloaded.
// A download request a page kind refuses goes once the engine has the answer
// (the profile, which lives as long as the page, would keep it otherwise).
// Nothing the engine reports reaches a page that is going. What every page answers alike: the
// features a page may ask for (location, camera, notifications…), full screen, the file system and
// protocol handlers are denied at once, so that its callbacks run and nothing waits for an answer
// that never comes. What it writes to its console stays off standard error, where a page could fill
// the log of the desktop session: for debugging it goes to the logging category
// "quorvane.page.console" (off unless QT_LOGGING_RULES turns on its debug messages), a line a
// message, each cut short.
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
