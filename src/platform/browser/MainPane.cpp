#include "platform/browser/MainPane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/FindBar.h"
#include "platform/browser/MainPage.h"
#include "platform/browser/PageTools.h"
#include "platform/shell/ErrorBox.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWheelEvent>

namespace platform {
namespace {

QString OwnPage(const QString& title, const QString& body) {
    // Chinese, so that the CJK font draws the Chinese forms of its glyphs.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<title>%1</title></head>"
               "<body style=\"font-family:sans-serif;margin:32px;color:#333\">"
               "<h3>%1</h3>%2</body></html>")
        .arg(title, body);
}

// What a press in the engine's widget may start.
NavigationOrigin::Press PressOf(const QEvent& event) {
    using Press = NavigationOrigin::Press;
    if (event.type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton ? Press::Click
                                                                                 : Press::Other;
    switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Press::Enter;
        case Qt::Key_Space:
            return Press::Space;
        default:
            return Press::Other;
    }
}

}  // namespace

MainPane::MainPane(QWidget* parent)
    : WebEnginePane(parent, [](WebEnginePane* pane) { return new MainPage(pane); }),
      page_(static_cast<MainPage*>(page())) {
    // The engine asks the page about another scheme only for a user's
    // gesture, and the page never lets one through: the engine itself
    // opens nothing.
    settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    connect(page(), &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty() && url.scheme() != QLatin1String("data")) shownUrl_ = url;
    });
    findBar_ = new FindBar(page(), this);
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
        column->setSpacing(0);
        column->addWidget(findBar_);
    }
    tools_ = new PageTools(this, findBar_, page_->Boxes());
}

MainPane::~MainPane() = default;

void MainPane::Navigate(const QString& address) {
    CheckedAddress(address);  // a refused address marks nothing
    page_->ProgramNavigates();
    WebEnginePane::Navigate(address);
}

void MainPane::SetToolRules(ToolRules rules) { tools_->SetRules(std::move(rules)); }

void MainPane::SetShownTold(std::function<void(const QString& title)> told) {
    shownTold_ = std::move(told);
}

bool MainPane::event(QEvent* event) {
    // The view lays out the engine's widget in a column of its own; the find
    // bar goes below it, also when the engine brings a new widget.
    if (event->type() == QEvent::LayoutRequest)
        if (auto* column = qobject_cast<QBoxLayout*>(layout());
            column && column->indexOf(findBar_) != column->count() - 1) {
            column->removeWidget(findBar_);
            column->addWidget(findBar_);
        }
    return WebEnginePane::event(event);
}

void MainPane::childEvent(QChildEvent* event) {
    WebEnginePane::childEvent(event);
    // The engine draws into a child of its own, which takes the wheel, the
    // clicks and the keys.
    if (event->added() && event->child()->isWidgetType() && event->child() != findBar_)
        event->child()->installEventFilter(this);
}

bool MainPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        page_->UserActed(PressOf(*event));
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() != 0)
                tools_
                    ->Action(wheel->angleDelta().y() > 0 ? PageTools::Tool::ZoomIn
                                                         : PageTools::Tool::ZoomOut)
                    ->trigger();
            return true;
        }
    }
    return WebEnginePane::eventFilter(watched, event);
}

void MainPane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    const auto tellShown = [this] {
        if (!shownTold_) return;
        const QString shown = title();
        shownTold_(shown.isEmpty() || url().toString().contains(shown) ? NameOf(url()) : shown);
    };
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) tellShown();
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    // A load that a newer one replaced (net::ERR_ABORTED) and a server that
    // answered with an error page of its own need no page of ours.
    constexpr int kAborted = -3;
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain)
        setHtml(UntrustedPage(info.url().host()));
    else if (info.errorCode() != kAborted &&
             info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain &&
             IsWebAddress(info.url()))
        setHtml(LoadFailurePage(NameOf(info.url())));
    else if (info.errorCode() != kAborted)
        tellShown();  // the server's own page for its error
}

void MainPane::OnRenderProcessEnded(bool starved) {
    // Our page would not show either; what stands in for the pane says why.
    if (starved) return;
    if (RenderEndedTooOften()) {
        // No loop of new documents: the pane waits for the user's next step,
        // and the user hears why it stays empty.
        TellUser(QStringLiteral("网页窗格的显示进程一再意外结束，网页无法显示"));
        return;
    }
    setHtml(StoppedPage(shownUrl_.isEmpty() ? Requested() : NameOf(shownUrl_)));
}

QString MainPane::StarvedText() const {
    return QStringLiteral("网页窗格无法显示网页：系统的共享内存（/dev/shm）或内存不足");
}

QMenu* MainPane::MakeContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // The source would be an address for another program.
    menu->removeAction(pageAction(QWebEnginePage::ViewSource));
    menu->addSeparator();
    menu->addAction(tools_->Action(PageTools::Tool::Print));
    menu->addAction(tools_->Action(PageTools::Tool::SaveAsPdf));
    return menu;
}

QString MainPane::NameOf(const QUrl& url) const {
    return QUrl(Requested(), QUrl::StrictMode) == url ? Requested() : url.toString();
}

QString MainPane::LoadFailurePage(const QString& address) {
    return OwnPage(QStringLiteral("无法打开网页"),
                   QStringLiteral("<p>地址 <b>%1</b> 现在无法打开。</p>"
                                  "<p>请检查网络连接，稍后再试。</p>")
                       .arg(address.toHtmlEscaped()));
}

QString MainPane::UntrustedPage(const QString& host) {
    return OwnPage(QStringLiteral("无法确认网站的身份"),
                   QStringLiteral("<p>无法确认 <b>%1</b> 的身份：它出示的证书不受信任。</p>"
                                  "<p>这可能是有人冒充该网站，所以本程序不打开这个网页。</p>")
                       .arg(host.toHtmlEscaped()));
}

QString MainPane::StoppedPage(const QString& address) {
    const QString escaped = address.toHtmlEscaped();
    // Only a web address becomes a link; anything else is named as text.
    const QString named = IsWebAddress(QUrl(address))
                              ? QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped)
                              : QStringLiteral("<b>%1</b>").arg(escaped);
    return OwnPage(
        QStringLiteral("网页意外停止"),
        QStringLiteral("<p>网页 %1 意外停止了。</p><p>点击地址可以重新打开。</p>").arg(named));
}

}  // namespace platform
