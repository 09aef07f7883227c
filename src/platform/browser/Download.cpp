#include "platform/browser/Download.h"

#include "platform/browser/Dialogs.h"
#include "platform/browser/FileNames.h"
#include "platform/browser/PageBoxes.h"
#include "platform/browser/PassingFile.h"
#include "platform/shell/ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

#include <cerrno>
#include <map>
#include <utility>

namespace platform {
namespace {

constexpr int kProgressAfterMs = 800;

// Follows one accepted download to its end; lives as long as the request.
class DownloadWatch final : public QObject {
public:
    DownloadWatch(QWebEngineDownloadRequest* request, QString chosenPath, bool replace,
                  QString partPath, QWidget* owner)
        : QObject(request),
          request_(request),
          key_(KeyOf(request)),
          chosenPath_(std::move(chosenPath)),
          replace_(replace),
          partPath_(std::move(partPath)) {
        progress_ = new QProgressDialog(
            QStringLiteral("正在下载“%1”…").arg(QFileInfo(chosenPath_).fileName()),
            QStringLiteral("取消"), 0, 0, owner);
        progress_->setWindowTitle(QStringLiteral("下载"));
        progress_->setMinimumDuration(kProgressAfterMs);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        connect(progress_, &QProgressDialog::canceled, request, &QWebEngineDownloadRequest::cancel);
        connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
                &DownloadWatch::Progress);
        connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
                &DownloadWatch::Progress);
        connect(request, &QWebEngineDownloadRequest::stateChanged, this, &DownloadWatch::Ended);
        progress_->setValue(0);  // starts the dialog's clock
        Watches()[key_] = this;
    }
    ~DownloadWatch() override {
        delete progress_;
        // The request may be on its way out: it owns this watch.
        const auto it = Watches().find(key_);
        if (it != Watches().end() && it->second == this) Watches().erase(it);
    }

    // The engine restarts a download that broke off a few times, and asks
    // anew for each round: the same file goes on, without asking the user.
    static bool TakeOver(QWebEngineDownloadRequest* request, QWidget* owner) {
        const auto it = Watches().find(KeyOf(request));
        if (it == Watches().end()) return false;
        DownloadWatch* previous = it->second;
        previous->ended_ = true;
        delete previous->progress_;
        // The engine tells only the new request of the download from now on,
        // and would end the download if the earlier one went while it runs:
        // the earlier goes with the new one.
        previous->request_->setParent(request);
        request->setDownloadDirectory(previous->request_->downloadDirectory());
        request->setDownloadFileName(previous->request_->downloadFileName());
        new DownloadWatch(request, previous->chosenPath_, previous->replace_, previous->partPath_,
                          owner);
        request->accept();
        return true;
    }

private:
    void Progress() {
        if (!progress_) return;
        // Ten-thousandths keep the range inside an int for any size.
        const qint64 total = request_->totalBytes();
        progress_->setMaximum(total > 0 ? 10000 : 0);
        progress_->setValue(total > 0 ? int(request_->receivedBytes() * 10000 / total) : 0);
    }

