#include "platform/browser/Download.h"

#include "platform/browser/Dialogs.h"
#include "platform/browser/FileNames.h"
#include "platform/browser/PageBoxes.h"
#include "platform/shell/ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWebEngineDownloadRequest>

#include <cerrno>
#include <cstdio>
#include <map>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kProgressAfterMs = 800;
// Further names tried when the chosen one is taken: "name (1).ext" and on.
constexpr int kNumberedNames = 100;
// The passing name is ".<name>.XXXXXX.part", and the engine writes under that
// name with ".download" added until the download is complete.
constexpr int kPassingNameBytes = 1 + 12 + 9;
// Moves the finished file to its name without replacing anything there; false
// with errno EEXIST when the name is taken.
bool MoveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a second link is
    // refused just the same when the name is taken.
    if (::link(source.constData(), target.constData()) != 0) return false;
    ::unlink(source.constData());
    return true;
}

// Where a finished download goes: over the chosen file when the user agreed
// to replace it (one rename, so the old file is there until the new one is),
// or to the chosen name or the next free one. The path it went to, or empty.
QString MoveIntoPlace(const QString& part, const QString& chosen, bool replace) {
    if (replace)
        return ::rename(QFile::encodeName(part).constData(),
                        QFile::encodeName(chosen).constData()) == 0
                   ? chosen
                   : QString();
    const QFileInfo target(chosen);
    for (int n = 0; n <= kNumberedNames; ++n) {
        const QString path =
            n == 0 ? chosen : target.dir().filePath(NumberedFileName(target.fileName(), n));
        if (MoveWithoutReplacing(part, path)) return path;
        if (errno != EEXIST) break;
    }
    return {};
}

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
        delete progress_;
        bool saved = false;
        if (state == QWebEngineDownloadRequest::DownloadCompleted)
            saved = !MoveIntoPlace(partPath_, chosenPath_, replace_).isEmpty();
        else if (state == QWebEngineDownloadRequest::DownloadInterrupted)
            request_->cancel();
        if (!saved) QFile::remove(partPath_);
        if (!saved && state != QWebEngineDownloadRequest::DownloadCancelled)
            TellUser(QStringLiteral("“%1”没能下载保存").arg(QFileInfo(chosenPath_).fileName()));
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
    // A name of its own in the same folder, so the move at the end stays on
    // one file system; the engine writes over the empty file.
    QTemporaryFile part(target.dir().filePath(
        QStringLiteral(".%1.XXXXXX.part")
            .arg(PlainFileName(target.fileName(), kFileNameBytes - kPassingNameBytes))));
    part.setAutoRemove(false);
    if (!part.open()) {
        request->cancel();
        TellUser(QStringLiteral("无法在“%1”中保存文件")
                     .arg(QDir::toNativeSeparators(target.absolutePath())));
        return;
    }
    const QString partPath = part.fileName();
    part.close();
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
    const PageBoxes::Showing showing(boxes);
    SaveDownload(request, boxes.Owner());
}

}  // namespace platform
