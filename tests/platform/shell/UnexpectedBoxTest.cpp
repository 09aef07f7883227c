// A window test that meets a box it did not ask for fails at once with the
// box's text, whatever it was waiting for; a render process's end is said
// with what ended it. Each case runs in a child of this program, whose own
// test raises the box or ends the process.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "platform/shell/ErrorBox.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"

#include <QProcess>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Set in the child's environment: the row of raisesABox to act out.
constexpr char kActOut[] = "QUORVANE_ACT_OUT";

// Far longer than the watchdog of Qt Test gives a test function: a child
// that ends before it was not kept waiting.
constexpr int kForever = 30 * 60 * 1000;

void RaiseErrorBox() { platform::TellUser(QString::fromUtf8("结果窗格的显示进程一再意外结束")); }
void RaisePageBox() {
    platform::AskPageDialog({nullptr,
                             platform::PageDialogRequest::Kind::Confirm,
                             "127.0.0.1",
                             QString::fromUtf8("确定离开吗？"),
                             {}});
}
void RaiseSaveDialog() {
    platform::AskWhereToSave({nullptr, QString::fromUtf8("另存为"), "/tmp/rates.pdf", {}});
}
void RaiseSignIn() { platform::AskToSignIn({nullptr, "127.0.0.1", "rates", false}); }
void RaisePrintDialog() { platform::AskToPrint({nullptr, nullptr}); }

const std::function<void()>& Raise(const QString& row) {
    static const std::map<QString, std::function<void()>> raise{
        {"error box", &RaiseErrorBox},       {"page's box", &RaisePageBox},
        {"save dialog", &RaiseSaveDialog},   {"sign-in dialog", &RaiseSignIn},
        {"print dialog", &RaisePrintDialog},
    };
    return raise.at(row);
}

}  // namespace

class UnexpectedBoxTest : public QObject {
    Q_OBJECT
private slots:
    void anUnexpectedBoxFailsItsTestAtOnce_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("error box") << QString::fromUtf8(
            "a message box that no test expected: \"结果窗格的显示进程一再意外结束.\"");
        QTest::newRow("page's box")
            << QString::fromUtf8("a page's box that no test expected: \"确定离开吗？\"");
        QTest::newRow("save dialog")
            << QString::fromUtf8("a save dialog that no test expected: \"另存为: /tmp/rates.pdf\"");
        QTest::newRow("sign-in dialog")
            << QString("a sign-in dialog that no test expected: \"127.0.0.1 rates\"");
        QTest::newRow("print dialog") << QString("a print dialog that no test expected: \"\"");
    }

    void anUnexpectedBoxFailsItsTestAtOnce() {
        QFETCH(QString, failure);
        const QString row = QTest::currentDataTag();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kActOut, row);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"raisesABox:" + row});
        QVERIFY(child.waitForFinished(Bound(60000)));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 1, qPrintable(output));
        QVERIFY2(output.contains("FAIL!  : UnexpectedBoxTest::raisesABox(" + row + ") " + failure),
                 qPrintable(output));
    }

    void aRenderProcessEndIsSaidWithItsCause() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kActOut, "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"endsARenderProcess"});
        QVERIFY(child.waitForFinished(Bound(120000)));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains("The render process of the page at \"about:blank\" ended: it was "
                                 "killed (exit code or signal 9)."),
                 qPrintable(output));
    }

    // Acted out in the child: a box raised while the test waits for a sign
    // that never comes.
    void raisesABox_data() {
        QTest::addColumn<int>("unused");
        for (const char* row :
             {"error box", "page's box", "save dialog", "sign-in dialog", "print dialog"})
            QTest::newRow(row) << 0;
    }

    void raisesABox() {
        if (qEnvironmentVariableIsEmpty(kActOut)) QSKIP("acted out in a child of this program");
        QTimer::singleShot(0, Raise(QTest::currentDataTag()));
        bool signCame = false;
        QTRY_VERIFY_WITH_TIMEOUT(signCame, kForever);
    }

    // Acted out in the child: a pane's render process ended as the
    // out-of-memory killer ends it.
    void endsARenderProcess() {
        if (qEnvironmentVariableIsEmpty(kActOut)) QSKIP("acted out in a child of this program");
        ErrorBoxes boxes;
        platform::MainPane pane(nullptr);
        QVERIFY(Load(pane, "about:blank"));
        QVERIFY(KillRenderProcess(pane));
    }
};

QUORVANE_QTEST_MAIN(UnexpectedBoxTest)
#include "UnexpectedBoxTest.moc"
