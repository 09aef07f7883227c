/*
 * Builds the pane's actions from one table and runs find, zoom, print and PDF saving behind them.
 * Print and PDF requests made during a load are parked in members that Loaded takes up. Each PDF
 * passes from SaveAsPdf through MakePdf to PdfMade, with its entry in pdfs_ tying the passing file
 * to the chosen name.
 */
#include "platform/browser/PageTools.h"

#include "platform/browser/Dialogs.h"
#include "platform/browser/FileNames.h"
#include "platform/browser/FindBar.h"
#include "platform/browser/PageBoxes.h"
#include "platform/browser/PassingFile.h"
#include "platform/browser/WebEnginePane.h"
#include "platform/shell/ErrorBox.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QWebEnginePage>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace platform {

namespace {

void TellPdfFailed(const QString& path, const QString& cause) {
    // Both values go in with one arg call, so a "%2" in the file's name is not taken for a
    // placeholder.
    TellUser(QStringLiteral("网页没能保存为 PDF 文件“%1”：%2")
                 .arg(QDir::toNativeSeparators(path), cause));
}

}  // namespace

PageTools::PageTools(WebEnginePane* pane, FindBar* findBar, PageBoxes& boxes)
    : QObject(pane), pane_(pane), findBar_(findBar), boxes_(boxes) {
    struct Made {
        Tool tool;
        QString text;
        QList<QKeySequence> keys;
        std::function<void()> act;
    };
    // The order of the rows is free, as each action is stored under its Tool value, but every Tool
    // needs a row: Action gives null for one without.
    const Made made[] = {
        {Tool::Find, QStringLiteral("查找…"), {QKeySequence::Find}, [this] { findBar_->Open(); }},
        {Tool::FindNext,
         QStringLiteral("查找下一个"),
         {QKeySequence::FindNext},
         [this] { findBar_->Step(false); }},
        {Tool::FindPrevious,
         QStringLiteral("查找上一个"),
         {QKeySequence::FindPrevious},
         [this] { findBar_->Step(true); }},
        {Tool::ZoomIn,
         QStringLiteral("放大"),
         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [this] { Zoom(1); }},
        {Tool::ZoomOut, QStringLiteral("缩小"), {QKeySequence::ZoomOut}, [this] { Zoom(-1); }},
        {Tool::ZoomReset,
         QStringLiteral("实际大小"),
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         [this] { Zoom(0); }},
        {Tool::Print, QStringLiteral("打印…"), {QKeySequence::Print}, [this] { Print(); }},
        {Tool::SaveAsPdf, QStringLiteral("另存为 PDF…"), {}, [this] { SaveAsPdf(); }},
    };
    for (const Made& m : made) {
        auto* action = new QAction(m.text, this);
        action->setShortcuts(m.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        pane->addAction(action);
        actions_[std::size_t(m.tool)] = action;
        // MayAct is asked at each trigger, not when the action is made, so a change of the rules
        // or of the pane's cover counts at once.
        connect(action, &QAction::triggered, this, [this, act = m.act] {
            if (MayAct()) act();
        });
    }

    // The engine would take each new site's own zoom.
    connect(pane->page(), &QWebEnginePage::urlChanged, this,
            [this] { pane_->setZoomFactor(ZoomFactor()); });
    connect(pane, &QWebEngineView::loadFinished, this, &PageTools::Loaded);
    connect(pane, &QWebEngineView::printFinished, this, [this](bool printed) {
        // The engine is done with the printer.
        printer_.reset();
        if (!printed) TellUser(QStringLiteral("网页没能打印"));
    });
    connect(pane->page(), &QWebEnginePage::printRequested, this, &PageTools::PrintForPage);
}

PageTools::~PageTools() {
    // What is still listed has not been moved into place. The engine's callback finds its QPointer
    // null after this, so nobody else would remove these files.
    for (const auto& [passing, target] : pdfs_) QFile::remove(passing);
}

// With no mayAct rule set, only the cover counts.
bool PageTools::MayAct() const { return !pane_->Covered() && (!rules_.mayAct || rules_.mayAct()); }

void PageTools::Zoom(int direction) {
    const int last = int(std::size(kZoomSteps)) - 1;
    // Stays within the table: from step 5 (100 %) one up gives step 6 (110 %), while at step 10
    // (200 %) another step up changes nothing.
    zoomStep_ = direction == 0 ? kZoomHundred : std::clamp(zoomStep_ + direction, 0, last);
    pane_->setZoomFactor(ZoomFactor());
}

void PageTools::PrintForPage() {
    if (boxes_.ClaimUnprompted()) Print();
}

void PageTools::Print() {
    // One print at a time: the printer stays until the engine has finished
    // with it, and no dialog asks meanwhile.
    if (printer_ || !boxes_.MayShow()) return;
    // Set before the dialog opens, so that the check above also turns away a second request made
    // while the user is still choosing.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!AskToPrint({pane_->window(), printer_.get()})) {
        printer_.reset();
        return;
    }
    // Asked only after the dialog, as the page may have started or finished loading while it was
    // open.
    if (pane_->page()->isLoading())
        printWhenLoaded_ = true;
    else
        pane_->print(printer_.get());
}

