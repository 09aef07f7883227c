#include "platform/MainPane.h"

#include "platform/Dialogs.h"
#include "platform/Download.h"
#include "platform/ErrorBox.h"
#include "platform/FindBar.h"
#include "platform/MainPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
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
        // The engine is done with the printer.
        printer_.reset();
        if (!printed) ShowApplicationError("网页没能打印");
    });
    connect(this, &QWebEngineView::pdfPrintingFinished, this, [](const QString& path, bool saved) {
        if (!saved)
            ShowApplicationError(QString::fromUtf8("网页没能保存为 PDF 文件“%1”")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    });
    // A page's own window.print() asks as Ctrl+P does, once per user action.
    connect(page(), &QWebEnginePage::printRequested, this, [this] {
        PageBoxes& boxes = static_cast<MainPage*>(page())->Boxes();
        if (!boxes.MayShowUnprompted()) return;
        boxes.NoteUnprompted();
        Print();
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
    // One print at a time: the printer stays until the engine has finished
    // with it, and no dialog asks meanwhile.
    PageBoxes& boxes = static_cast<MainPage*>(page())->Boxes();
    if (printer_ || !boxes.MayShow()) return;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool chosen;
    {
        const PageBoxes::Showing showing(boxes);
        chosen = AskToPrint({window(), printer_.get()});
    }
    if (!chosen) {
        printer_.reset();
        return;
    }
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
    // The engine draws into a child of its own, which takes the wheel, the
    // clicks and the keys.
    if (event->added() && event->child()->isWidgetType() && event->child() != findBar_)
        event->child()->installEventFilter(this);
    if (event->added() && findBar_) findBar_->raise();
}

bool MainPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        static_cast<MainPage*>(page())->Boxes().UserActed();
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
    if (ContinueDownload(request, window())) return;
    // A new download asks where to save: not while the pane is covered or
    // another box is open, and the page's own once per user action.
    PageBoxes& boxes = static_cast<MainPage*>(page())->Boxes();
    if (request->isSavePageDownload() ? !boxes.MayShow() : !boxes.MayShowUnprompted()) {
        request->cancel();
        return;
    }
    if (!request->isSavePageDownload()) boxes.NoteUnprompted();
    const PageBoxes::Showing showing(boxes);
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
