#include "platform/Download.h"

#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWebEngineDownloadRequest>

#include <map>

namespace platform {
namespace {

constexpr int kProgressAfterMs = 800;

void Tell(const QString& message) { ShowApplicationError(message.toStdString()); }

// Follows one accepted download to its end; lives as long as the request.
class DownloadWatch final : public QObject {
public:
    DownloadWatch(QWebEngineDownloadRequest* request, QString finalPath, QString partPath,
                  QWidget* owner)
        : QObject(request),
          request_(request),
          id_(request->id()),
          finalPath_(std::move(finalPath)),
          partPath_(std::move(partPath)) {
        progress_ = new QProgressDialog(
            QString::fromUtf8("正在下载“%1”…").arg(QFileInfo(finalPath_).fileName()),
            QString::fromUtf8("取消"), 0, 0, owner);
        progress_->setWindowTitle(QString::fromUtf8("下载"));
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
        Watches()[id_] = this;
    }
    ~DownloadWatch() override {
        delete progress_;
        // The request may be on its way out: it owns this watch.
        const auto it = Watches().find(id_);
        if (it != Watches().end() && it->second == this) Watches().erase(it);
    }

    // The engine restarts a download that broke off a few times, and asks
    // anew for each round: the same file goes on, without asking the user.
    static bool TakeOver(QWebEngineDownloadRequest* request, QWidget* owner) {
        const auto it = Watches().find(request->id());
        if (it == Watches().end()) return false;
        DownloadWatch* previous = it->second;
        previous->ended_ = true;
        request->setDownloadDirectory(previous->request_->downloadDirectory());
        request->setDownloadFileName(previous->request_->downloadFileName());
        new DownloadWatch(request, previous->finalPath_, previous->partPath_, owner);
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
        if (state == QWebEngineDownloadRequest::DownloadCompleted) {
            // The user has agreed to replace a file of that name.
            if (QFile::exists(finalPath_)) QFile::remove(finalPath_);
            saved = QFile::rename(partPath_, finalPath_);
        } else if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
            request_->cancel();
        }
        if (!saved) QFile::remove(partPath_);
        if (!saved && state != QWebEngineDownloadRequest::DownloadCancelled)
            Tell(QString::fromUtf8("“%1”没能下载保存").arg(QFileInfo(finalPath_).fileName()));
    }

    QWebEngineDownloadRequest* request_;
    const quint32 id_;
    const QString finalPath_;
    const QString partPath_;
    QPointer<QProgressDialog> progress_;
    bool ended_ = false;

    static std::map<quint32, DownloadWatch*>& Watches() {
        static std::map<quint32, DownloadWatch*> watches;  // the latest watch of each download
        return watches;
    }
};

}  // namespace

void SaveDownload(QWebEngineDownloadRequest* request, QWidget* owner) {
    if (DownloadWatch::TakeOver(request, owner)) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString name = request->suggestedFileName().isEmpty() ? request->downloadFileName()
                                                                : request->suggestedFileName();
    const SaveFileAnswer chosen =
        AskWhereToSave({owner, QString::fromUtf8("保存文件"), QDir(folder).filePath(name), {}});
    if (!chosen) {
        request->cancel();
        return;
    }
    const QFileInfo target(*chosen);
    // A name of its own in the same folder, so the rename at the end stays on
    // one file system; the engine writes over the empty file.
    QTemporaryFile part(
        target.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    part.setAutoRemove(false);
    if (!part.open()) {
        request->cancel();
        Tell(QString::fromUtf8("无法在“%1”中保存文件")
                 .arg(QDir::toNativeSeparators(target.absolutePath())));
        return;
    }
    const QString partPath = part.fileName();
    part.close();
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(QFileInfo(partPath).fileName());
    new DownloadWatch(request, target.absoluteFilePath(), partPath, owner);
    request->accept();
}

}  // namespace platform
