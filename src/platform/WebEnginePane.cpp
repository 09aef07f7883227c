#include "platform/WebEnginePane.h"

#include <QJsonArray>
#include <QPointer>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <stdexcept>

namespace platform {

WebEnginePane::WebEnginePane(PaneRole role, QWidget* parent) : QWebEngineView(parent), role_(role) {
    QWebEngineSettings* s = settings();
    // Our own page replaces Chromium's English one in the main pane.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    if (role_ == PaneRole::Result) {
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }
    connect(page(), &QWebEnginePage::loadingChanged, this, &WebEnginePane::OnLoadingChanged);
}

void WebEnginePane::Navigate(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw std::runtime_error("Cannot navigate to " + address.toStdString());
    documentReady_ = false;
    requested_ = address;
    load(url);
}

void WebEnginePane::SetBodyHtml(const QString& markup) {
    if (documentReady_)
        WriteBody(markup);
    else
        pendingBody_ = markup;  // only the last write would show anyway
}

void WebEnginePane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        documentReady_ = false;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        documentReady_ = true;
        if (pendingBody_) WriteBody(*std::exchange(pendingBody_, std::nullopt));
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (role_ == PaneRole::Main) {
            // A load that a newer one replaced (net::ERR_ABORTED) and a server
            // that answered with an error page of its own need no page of ours.
            constexpr int kAborted = -3;
            if (info.errorCode() == kAborted ||
                info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                break;
            // Name the address as it was asked for, not as Chromium spells it.
            const bool asked = QUrl(requested_, QUrl::StrictMode) == info.url();
            setHtml(LoadFailurePage(asked ? requested_ : info.url().toString()));
        } else {
            documentReady_ = true;  // an error document still has a body to write
            if (pendingBody_) WriteBody(*std::exchange(pendingBody_, std::nullopt));
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void WebEnginePane::WriteBody(const QString& markup) {
    // The markup travels as a JSON string literal: nothing in it can end the
    // literal or the statement.
    const QByteArray literal = QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact);
    const QString script = QStringLiteral(
                               "(function(){var m=%1[0];"
                               "if(!document.body)document.documentElement.appendChild("
                               "document.createElement('body'));"
                               "document.body.innerHTML=m;})();")
                               .arg(QString::fromUtf8(literal));
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [pane = QPointer<WebEnginePane>(this)](const QVariant&) {
                              if (pane) emit pane->bodyWritten();
                          });
}

QString WebEnginePane::LoadFailurePage(const QString& address) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>无法打开网页</title></head>"
               "<body style=\"font-family:sans-serif;margin:32px;color:#333\">"
               "<h3>无法打开网页</h3>"
               "<p>地址 <b>%1</b> 现在无法打开。</p>"
               "<p>请检查网络连接，稍后再试。</p></body></html>")
        .arg(address.toHtmlEscaped());
}

}  // namespace platform
