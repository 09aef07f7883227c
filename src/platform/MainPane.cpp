#include "platform/MainPane.h"

#include "platform/Dialogs.h"
#include "platform/Download.h"
#include "platform/ErrorBox.h"
#include "platform/FindBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// A page's second box within this time offers to stop its boxes.
constexpr qint64 kDialogsInARowMs = 3000;

// The main pane's page: pages of the web; an address for another program
// that the user sent the top frame to is offered to the desktop, and the
// engine never opens one by itself. A page's boxes go through the pane.
class MainPage final : public QWebEnginePage {
public:
    explicit MainPage(WebEnginePane* pane) : QWebEnginePage(pane), pane_(pane) {
        connect(this, &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo& i) {
                    const bool started = i.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                    webLoadInFlight_ = started && WebEnginePane::IsWebAddress(i.url());
                    // A new page starts with a clean slate of boxes.
                    if (started) {
                        dialogsStopped_ = false;
                        lastDialog_.invalidate();
                    }
                });
    }

protected:
    // The engine asks here for every navigation to the web, and for one to
    // another scheme only when a user's gesture started it (the pane's
    // unknown-scheme policy). A server's redirect to another scheme comes as
    // the click that started the load: it is told apart by the web load
    // still under way.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (WebEnginePane::IsWebAddress(url) || WebEnginePane::StaysInPane(url)) return true;
        if (isMainFrame && !webLoadInFlight_ &&
            (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
            pane_->OfferToDesktop(url);
        return false;
    }

    void javaScriptAlert(const QUrl& origin, const QString& text) override {
        Ask(PageDialogRequest::Kind::Alert, origin, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        // The engine asks its leave-page question through here, in its own words.
        if (text == QCoreApplication::translate("QWebEnginePage",
                                                "Are you sure you want to leave this page? "
                                                "Changes that you made may not be saved."))
            return Ask(PageDialogRequest::Kind::Leave, origin,
                       QString::fromUtf8("要离开此网页吗？\n您所做的更改可能不会保存。"))
                .accepted;
        return Ask(PageDialogRequest::Kind::Confirm, origin, text).accepted;
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                          QString* result) override {
        const PageDialogAnswer answer = Ask(PageDialogRequest::Kind::Prompt, origin, text, value);
        if (answer.accepted) *result = answer.value;
        return answer.accepted;
    }

private:
    // The user's answer; while the pane is covered, or once the user stopped
    // this page's boxes, the answer a closed box gives, but yes to leaving.
    PageDialogAnswer Ask(PageDialogRequest::Kind kind, const QUrl& origin, const QString& text,
                         const QString& value = {}) {
        if (dialogsStopped_ || pane_->Covered())
            return {kind == PageDialogRequest::Kind::Leave, {}, false};
        const QString site = origin.host().isEmpty() ? QString::fromUtf8("此网页") : origin.host();
        const bool inARow = lastDialog_.isValid() && lastDialog_.elapsed() < kDialogsInARowMs;
        const PageDialogAnswer answer = AskPageDialog(
            {pane_->window(), kind, QString::fromUtf8("%1 显示").arg(site), text, value, inARow});
        lastDialog_.start();
        dialogsStopped_ = answer.stopDialogs;
        return answer;
    }

    WebEnginePane* pane_;
    bool webLoadInFlight_ = false;  // the top frame is loading a web address
    QElapsedTimer lastDialog_;      // since the page's last box closed
    bool dialogsStopped_ = false;
};

QString OwnPage(const QString& title, const QString& body) {
    // Chinese, so that the CJK font draws the Chinese forms of its glyphs.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<title>%1</title></head>"
               "<body style=\"font-family:sans-serif;margin:32px;color:#333\">"
               "<h3>%1</h3>%2</body></html>")
        .arg(title, body);
}

}  // namespace

MainPane::MainPane(QWidget* parent)
    : WebEnginePane(parent, [](WebEnginePane* pane) { return new MainPage(pane); }) {
    // The engine asks the page about another scheme only for a user's
    // gesture, and the page never lets one through: the engine itself
    // opens nothing.
    settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    connect(page(), &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty() && url.scheme() != QLatin1String("data")) shownUrl_ = url;
        setZoomFactor(kZoomSteps[zoomStep_]);  // the engine would take the new site's own
    });

    findBar_ = new FindBar(page(), this);
    AddKey(QKeySequence::Find, [this] { findBar_->Open(); });
    AddKey(QKeySequence::FindNext, [this] { findBar_->Step(false); });
    AddKey(QKeySequence::FindPrevious, [this] { findBar_->Step(true); });
    AddKey(QKeySequence::ZoomIn, [this] { Zoom(1); });
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { Zoom(1); });
    AddKey(QKeySequence::ZoomOut, [this] { Zoom(-1); });
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { Zoom(0); });
    AddKey(QKeySequence::Print, [this] { Print(); });

    connect(this, &QWebEngineView::loadFinished, this, [this] { Loaded(); });
    connect(this, &QWebEngineView::printFinished, this, [this](bool printed) {
        printer_.reset();
        if (!printed) ShowApplicationError("网页没能打印");
    });
    connect(this, &QWebEngineView::pdfPrintingFinished, this, [](const QString& path, bool saved) {
        if (!saved)
            ShowApplicationError(QString::fromUtf8("网页没能保存为 PDF 文件“%1”")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    });
    // A page's own window.print() asks as Ctrl+P does.
    connect(page(), &QWebEnginePage::printRequested, this, [this] {
        if (!Covered()) Print();
    });
}