    // Runs once, at the first end: complete, cancelled, or broken off. The
    // engine would try a broken-off download again later; it is given up.
    void Ended(QWebEngineDownloadRequest::DownloadState state) {
        if (ended_ || state == QWebEngineDownloadRequest::DownloadRequested ||
            state == QWebEngineDownloadRequest::DownloadInProgress)
            return;
        ended_ = true;
        // The engine is done with the request (Qt deletes none it was
        // answered): it goes, with this watch, once the box below, if any,
        // has closed and control is back in the event loop.
        request_->deleteLater();
        delete progress_;
        bool saved = false;
        QString cause;
        if (state == QWebEngineDownloadRequest::DownloadCompleted) {
            const SaveStep moved = MoveIntoPlace(partPath_, chosenPath_, replace_);
            saved = !moved.path.isEmpty();
            cause = SaveFailureCause(moved.error);
        } else if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
            cause = InterruptCause(request_);
            request_->cancel();
        }
        // The engine leaves its own partial file of a download that broke
        // off (it would go on with it), and Qt tells it nothing of a cancel
        // then: whatever of it is there goes now.
        if (!saved) RemovePassingFile(partPath_);
        if (!saved && state != QWebEngineDownloadRequest::DownloadCancelled)
            TellUser(QStringLiteral("“%1”没能下载保存：%2")
                         .arg(QFileInfo(chosenPath_).fileName(), cause));
    }

    // Why the engine broke a download off, in the user's words.
    static QString InterruptCause(const QWebEngineDownloadRequest* request) {
        using Reason = QWebEngineDownloadRequest::DownloadInterruptReason;
        // The engine's own number, which Qt does not name, for a reply that
        // ended before the length it announced.
        constexpr int kServerContentLengthMismatch = 38;
        if (int(request->interruptReason()) == kServerContentLengthMismatch)
            return QStringLiteral("网络连接中断");
        switch (request->interruptReason()) {
            case Reason::FileNoSpace:
                return SaveFailureCause(ENOSPC);
            case Reason::FileAccessDenied:
                return SaveFailureCause(EACCES);
            case Reason::FileNameTooLong:
                return SaveFailureCause(ENAMETOOLONG);
            case Reason::FileTooLarge:
                return SaveFailureCause(EFBIG);
            case Reason::NetworkFailed:
            case Reason::NetworkTimeout:
            case Reason::NetworkDisconnected:
            case Reason::NetworkServerDown:
            case Reason::NetworkInvalidRequest:
                return QStringLiteral("网络连接中断");
            case Reason::ServerFailed:
            case Reason::ServerBadContent:
            case Reason::ServerUnauthorized:
            case Reason::ServerCertProblem:
            case Reason::ServerForbidden:
            case Reason::ServerUnreachable:
                return QStringLiteral("服务器没有给出这个文件");
            default:
                // Qt's text for a number it does not know blames the user.
                return QStringLiteral("下载中断（网页引擎的原因代码 %1）")
                    .arg(int(request->interruptReason()));
        }
    }

    // A download's number counts within its profile, which is its parent.
    using Key = std::pair<const QObject*, quint32>;
    static Key KeyOf(const QWebEngineDownloadRequest* request) {
        return {request->parent(), request->id()};
    }

    QWebEngineDownloadRequest* request_;
    const Key key_;
    const QString chosenPath_;
    const bool replace_;  // the user agreed to replace a file of the chosen name
    const QString partPath_;
    QPointer<QProgressDialog> progress_;
    bool ended_ = false;

    static std::map<Key, DownloadWatch*>& Watches() {
        static std::map<Key, DownloadWatch*> watches;  // the latest watch of each download
        return watches;
    }
};

// Asks where to save a new download, then saves it under a hidden passing
// name beside the chosen one, to be moved into place once complete.
void SaveDownload(QWebEngineDownloadRequest* request, QWidget* owner) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString name =
        PlainFileName(request->suggestedFileName().isEmpty() ? request->downloadFileName()
                                                             : request->suggestedFileName());
    const SaveFileAnswer chosen =
        AskWhereToSave({owner, QStringLiteral("保存文件"), QDir(folder).filePath(name), {}});
    if (!chosen) {
        request->cancel();
        return;
    }
    const QFileInfo target(*chosen);
    // The dialog asked before it let the user choose a file that is there.
    const bool replace = target.exists();
    // The engine writes over the empty passing file.
    const SaveStep made = MakePassingFile(target.absoluteFilePath());
    if (made.path.isEmpty()) {
        request->cancel();
        TellUser(QStringLiteral("无法在“%1”中保存文件“%2”：%3")
                     .arg(QDir::toNativeSeparators(target.absolutePath()), target.fileName(),
                          SaveFailureCause(made.error)));
        return;
    }
    const QString& partPath = made.path;
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(QFileInfo(partPath).fileName());
    new DownloadWatch(request, target.absoluteFilePath(), replace, partPath, owner);
    request->accept();
}

}  // namespace

void TakeDownload(QWebEngineDownloadRequest* request, PageBoxes& boxes, bool fromShownDocument) {
    if (DownloadWatch::TakeOver(request, boxes.Owner())) return;
    const bool byTheUser = request->isSavePageDownload();
    if (!fromShownDocument || !(byTheUser ? boxes.MayShow() : boxes.ClaimUnprompted())) {
        request->cancel();
        return;
    }
    SaveDownload(request, boxes.Owner());
}

}  // namespace platform
