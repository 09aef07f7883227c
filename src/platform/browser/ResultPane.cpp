#include "platform/browser/ResultPane.h"

#include "platform/browser/PageText.h"
#include "platform/browser/ResultPage.h"
#include "platform/shell/ErrorBox.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <functional>
#include <memory>

namespace platform {
namespace {

constexpr char kBlank[] = "about:blank";

// What the pane's own document may load for the markup written into it:
// images, style sheets and fonts from the web, nothing else; no form
// submits, whatever its target, and no base element takes effect.
constexpr char kPolicy[] =
    "default-src 'none'; img-src http: https: data:; style-src http: https: 'unsafe-inline'; "
    "font-src http: https: data:; form-action 'none'; base-uri 'none'";

// A statement that names the pane's own document, to a screen reader, by a
// title of ours; a document with a title of its own keeps it.
QString NamingScript(const QString& name) {
    QString script = QStringLiteral(
        "(function(t){var e=document.querySelector('head>title');"
        "if((e&&!e.hasAttribute('data-result'))||!document.head)return;"
        "if(!e){e=document.createElement('title');e.setAttribute('data-result','');"
        "document.head.appendChild(e);}e.textContent=t;})(");
    AppendScriptString(script, name);
    script += QStringLiteral(");");
    return script;
}

}  // namespace

ResultPane::ResultPane(QWidget* parent)
    : WebEnginePane(parent, [](WebEnginePane* pane) { return new ResultPage(pane); }) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Addresses for other programs go nowhere.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void ResultPane::Navigate(const QString& address) {
    WebEnginePane::Navigate(address);
    documentReady_ = false;
}

void ResultPane::SetBodyHtml(const QString& markup) {
    lastBody_ = markup;
    bodyHeld_ = true;  // only the last write would show anyway
    if (gaveUp_) {
        // The render process ended too often; this write tries again.
        gaveUp_ = false;
        ForgetRenderEnds();
        LoadBlankDocument();
    } else if (documentReady_) {
        DocumentReady();
    }
}

bool ResultPane::ShowsOwnDocument() const {
    const QUrl shown = url();
    return shown.isEmpty() || shown == QUrl(QString::fromLatin1(kBlank)) ||
           shown == QUrl(Requested());
}

void ResultPane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        documentReady_ = false;
        return;
    }
    // Succeeded, failed (an error document still has a body), stopped. A
    // load of its own document (a reload, history) shows the last body again.
    if (lastBody_ && ShowsOwnDocument()) bodyHeld_ = true;
    DocumentReady();
}

void ResultPane::DocumentReady() {
    documentReady_ = true;
    if (!bodyHeld_) {
        if (!lastBody_) NameEmptyDocument();
        return;
    }
    // A result never goes into a page a followed link brought.
    if (ShowsOwnDocument())
        WriteLastBody();
    else
        LoadBlankDocument();
}

void ResultPane::LoadBlankDocument() {
    documentReady_ = false;
    load(QUrl(QString::fromLatin1(kBlank)));
}

void ResultPane::WriteBody(const QString& markup, std::function<void(bool written)> done) {
    // The markup is parsed as a body's content in a document of its own, which
    // loads and refreshes nothing; a refresh or a base element would reload or
    // re-base the pane's document once inside it, and a link that fetches,
    // renders, connects or looks up a name ahead of time would reach out
    // (the content security policy does not cover those), so they stay behind.
    // The content security policy goes into the head first, before anything
    // of the markup is in the document.
    static const QString policyStart = QStringLiteral(
        "if(!document.querySelector('head>meta[http-equiv=\"Content-Security-Policy\"]')){"
        "var m=document.createElement('meta');m.httpEquiv='Content-Security-Policy';"
        "m.content=");
    static const QString policyEnd = QStringLiteral(
        ";if(!document.head)document.documentElement.prepend(document.createElement('head'));"
        "document.head.appendChild(m);}");
    static const QString start =
        QStringLiteral("var d=document.implementation.createHTMLDocument('');d.body.innerHTML=");
    static const QString end = QStringLiteral(
        ";d.body.querySelectorAll('base,meta[http-equiv=\"refresh\" i],link[rel~=\"prefetch\" i],"
        "link[rel~=\"prerender\" i],link[rel~=\"preconnect\" i],link[rel~=\"dns-prefetch\" i]')"
        ".forEach(function(e){e.remove();});"
        "var r=d.createRange();r.selectNodeContents(d.body);var f=r.extractContents();"
        "if(!document.body)document.documentElement.appendChild(document.createElement('body'));"
        "document.body.textContent='';document.body.appendChild(f);");
    static const QString written = QStringLiteral("return 'written';})();");
    static const QString open = QStringLiteral("(function(){");
    QString script;
    script.reserve(start.size() + markup.size() + markup.size() / 16 + end.size() + 512);
    script += open;
    script += policyStart;
    AppendScriptString(script, QString::fromLatin1(kPolicy));
    script += policyEnd;
    script += start;
    AppendScriptString(script, markup);
    script += end;
    // Heard each time the keys come to the pane: its name and the result in
    // one line.
    const QString shown = ShownText(markup);
    if (!accessibleName().isEmpty())
        script += NamingScript(shown.isEmpty() ? accessibleName()
                                               : accessibleName() + QStringLiteral("：") + shown);
    script += written;
    // The engine's answer can come after the pane is gone, or as its page
    // goes with it.
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [alive = std::weak_ptr<const bool>(alive_),
                           done = std::move(done)](const QVariant& result) {
                              if (!alive.expired())
                                  done(result.toString() == QLatin1String("written"));
                          });
}

void ResultPane::NameEmptyDocument() {
    if (accessibleName().isEmpty() || !ShowsOwnDocument()) return;
    page()->runJavaScript(NamingScript(accessibleName()), QWebEngineScript::ApplicationWorld);
}

void ResultPane::WriteLastBody() {
    bodyHeld_ = false;
    const auto done = [this](bool written) {
        if (written) {
            emit bodyWritten();
            return;
        }
        // A render process that ended takes its scripts with it and the
        // fresh document gets the body again; anything else is told.
        if (page()->renderProcessPid() > 0 && documentReady_)
            TellUser(QStringLiteral("换算结果没能写入结果窗格"));
    };
    WriteBody(*lastBody_, done);
}

void ResultPane::OnRenderProcessEnded(bool starved) {
    documentReady_ = false;
    if (starved) {
        // A fresh document would end as this one did: the next write makes one.
        gaveUp_ = true;
        bodyHeld_ = false;
        return;
    }
    if (RenderEndedTooOften()) {
        // No loop of new documents: the pane waits for the next write, and
        // the user hears why it stays empty.
        gaveUp_ = true;
        bodyHeld_ = false;
        TellUser(QStringLiteral("结果窗格的显示进程一再意外结束，换算结果无法显示"));
        return;
    }
    // A fresh document holds the last body again.
    bodyHeld_ = lastBody_.has_value();
    LoadBlankDocument();
}

QString ResultPane::StarvedText() const {
    return QStringLiteral("结果窗格无法显示换算结果：系统的共享内存（/dev/shm）或内存不足");
}

QMenu* ResultPane::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(pageAction(QWebEnginePage::Copy));
    menu->addAction(pageAction(QWebEnginePage::SelectAll));
    if (const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
        request && request->linkUrl().isValid())
        menu->addAction(pageAction(QWebEnginePage::CopyLinkToClipboard));
    return menu;
}

}  // namespace platform
