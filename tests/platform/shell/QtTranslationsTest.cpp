// Qt's own translations: the real error box's button in the user's language.
#include "platform/shell/ErrorBox.h"
#include "platform/shell/QtTranslations.h"
#include "support/Bounds.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace {

// Shows the application's real error box as the program does, and reads its
// button's text once it is up; then presses the button.
QString ErrorBoxButtonText() {
    const platform::ScopedMessageBoxPresenter real{
        [](const platform::MessageBoxRequest& r) { return platform::PresentForReal(r); }};
    QString text = "<no box>";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible()) continue;
            poll.stop();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            text = ok ? ok->text().remove('&') : "<no OK button>";
            if (ok) ok->click();
            return;
        }
    });
    poll.start(20);
    QTimer::singleShot(Bound(10000), &poll, &QTimer::stop);  // a box that never shows ends the wait
    platform::ShowApplicationError("Socket Error # 111\nConnection refused.");
    return text;
}

}  // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void errorBoxButtonFollowsTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("button");
        QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China)
                                 << QString::fromUtf8("确定");
        // Qt has no catalogue of their own: they fall back by script.
        QTest::newRow("Hong Kong") << QLocale("zh_HK") << QString::fromUtf8("確定");
        QTest::newRow("Macao") << QLocale("zh_MO") << QString::fromUtf8("確定");
        QTest::newRow("Singapore") << QLocale("zh_SG") << QString::fromUtf8("确定");
        QTest::newRow("Taiwan") << QLocale("zh_TW") << QString::fromUtf8("確定");
        // After the Chinese row: the texts are English again once its
        // translations are gone.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "OK";
    }

    void errorBoxButtonFollowsTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, button);
        const platform::QtTranslations translations(locale);
        QCOMPARE(ErrorBoxButtonText(), button);
    }
};

QUORVANE_QTEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
