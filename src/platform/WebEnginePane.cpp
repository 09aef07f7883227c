#include "platform/WebEnginePane.h"

#include "platform/Application.h"
#include "platform/ErrorBox.h"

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

#include <stdexcept>

namespace platform {
namespace {

// The address as the question names it: in full, unless it is very long.
QString NamedAddress(const QUrl& url) {
    constexpr qsizetype kLongest = 300;
    const QString address = url.toString();
    return address.size() <= kLongest ? address : address.left(kLongest) + QStringLiteral("…");
}

}  // namespace

WebEnginePane::WebEnginePane(QWidget* parent,
                             const std::function<QWebEnginePage*(WebEnginePane*)>& makePage)
    : QWebEngineView(parent) {
    StartWebEngine();
    setPage(makePage(this));
    // Our own page replaces Chromium's English one in the main pane, and the
    // result pane has a body to write into even when a load failed.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    QWebEnginePage* p = page();
    connect(p, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
    connect(p, &QWebEnginePage::renderProcessTerminated, this, [this] { OnRenderProcessEnded(); });
    connect(p, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { OnNewWindowRequested(request); });
}

WebEnginePane::~WebEnginePane() {
    // The page goes after this part of the pane; nothing it still reports
    // (a render process ending at shutdown) may reach the pane.
    page()->disconnect(this);
}

QUrl WebEnginePane::CheckedAddress(const QString& address) {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw std::runtime_error("Cannot navigate to " + address.toStdString());
    return url;
}

void WebEnginePane::Navigate(const QString& address) {
    load(CheckedAddress(address));
    requested_ = address;
}

void WebEnginePane::SetBodyHtml(const QString& markup) {
    WriteBody(markup, [](bool written) {
        if (!written) TellLater("网页窗格没能写入");
    });
}

bool WebEnginePane::RenderEndedTooOften() {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    while (!renderEnds_.empty() && now - renderEnds_.front() > 1min) renderEnds_.pop_front();
    renderEnds_.push_back(now);
    if (renderEnds_.size() < std::size_t(kRenderEndsPerMinute)) return false;
    renderEnds_.clear();
    return true;
}

void WebEnginePane::WriteBody(const QString& markup, std::function<void(bool written)> done) {
    // The markup travels as a JSON string literal: nothing in it can end the
    // literal or the statement.
    const QByteArray literal = QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact);
    const QString script = QStringLiteral(
                               "(function(){var m=%1[0];"
                               "if(!document.body)document.documentElement.appendChild("
                               "document.createElement('body'));"
                               "document.body.innerHTML=m;return 'written';})();")
                               .arg(QString::fromUtf8(literal));
    // The engine's answer can come after the pane is gone.
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self = QPointer<WebEnginePane>(this),
                           done = std::move(done)](const QVariant& result) {
                              if (self) done(result.toString() == QLatin1String("written"));
                          });
}

bool WebEnginePane::IsWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool WebEnginePane::StaysInPane(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

void WebEnginePane::OfferToDesktop(const QUrl& url) {
    if (url.scheme() == QLatin1String("file") || url.scheme() == QLatin1String("javascript"))
        return;
    const QPointer<QWidget> owner = window();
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

void WebEnginePane::TellLater(const char* message) {
    QMetaObject::invokeMethod(
        qApp, [message] { ShowApplicationError(message); }, Qt::QueuedConnection);
}

}  // namespace platform
