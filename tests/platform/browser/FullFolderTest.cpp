// Saving into a folder that has no room left (a 1 MiB tmpfs of the test's
// own, see tests/support/in-own-mounts.sh), is read-only or takes no file,
// or under a name too long: a PDF or a download that cannot be written
// leaves nothing of itself and nothing less of a file it was to replace, and
// the user is told why.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

namespace {

enum class Save { Pdf, Download };

const QByteArray kOldFile = QByteArray("%PDF-1.4 the user's own file ").repeated(30);  // 870 bytes

// A download that fits anywhere.
const QString kBigFile = QStringLiteral(
    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"big.bin\"\r\nContent-Length: 4\r\n\r\nbig\n");

QStringList FilesIn(const QString& folder) {
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a file until the folder takes no more.
bool Fill(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    for (;;) {
        if (::write(fd, block.constData(), std::size_t(block.size())) < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

}  // namespace

class FullFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        folder_ = qEnvironmentVariable("QUORVANE_SMALL_FOLDER");
        if (folder_.isEmpty())
            QSKIP("needs a small folder of its own: run as root through in-own-mounts.sh");
        QDir dir(folder_);
        for (const QString& name : FilesIn(folder_)) QVERIFY(dir.remove(name));
    }

    void nothingIsLostOrLeft_data() {
        QTest::addColumn<int>("save");
        QTest::addColumn<QString>("existing");  // a file there, which the user agrees to replace
        QTest::addColumn<bool>("filled");       // no room at all before the save
        QTest::addColumn<QByteArray>("reply");  // a download's
        const std::string big(3 << 20, 'b');
        const QByteArray known = QByteArray::fromStdString(
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
            "Content-Length: " +
            std::to_string(big.size()) + "\r\n\r\n" + big);
        const QByteArray unknown = QByteArray::fromStdString(
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
            "Connection: close\r\n\r\n" +
            big);
        QTest::newRow("PDF over an existing file")
            << int(Save::Pdf) << "old.pdf" << true << QByteArray();
        QTest::newRow("PDF into the full folder") << int(Save::Pdf) << "" << true << QByteArray();
        QTest::newRow("download past the room, length known")
            << int(Save::Download) << "" << false << known;
        QTest::newRow("download past the room, length unknown")
            << int(Save::Download) << "" << false << unknown;
        QTest::newRow("download past the room over an existing file")
            << int(Save::Download) << "big.bin" << false << known;
    }

    void nothingIsLostOrLeft() {
        QFETCH(int, save);
        QFETCH(QString, existing);
        QFETCH(bool, filled);
        QFETCH(QByteArray, reply);
        if (!existing.isEmpty()) {
            QFile old(QDir(folder_).filePath(existing));
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(kOldFile), kOldFile.size());
        }
        if (filled) QVERIFY(Fill(QDir(folder_).filePath("filler")));
        const QStringList before = FilesIn(folder_);
        const QString name = !existing.isEmpty()      ? existing
                             : save == int(Save::Pdf) ? QStringLiteral("new.pdf")
                                                      : QStringLiteral("big.bin");
        const QString told = SaveAndTell(Save(save), QDir(folder_).filePath(name), reply);
        QVERIFY2(told.contains(save == int(Save::Pdf) ? QStringLiteral("PDF")
                                                      : QStringLiteral("没能下载保存")),
                 qPrintable(told));
        QVERIFY2(told.contains(name), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("磁盘上没有剩余空间")), qPrintable(told));
        // The engine lets go of a download's partial file on a thread of its
        // own, which may be after the box.
        QTRY_COMPARE_WITH_TIMEOUT(FilesIn(folder_), before, kLoadTimeoutMs);
        if (!existing.isEmpty()) QCOMPARE(Contents(QDir(folder_).filePath(existing)), kOldFile);
    }

    // A save that cannot even start says why, with the file's name, and
    // leaves nothing.
    void aSaveThatCannotStartSaysWhy_data() {
        QTest::addColumn<int>("save");
        QTest::addColumn<QString>("folder");  // the variable that names it
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        const QString readOnly = QStringLiteral("该文件夹是只读的，不能写入");
        const QString locked = QStringLiteral("没有在该文件夹中保存文件的权限");
        const QString tooLong = QStringLiteral("文件名太长");
        const QString longName = QString(300, 'r');
        for (const auto& [save, kind, name] :
             {std::tuple{Save::Pdf, "PDF", "rates.pdf"}, {Save::Download, "download", "big.bin"}}) {
            QTest::addRow("%s into a read-only folder", kind)
                << int(save) << "QUORVANE_READ_ONLY_FOLDER" << name << readOnly;
            QTest::addRow("%s into a folder nobody may add to", kind)
                << int(save) << "QUORVANE_LOCKED_FOLDER" << name << locked;
            QTest::addRow("%s under a name too long", kind)
                << int(save) << "QUORVANE_SMALL_FOLDER" << longName + "." + QFileInfo(name).suffix()
                << tooLong;
        }
    }

    void aSaveThatCannotStartSaysWhy() {
        QFETCH(int, save);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, cause);
        const QString where = qEnvironmentVariable(qPrintable(folder));
        if (where.isEmpty()) QSKIP("in-own-mounts.sh could not make the folder here");
        const QString told = SaveAndTell(Save(save), QDir(where).filePath(name), kBigFile.toUtf8());
        QVERIFY2(told.contains(name), qPrintable(told));
        QVERIFY2(told.contains(cause), qPrintable(told));
        QCOMPARE(FilesIn(where), QStringList());
        QCOMPARE(FilesIn(folder_), QStringList());
    }

private:
    // Saves the page as a PDF, or downloads its link, into the path chosen,
    // and gives what the user was told; the save's engine reply for a
    // download.
    QString SaveAndTell(Save save, const QString& chosen, const QByteArray& reply) {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<title>Rates</title><p>USD 7.10</p>" +
                                                Link(QStringLiteral("/big.bin")).toStdString()));
        server.Route("/big.bin", RawHttpServer::AsIs(reply.toStdString()));
        int asked = 0;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer(chosen);
        });
        ErrorBoxes boxes;
        platform::MainPane pane(nullptr);
        if (!ShowAndLoad(pane, QString::fromStdString(server.Url("/page")))) return "<not loaded>";
        if (save == Save::Pdf ? !ChooseFromMenu(pane, {40, 50}, QStringLiteral("另存为 PDF…"))
                              : !ClickUntil(pane, {40, 30}, [&] { return asked > 0; }))
            return "<not started>";
        if (!QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, kLoadTimeoutMs))
            return "<nothing told>";
        if (asked != 1 || boxes.shown.size() != 1)
            return QStringLiteral("<asked %1 times, told %2>")
                .arg(asked)
                .arg(boxes.shown.join(" | "));
        return boxes.shown[0];
    }

    QString folder_;
};

QUORVANE_QTEST_MAIN(FullFolderTest)
#include "FullFolderTest.moc"