MainPane::~MainPane() = default;

void MainPane::AddKey(const QKeySequence& keys, const std::function<void()>& act) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, act] {
        if (KeysAct()) act();
    });
}

bool MainPane::KeysAct() const {
    if (Covered()) return false;
    for (const QWidget* w = QApplication::focusWidget(); w && w != window();
         w = w->parentWidget()) {
        if (w == this) return true;
        if (qobject_cast<const QMdiSubWindow*>(w)) return false;
    }
    return true;
}

void MainPane::Zoom(int direction) {
    const int last = int(std::size(kZoomSteps)) - 1;
    zoomStep_ = direction == 0 ? kZoomHundred : std::clamp(zoomStep_ + direction, 0, last);
    setZoomFactor(kZoomSteps[zoomStep_]);
}

void MainPane::Print() {
    if (printer_) return;  // one print at a time
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!AskToPrint({window(), printer.get()})) return;
    printer_ = std::move(printer);
    if (page()->isLoading())
        printWhenLoaded_ = true;
    else
        print(printer_.get());
}

void MainPane::SaveAsPdf() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const SaveFileAnswer chosen = AskWhereToSave({window(), QString::fromUtf8("另存为 PDF"),
                                                  QDir(documents).filePath(PdfName()),
                                                  QString::fromUtf8("PDF 文件 (*.pdf)")});
    if (!chosen) return;
    if (page()->isLoading())
        pdfWhenLoaded_ = *chosen;
    else
        printToPdf(*chosen);
}

QString MainPane::PdfName() const {
    const QDate picked = QDate::fromString(
        QUrlQuery(url()).queryItemValue(QStringLiteral("erectDate")), QStringLiteral("yyyy-M-d"));
    if (picked.isValid())
        return QString::fromUtf8("外汇牌价 %1.pdf").arg(picked.toString(Qt::ISODate));
    QString name = title().trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1String("http"))) name = url().host();
    if (name.isEmpty()) name = QString::fromUtf8("网页");
    // Characters a file name cannot hold on some systems.
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) c = u'_';
    return QStringLiteral("%1 %2.pdf")
        .arg(name.left(80), QDate::currentDate().toString(Qt::ISODate));
}

void MainPane::Loaded() {
    if (std::exchange(printWhenLoaded_, false)) print(printer_.get());
    if (!pdfWhenLoaded_.isEmpty()) printToPdf(std::exchange(pdfWhenLoaded_, QString()));
}

void MainPane::resizeEvent(QResizeEvent* event) {
    WebEnginePane::resizeEvent(event);
    const int barHeight = findBar_->sizeHint().height();
    findBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void MainPane::childEvent(QChildEvent* event) {
    WebEnginePane::childEvent(event);
    // The engine draws into a child of its own, which takes the wheel.
    if (event->added() && event->child()->isWidgetType() && event->child() != findBar_)
        event->child()->installEventFilter(this);
    if (event->added() && findBar_) findBar_->raise();
}

bool MainPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (KeysAct() && wheel->angleDelta().y() != 0)
                Zoom(wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    return WebEnginePane::eventFilter(watched, event);
}

void MainPane::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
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
}

void MainPane::OnRenderProcessEnded() {
    if (RenderEndedTooOften()) {
        // No loop of new documents: the pane waits for the user's next step,
        // and the user hears why it stays empty.
        TellLater("网页窗格的显示进程一再意外结束，网页无法显示");
        return;
    }
    setHtml(StoppedPage(shownUrl_.isEmpty() ? Requested() : NameOf(shownUrl_)));
}

void MainPane::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // A page's own window.open without a click opens nothing; a clicked
    // address as a click on it, but a web address goes to the desktop's
    // browser rather than to a window of the program's.
    if (!request.isUserInitiated()) return;
    const QUrl url = request.requestedUrl();
    if (IsWebAddress(url))
        QDesktopServices::openUrl(url);
    else if (!StaysInPane(url))
        OfferToDesktop(url);
}

void MainPane::OnDownloadRequested(QWebEngineDownloadRequest* request) {
    SaveDownload(request, window());
}

QMenu* MainPane::MakeContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // The source would be an address for another program.
    menu->removeAction(pageAction(QWebEnginePage::ViewSource));
    menu->addSeparator();
    connect(menu->addAction(QString::fromUtf8("打印…")), &QAction::triggered, this,
            &MainPane::Print);
    connect(menu->addAction(QString::fromUtf8("另存为 PDF…")), &QAction::triggered, this,
            &MainPane::SaveAsPdf);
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