void PageTools::SaveAsPdf() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const SaveFileAnswer chosen =
        AskWhereToSave({pane_->window(), QStringLiteral("另存为 PDF"),
                        QDir(documents).filePath(PdfName()), QStringLiteral("PDF 文件 (*.pdf)")});
    if (!chosen) return;
    // The dialog asked before it let the user choose a file that is there.
    const bool replace = QFileInfo::exists(*chosen);
    // Made before the engine is asked for anything, so a folder that cannot be written is reported
    // right away.
    const SaveStep made = MakePassingFile(*chosen);
    if (made.path.isEmpty()) {
        TellPdfFailed(*chosen, SaveFailureCause(made.error));
        return;
    }
    const QString& passing = made.path;
    // Listed before any waiting or printing: PdfMade ignores a passing file it does not find here,
    // and the destructor removes only those listed.
    pdfs_[passing] = {*chosen, replace};
    if (pane_->page()->isLoading()) {
        // The latest choice is the one written once the page has loaded.
        if (!pdfWhenLoaded_.isEmpty()) {
            // The earlier choice was never handed to the engine, so both its empty file and its
            // entry go here.
            QFile::remove(pdfWhenLoaded_);
            pdfs_.erase(pdfWhenLoaded_);
        }
        pdfWhenLoaded_ = passing;
    } else {
        MakePdf(passing);
    }
}

void PageTools::MakePdf(const QString& passing) {
    // The engine hands the PDF over and we write it, so that a failed write
    // says why.
    pane_->page()->printToPdf([tools = QPointer<PageTools>(this), passing](const QByteArray& pdf) {
        if (tools) tools->PdfMade(passing, pdf);
    });
}

void PageTools::PdfMade(const QString& passing, const QByteArray& pdf) {
    const auto it = pdfs_.find(passing);
    if (it == pdfs_.end()) return;
    // A copy, because erasing the entry would destroy the target that is still needed below.
    const PdfTarget target = it->second;
    pdfs_.erase(it);
    // Stands when the engine hands over no data; a failed write or move replaces it with the
    // system's reason.
    QString cause = QStringLiteral("网页引擎没能生成 PDF");
    if (!pdf.isEmpty()) {
        const int error = WritePassingFile(passing, pdf);
        // A write error becomes a failed step with an empty path, so failed writes and failed
        // moves end in the same clean-up and message.
        const SaveStep moved =
            error ? SaveStep{{}, error} : MoveIntoPlace(passing, target.chosen, target.replace);
        if (!moved.path.isEmpty()) return;
        cause = SaveFailureCause(moved.error);
    }
    QFile::remove(passing);
    TellPdfFailed(target.chosen, cause);
}

QString PageTools::PdfName() const {
    // A rule that gives no name for this address falls through to the page's title and today's
    // date.
    if (rules_.pdfName)
        if (std::optional<QString> name = rules_.pdfName(pane_->url())) return PlainFileName(*name);
    return PageFileName(pane_->title(), pane_->url().host(), QDate::currentDate(),
                        QStringLiteral(".pdf"));
}

void PageTools::Loaded() {
    // Each request is cleared as it is taken, so the next load does not repeat it. The printer is
    // still there: once the dialog is accepted, only printFinished releases it. How the load ended
    // is not looked at, so a failed one also ends the wait.
    if (std::exchange(printWhenLoaded_, false)) pane_->print(printer_.get());
    if (!pdfWhenLoaded_.isEmpty()) MakePdf(std::exchange(pdfWhenLoaded_, QString()));
}

}  // namespace platform
