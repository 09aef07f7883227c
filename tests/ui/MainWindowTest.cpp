// The main window really created (offscreen), with recording browser panes.
#include "Startup.h"
#include "UiStyle.h"
#include "Unit1.h"
#include "Unit4.h"
#include "forex/CurrencyCatalogue.h"
#include "forex/Quotation.h"
#include "platform/browser/FindBar.h"
#include "platform/browser/MainPane.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/WaitWhile.h"
#include "support/AccessibilityEvents.h"
#include "support/ErrorBoxes.h"
#include "support/FakeRun.h"
#include "support/QtTestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFontInfo>
#include <QFrame>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

forex::Settings TestSettings() {
    forex::Settings s = forex::BuiltInSettings();
    s.MakerWebHost = "WWW.EXAMPLE.TEST";
    s.MakerContactNumber = "123456";
    return s;
}

// Shows the window in its converter view and waits until it is active.
bool OpenConverterView(Tformmain& w) {
    w.ShowCentred();
    w.SpeedButton3Click();
    return QTest::qWaitForWindowActive(&w);
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// How well the text drawn in the area of the widget reads: the colour most
// of the area has is its background, and the pixel that stands out most
// from it is the text's.
double Readability(QWidget* widget, const QRect& area) {
    const QImage image = widget->grab(area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > most) std::tie(background, most) = std::pair{i.key(), i.value()};
    double best = 1;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        best = std::max(best, ui::Contrast(QColor(i.key()), QColor(background)));
    return best;
}

// A dark scheme's colours, as qt6ct's darker palette has them.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(240, 240, 240));
    return dark;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    std::optional<ScopedCalculatorState> freshCalculator_;

private slots:
    void init() { freshCalculator_.emplace(); }
    void cleanup() { freshCalculator_.reset(); }

    void startState() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;

        QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
        QStringList catalogue;
        for (std::string_view e : forex::CurrencyCatalogue())
            catalogue << QString::fromUtf8(e.data(), qsizetype(e.size()));
        QCOMPARE(Items(w.ListBox1), catalogue);
        QCOMPARE(Items(w.ListBox2), catalogue);
        QCOMPARE(w.ListBox1->currentRow(), 58);
        QCOMPARE(w.ListBox2->currentRow(), 237);
        QCOMPARE(w.ListBox1->selectedItems().size(), 1);
        QCOMPARE(w.ListBox2->selectedItems().size(), 1);
        QCOMPARE(w.Edit1->text(), QString("100"));
        QCOMPARE(w.edt1->text(), QString::fromUtf8("中国"));
        QCOMPARE(w.edt2->text(), QString::fromUtf8("俄罗斯"));
        QVERIFY(w.Panel2->isHidden());
        QVERIFY(fake.run.CalculatorWindow()->isHidden());
        QCOMPARE(fake.panes.main->navigations, QStringList{"HTTP://WWW.EXAMPLE.TEST/AD.HTML"});
        QCOMPARE(fake.panes.result->navigations, QStringList{"about:blank"});
        QVERIFY(fake.panes.result->bodies.isEmpty());
    }

    void listsAreIndependentCopies() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ListBox2->item(0)->setText("changed");
        QCOMPARE(w.ListBox1->item(0)->text(), QString::fromUtf8("阿富汗，阿富汗尼 (AFN)"));
    }

    void caption() {
        FakeRun fake(TestSettings());
        QCOMPARE(fake.w.windowTitle(),
                 QString::fromUtf8("Valquora1.0(MirelkoQQ：123456)WWW.EXAMPLE.TEST"));
        QCOMPARE(fake.run.CalculatorWindow()->windowTitle(), QString::fromUtf8("简易计算器"));
    }

    // The texts are Simplified Chinese: they are set in a Simplified face
    // whatever the locale would pick for Chinese (the Traditional faces of
    // Hong Kong or Taiwan, the Japanese one), in both windows.
    void textsAreSetInASimplifiedFace() {
        FakeRun fake(TestSettings());
        TForm1& calculator = *fake.run.CalculatorWindow();
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 fake.w.Label1, fake.w.lbl1, fake.w.Button2, fake.w.GroupBox1, calculator.Edit1}) {
            QTextLayout layout(QString::fromUtf8("快速转换通道"), widget->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QString face = run.rawFont().familyName();
                QVERIFY2(!QRegularExpression(" (JP|KR|TC|HK)$").match(face).hasMatch(),
                         qPrintable(widget->objectName() + ": " + face));
            }
        }
    }

    // Every text on a fixed colour reads in a dark scheme as in a light one:
    // the fixed backgrounds have a fixed ink, the fixed captions a light face.
    void fixedColoursReadInDarkAndLightSchemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void fixedColoursReadInDarkAndLightSchemes() {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        if (dark) QApplication::setPalette(DarkPalette());
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        TForm1& calculator = *fake.run.CalculatorWindow();
        QLabel* waiting = nullptr;
        for (QLabel* label : w.pnlWait->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8("正在换算…")) waiting = label;
        QVERIFY(waiting);
        const auto inner = [](QWidget* widget) { return widget->rect().adjusted(6, 6, -6, -6); };
        QStyleOptionGroupBox box;
        box.initFrom(w.GroupBox1);
        box.text = w.GroupBox1->title();
        box.lineWidth = 1;
        box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // Above the first quick button, which its rectangle reaches into.
        const QRect caption =
            w.GroupBox1->style()
                ->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, w.GroupBox1)
                .intersected(QRect(0, 0, w.GroupBox1->width(), w.Button2->y()));
        struct Text {
            const char* what;
            QWidget* widget;
            QRect area;
            double least;  // the contrast it has on the light scheme's face
        };
        const Text texts[] = {
            {"the quick buttons' caption", w.GroupBox1, caption, 4.5},
            {"the wait's notice", waiting, waiting->rect(), 4.5},
            {"the calculator's display", calculator.Edit1, inner(calculator.Edit1), 4.5},
            {"the convert button's red", w.Button1, inner(w.Button1), 3.3},
            {"the calculator's red +", calculator.Button30, inner(calculator.Button30), 3.3},
            {"the calculator's green 3", calculator.Button3, inner(calculator.Button3), 4.5},
            {"the amount's white label", w.Label1, w.Label1->rect(), 4.5},
            {"the source's white label", w.lbl1, w.lbl1->rect(), 4.5},
            {"the target's white label", w.lbl2, w.lbl2->rect(), 4.5},
        };
        QStringList unreadable;
        for (const Text& t : texts) {
            const double contrast = Readability(t.widget, t.area);
            if (contrast < t.least)
                unreadable << QString("%1: %2:1").arg(t.what).arg(contrast, 0, 'f', 2);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("; ")));
    }

    // The date picker's calendar reads under both schemes: its day names
    // and month above, and its weekend days in red, on the grounds the
    // scheme gives them.
    void theCalendarReadsInDarkAndLightSchemes_data() {
        fixedColoursReadInDarkAndLightSchemes_data();
    }

    void theCalendarReadsInDarkAndLightSchemes() {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        if (dark) QApplication::setPalette(DarkPalette());
        FakeRun fake(TestSettings());
        QCalendarWidget* calendar = fake.w.DateTimePicker1->calendarWidget();
        calendar->setSelectedDate(QDate(2027, 1, 1));
        calendar->resize(calendar->sizeHint());
        calendar->ensurePolished();
        if (calendar->layout()) calendar->layout()->activate();
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QStringList unreadable;
        const auto check = [&](const QString& what, QWidget* widget, const QRect& area) {
            if (const double contrast = Readability(widget, area); contrast < 4.5)
                unreadable << QString("%1: %2:1").arg(what).arg(contrast, 0, 'f', 2);
        };
        // The header row, then a week inside the month (rows 2 to 4 hold no
        // selected day and no day of another month).
        for (int row : {0, 3})
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                const QModelIndex cell = days->model()->index(row, column);
                if (cell.data().toString().isEmpty()) continue;
                check(QString("row %1 column %2").arg(row).arg(column), days->viewport(),
                      days->visualRect(cell).adjusted(1, 1, -1, -1));
            }
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        check("the month above", calendar, QRect(month->mapTo(calendar, QPoint()), month->size()));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("; ")));
    }

    // The focus can be seen on every push button of the converter, the
    // default convert button's included: focused, it is drawn otherwise.
    void aFocusedButtonLooksFocused() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.SpeedButton3Click();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (QPushButton* button : {w.Button1, w.Button2}) {
            w.Edit1->setFocus();
            QTRY_VERIFY(w.Edit1->hasFocus());
            const QImage unfocused = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
            QVERIFY2(button->grab().toImage() != unfocused, qPrintable(button->objectName()));
        }
    }

    // Each control where the control table puts it, in its parent ("client"
    // is the window's client area); a row is named by its control.
    void controlsSitAsDesigned_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        const auto row = [](const char* control, const char* parent, QRect geometry) {
            QTest::newRow(control) << QString(parent) << geometry;
        };
        row("WebBrowser1", "client", {0, 48, 697, 489});
        row("Panel1", "client", {0, 0, 699, 48});
        row("SpeedButton1", "Panel1", {160, 8, 153, 25});
        row("SpeedButton2", "Panel1", {536, 8, 153, 25});
        row("SpeedButton3", "Panel1", {344, 8, 153, 25});
        row("DateTimePicker1", "Panel1", {8, 8, 145, 25});
        row("Panel2", "client", {0, 48, 699, 494});
        row("Label1", "Panel2", {504, 12, 170, 13});
        row("lbl1", "Panel2", {11, 12, 59, 13});
        row("lbl2", "Panel2", {242, 13, 60, 13});
        row("ListBox1", "Panel2", {8, 37, 225, 244});
        row("Button1", "Panel2", {480, 67, 210, 33});
        row("ListBox2", "Panel2", {240, 37, 225, 244});
        row("Edit1", "Panel2", {480, 36, 209, 21});
        row("WebBrowser2", "Panel2", {8, 288, 681, 201});
        row("GroupBox1", "Panel2", {480, 104, 209, 177});
        row("Button2", "GroupBox1", {24, 16, 153, 33});
        row("Button3", "GroupBox1", {24, 96, 153, 33});
        row("Button4", "GroupBox1", {24, 56, 153, 33});
        row("Button5", "GroupBox1", {24, 136, 153, 33});
        row("edt1", "Panel2", {74, 8, 160, 21});
        row("edt2", "Panel2", {305, 9, 160, 21});
    }

    void controlsSitAsDesigned() {
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        FakeRun fake(TestSettings());
        auto* control = fake.w.findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(control && control->parentWidget());
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), geometry);
    }

    void layoutAndStacking() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QCOMPARE(w.size(), QSize(699, 542));
        QCOMPARE(w.minimumSize(), w.maximumSize());  // not resizable
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(fake.panes.main, w.WebBrowser1->Widget());
        QCOMPARE(fake.panes.result, w.WebBrowser2->Widget());
        // A later sibling lies above an earlier one: Panel2 covers WebBrowser1.
        const QObjectList& top = w.Panel2->parentWidget()->children();
        QCOMPARE(fake.panes.main->parentWidget(), w.Panel2->parentWidget());
        QVERIFY(top.indexOf(w.Panel2) > top.indexOf(fake.panes.main));
        QCOMPARE(w.GroupBox1->palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(w.Button1->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QVERIFY(w.Button1->font().bold());
        QCOMPARE(w.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!w.Edit1->hasFrame());
        QCOMPARE(w.SpeedButton1->text(), QString::fromUtf8("查询当日外汇排价"));
        QCOMPARE(w.SpeedButton2->text(), QString::fromUtf8("计算器"));
        QCOMPARE(w.SpeedButton3->text(), QString::fromUtf8("卢布等世界货币互换"));
        QCOMPARE(w.SpeedButton1->focusPolicy(), Qt::NoFocus);
    }

    void tabOrderRunsAsDesigned_data() {
        QTest::addColumn<bool>("deferred");
        QTest::newRow("panes made at start") << false;
        QTest::newRow("panes made as the program makes them") << true;
    }

    // A screen reader hears of a row only where the keys are: typing in a
    // quick search field moves the list's current row, and no focus event
    // says the focus went there.
    void quickSearchAnnouncesNoRowTheKeysAreNotOn() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SpeedButton3Click();
        w.edt2->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w.edt2);
        AccessibilityEvents spoken;
        QVERIFY(AccessibilityEvents::Available());
        const int before = w.ListBox2->currentRow();
        QTest::keyClicks(w.edt2, "usd");
        QCoreApplication::sendPostedEvents();
        QVERIFY(w.ListBox2->currentRow() != before);  // the search moved the row
        QCOMPARE(QApplication::focusWidget(), w.edt2);
        for (const AccessibilityEvents::Event& e : spoken.events)
            QVERIFY2(!(e.type == QAccessible::Focus && e.object == w.ListBox2),
                     "a focus event for the list's row");
        // In the list itself a new row is announced as ever.
        w.ListBox2->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w.ListBox2);
        spoken.events.clear();
        QTest::keyClick(w.ListBox2, Qt::Key_Down);
        QVERIFY(std::any_of(spoken.events.cbegin(), spoken.events.cend(), [&](const auto& e) {
            return e.type == QAccessible::Focus && e.object == w.ListBox2;
        }));
    }

    // The window keeps its designed size where the screen has room for it;
    // on a screen with less (a 1366 x 768 laptop at 150 %, as CTest also
    // runs this), it fits the available area and its client area scrolls,
    // so that every control and the whole result pane can be reached.
    void theWholeWindowIsReachableOnAnyScreen() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SpeedButton3Click();
        const QRect area = w.screen()->availableGeometry();
        auto* scroller = w.findChild<QScrollArea*>();
        QVERIFY(scroller && scroller->widget());
        const QSize designed(699, 542);
        QCOMPARE(scroller->widget()->size(), designed);
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QString("%1x%2 in %3x%4")
                                                                  .arg(w.frameGeometry().width())
                                                                  .arg(w.frameGeometry().height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
        if (area.height() >= designed.height() + 40 && area.width() >= designed.width() + 10) {
            QCOMPARE(w.size(), designed);
            QVERIFY(!scroller->verticalScrollBar()->isVisible());
            return;
        }
        // Tab brings the result pane into view, the last of its lines too.
        w.Edit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY(w.WebBrowser2->Widget()->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == w.WebBrowser2->Widget());
        QWidget* result = w.WebBrowser2->Widget();
        const QRect shown = QRect(result->mapTo(scroller->viewport(), QPoint(0, 0)), result->size())
                                .intersected(scroller->viewport()->rect());
        QVERIFY2(shown.height() >= std::min(result->height(), scroller->viewport()->height()),
                 qPrintable(QString::number(shown.height())));
        // And the scroll bars reach the client area's far corner.
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
        const QPoint corner = scroller->widget()->mapTo(
            scroller->viewport(), QPoint(designed.width() - 1, designed.height() - 1));
        QVERIFY(scroller->viewport()->rect().contains(corner));
    }

    // Wherever the keys go, the control that has them is in view: at every
    // Tab stop, and in a part of a pane that takes the keys by a shortcut
    // (the find bar, at the main pane's foot). On a screen with room the
    // window does not scroll; on a small one (CTest also runs this at 150 %
    // on 1366 x 768) the client area follows the focus.
    void theFocusedControlIsInView() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        auto* finder = new QLineEdit(w.WebBrowser1->Widget());
        finder->setGeometry(0, w.WebBrowser1->Widget()->height() - 24, 300, 24);
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* scroller = w.findChild<QScrollArea*>();
        QVERIFY(scroller);
        const auto inView = [&](QWidget* focused) {
            const QRect own(focused->mapTo(scroller->viewport(), QPoint(0, 0)), focused->size());
            const QRect view = scroller->viewport()->rect();
            // A control taller or wider than the view shows as much as fits.
            const QRect shown = own & view;
            return shown.width() >= std::min(own.width(), view.width()) &&
                   shown.height() >= std::min(own.height(), view.height());
        };
        finder->setFocus(Qt::ShortcutFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(finder));
        QTRY_VERIFY(inView(finder));
        w.SpeedButton3Click();
        QStringList hidden;
        for (int press = 0; press < 16; ++press) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (!inView(focused)) hidden << focused->objectName();
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
    }

    // The windows' text is 8 point: 11 pixels at 96 pixels per inch, and as
    // much larger as the desktop's own where it sets its texts larger (120
    // per inch with whole-number scaling, as CTest also runs this), its
    // list rows with it.
    void theTextFollowsTheDesktopsTextSize() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        const qreal dpi = w.screen()->logicalDotsPerInchY();
        const int text = qRound(11 * dpi / 96);
        for (QWidget* control : {static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Button2),
                                 static_cast<QWidget*>(w.ListBox1),
                                 static_cast<QWidget*>(fake.run.CalculatorWindow())})
            QCOMPARE(QFontInfo(control->font()).pixelSize(), text);
        w.ShowCentred();
        w.SpeedButton3Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ListBox1->visualItemRect(w.ListBox1->item(0)).height(),
                 qRound(13.0 * text / 11));
    }

    void tabOrderRunsAsDesigned() {
        QFETCH(bool, deferred);
        FakePaneFactory panes;
        panes.deferResult = deferred;
        panes.deferMain = deferred;
        Startup run(TestSettings(), panes.Factory(), FakeHttpClient::Unused());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(panes.main);
        // The main pane first, while the converter panel is hidden.
        const QList<QWidget*> start = {panes.main, w.DateTimePicker1};
        start.front()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), start.back());

        w.SpeedButton3Click();
        const QList<QWidget*> expected = {w.ListBox1,   w.Button1, w.ListBox2, w.Edit1,
                                          panes.result, w.Button2, w.Button3,  w.Button4,
                                          w.Button5,    w.edt1,    w.edt2};
        expected.front()->setFocus();
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected[i]);
        }
    }

    void mainPaneIsMadeOnceTheWindowIsOnScreen() {
        FakePaneFactory panes;
        panes.deferMain = true;
        Startup run(TestSettings(), panes.Factory(), FakeHttpClient::Unused());
        Tformmain& w = *run.MainWindow();
        QWidget* place = w.WebBrowser1->Widget();
        struct Painting : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++count;
                return false;
            }
        } painting;
        place->installEventFilter(&painting);
        w.ShowCentred();
        QCOMPARE(panes.mainsMade, 0);
        // Asked before it exists, kept in order: the start page, then the
        // quotation page.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.WebBrowser1->Navigate("no address"));
        w.WebBrowser1->Navigate("http://bank.example/");
        QTRY_COMPARE(panes.mainsMade, 1);
        QVERIFY(painting.count > 0);  // its place was painted first
        QCOMPARE(panes.main->navigations,
                 (QStringList{"HTTP://WWW.EXAMPLE.TEST/AD.HTML", "http://bank.example/"}));
        QCOMPARE(panes.main->parentWidget(), place);
        QCOMPARE(panes.main->geometry(), QRect(0, 0, 697, 489));
        QVERIFY(panes.main->isVisible());
        // Made once, however often its place is painted; from now on it gets
        // what is asked at once.
        const int paintedBefore = painting.count;
        place->update();
        QTRY_VERIFY(painting.count > paintedBefore);
        QCOMPARE(panes.mainsMade, 1);
        w.WebBrowser1->Navigate("http://bank.example/2");
        QCOMPARE(panes.main->navigations.last(), QString("http://bank.example/2"));
    }

    void resultPaneIsMadeWhenTheConverterIsFirstShown() {
        FakePaneFactory panes;
        panes.deferResult = true;
        Startup run(TestSettings(), panes.Factory(), FakeHttpClient::Unused());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(panes.resultsMade, 0);  // nobody can see it yet
        QVERIFY(panes.main);
        // Asked before it exists: a bad address is refused at once, the
        // rest is kept in order, and only the last body counts.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.WebBrowser2->Navigate("no address"));
        w.WebBrowser2->SetBodyHtml("<p>first</p>");
        w.WebBrowser2->Navigate("about:blank#again");
        w.WebBrowser2->SetBodyHtml("<p>last</p>");

        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        QCOMPARE(panes.resultsMade, 1);
        QCOMPARE(panes.result->navigations, (QStringList{"about:blank", "about:blank#again"}));
        QCOMPARE(panes.result->bodies, QStringList{"<p>last</p>"});
        QCOMPARE(panes.result->parentWidget(), w.WebBrowser2->Widget());
        QCOMPARE(panes.result->geometry(), QRect(0, 0, 681, 201));
        QVERIFY(panes.result->isVisible());
        // From now on the pane gets what is asked, and is made only once.
        w.WebBrowser2->SetBodyHtml("<p>now</p>");
        QCOMPARE(panes.result->bodies.last(), QString("<p>now</p>"));
        w.SpeedButton1Click();
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        QCOMPARE(panes.resultsMade, 1);
    }

    void converterButtonShowsThePanelAndChangesNothingElse() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Panel2->isVisible());
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
            QVERIFY(w.Panel2->isVisible());
            QCOMPARE(w.ListBox1->currentRow(), 58);
            QCOMPARE(w.ListBox2->currentRow(), 237);
            QCOMPARE(w.Edit1->text(), QString("100"));
            QCOMPARE(fake.panes.main->navigations.size(), 1);
            QCOMPARE(fake.panes.result->navigations.size(), 1);
        }
        // The toolbar stays visible above the panel.
        QVERIFY(w.Panel1->isVisible());
    }

    // The main pane under the converter panel cannot be seen: Tab never
    // lands in it, and the focus it had goes on to the panel; back in the
    // browser view it takes the focus again.
    void theCoveredMainPaneTakesNoFocus() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* pane = w.WebBrowser1->Widget();
        pane->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), pane);
        QTest::keyClick(w.windowHandle(), Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(w.Panel2->isVisible());
        QVERIFY(QApplication::focusWidget() != pane);
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != pane, qPrintable(QString::number(press)));
        }
        QTest::keyClick(w.windowHandle(), Qt::Key_1, Qt::ControlModifier);
        QTRY_VERIFY(w.Panel2->isHidden());
        pane->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), pane);
    }

    void quotationButtonLoadsThePageAndReturnsToTheBrowserView() {
        forex::Settings settings = TestSettings();
        settings.QuotationHost = "bank.example";
        FakeRun fake(settings);
        Tformmain& w = fake.w;
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.DateTimePicker1->setDate(QDate(2010, 10, 1));
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        w.ListBox1->setCurrentRow(7);
        w.Edit1->setText("250");

        const QString address =
            "http://bank.example/search/whpj/"
            "search.jsp?erectDate=2010-10-1&nothing=2010-10-1&pjname=0";
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QCOMPARE(fake.panes.main->navigations.last(), address);
        QVERIFY(w.Panel2->isHidden());
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);  // in the browser view: loads again
        QCOMPARE(fake.panes.main->navigations.mid(1), QStringList({address, address}));

        // The converter panel comes back as it was left.
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        QCOMPARE(w.ListBox1->currentRow(), 7);
        QCOMPARE(w.Edit1->text(), QString("250"));
    }

    // Without a mouse: the toolbar's keys open the converter, the calculator
    // and the quotation page, each button's tip and key binding name its key;
    // Enter in the date picker opens that date's page, F4 and Alt+Down its
    // calendar (Alt+Down leaves the date as it is).
    void theToolbarWorksFromTheKeyboard() {
        forex::Settings settings = TestSettings();
        settings.QuotationHost = "bank.example";
        FakeRun fake(settings);
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWindow* window = w.windowHandle();
        for (const auto& [button, key] :
             {std::pair{w.SpeedButton1, "Ctrl+1"}, std::pair{w.SpeedButton3, "Ctrl+2"},
              std::pair{w.SpeedButton2, "Ctrl+3"}}) {
            QVERIFY(button->toolTip().contains(key));
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
            QVERIFY(spoken && spoken->actionInterface());
            QCOMPARE(spoken->actionInterface()->keyBindingsForAction(
                         QAccessibleActionInterface::pressAction()),
                     QStringList{key});
        }
        QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(w.Panel2->isVisible());
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QTRY_VERIFY(fake.run.CalculatorWindow()->isVisible());
        w.DateTimePicker1->setDate(QDate(2010, 10, 1));
        const QString address =
            "http://bank.example/search/whpj/"
            "search.jsp?erectDate=2010-10-1&nothing=2010-10-1&pjname=0";
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(fake.panes.main->navigations.last(), address);
        QVERIFY(w.Panel2->isHidden());

        w.DateTimePicker1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DateTimePicker1));
        const qsizetype before = fake.panes.main->navigations.size();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(fake.panes.main->navigations.size(), before + 1);
        QCOMPARE(fake.panes.main->navigations.last(), address);
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
            QTest::keyClick(window, key, modifiers);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QApplication::activePopupWidget()->close();
            QCOMPARE(w.DateTimePicker1->date(), QDate(2010, 10, 1));
        }
    }

    void refusedQuotationNavigationKeepsTheConverterView() {
        QStringList shown;
        platform::ScopedMessageBoxPresenter capture(
            [&](const platform::MessageBoxRequest& r) { shown << r.text; });
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        fake.panes.main->refuseNavigation = true;
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QCOMPARE(shown, QStringList{"navigation refused."});
        QVERIFY(w.Panel2->isVisible());
    }

    void typingInAQuickSearchFieldSelectsTheFirstMatch() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(OpenConverterView(w));

        // Every keystroke searches: "r" alone already finds an entry.
        w.edt2->clear();
        QCOMPARE(w.ListBox2->currentRow(), 237);  // emptying the field selects nothing new
        QTest::keyClicks(w.edt2, "r");
        const int afterR = w.ListBox2->currentRow();
        QVERIFY(afterR != 237);
        QTest::keyClicks(w.edt2, "ub");
        QCOMPARE(w.ListBox2->currentRow(), 237);
        QVERIFY(w.ListBox2->visualItemRect(w.ListBox2->currentItem())
                    .intersects(w.ListBox2->viewport()->rect()));

        w.edt1->selectAll();
        QTest::keyClicks(w.edt1, "usd");
        QCOMPARE(w.ListBox1->currentRow(), 3);
        QTest::keyClicks(w.edt1, "zz");  // no entry holds "usdzz": selection stays
        QCOMPARE(w.ListBox1->currentRow(), 3);
        w.edt1->setText(QString::fromUtf8("俄罗斯"));
        QCOMPARE(w.ListBox1->currentRow(), 24);
        QCOMPARE(w.ListBox2->currentRow(), 237);  // each field searches its own list
    }

    // A click into a list while pinyin is being composed: the input method
    // commits the text as the field loses the focus, and the list stays where
    // the click puts it. Committed while the field keeps the focus (a
    // candidate chosen, a space), the text searches as typing does.
    void anInputMethodsCommitOnFocusLossLeavesTheClickToDecide() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(OpenConverterView(w));
        w.edt1->setFocus();
        QVERIFY(w.edt1->hasFocus());
        w.edt1->clear();
        QInputMethodEvent composing("lu", {});
        QApplication::sendEvent(w.edt1, &composing);

        // What the input method does as the focus leaves the field.
        struct CommitOnFocusLoss : QObject {
            bool eventFilter(QObject* field, QEvent* event) override {
                if (event->type() == QEvent::FocusAboutToChange && !done) {
                    done = true;
                    QInputMethodEvent commit;
                    commit.setCommitString("lu");
                    QApplication::sendEvent(field, &commit);
                }
                return false;
            }
            bool done = false;
        } inputMethod;
        w.edt1->installEventFilter(&inputMethod);
        QListWidget* list = w.ListBox1;
        const QPoint third =
            list->visualRect(list->indexAt({4, 4}).siblingAtRow(list->indexAt({4, 4}).row() + 2))
                .center();
        const int clicked = list->indexAt(third).row();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
        QVERIFY(inputMethod.done);
        QCOMPARE(w.edt1->text(), QString("lu"));
        QCoreApplication::sendPostedEvents();  // where a search after the commit would run
        QCOMPARE(list->currentRow(), clicked);

        w.edt1->setFocus();
        w.edt1->clear();
        QInputMethodEvent candidate;
        candidate.setCommitString("usd");
        QApplication::sendEvent(w.edt1, &candidate);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list->currentRow(), 3);
    }

    // What the window decides for the main pane's tools: the quotation
    // page's PDF is named for its date; the tools do not act while the keys
    // belong to the calculator inside the window.
    void theWindowSetsTheRulesOfThePagesTools() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(fake.panes.main->toolRules);
        const platform::ToolRules& rules = *fake.panes.main->toolRules;
        const QUrl quotation(QString::fromStdString(
            forex::BuildQuotationAddress(TestSettings().QuotationHost, 2026, 1, 5)));
        QCOMPARE(rules.pdfName(quotation),
                 std::optional<QString>(QString::fromUtf8("外汇牌价 2026-01-05.pdf")));
        QCOMPARE(rules.pdfName(QUrl("http://www.example.test/rates.html")), std::nullopt);

        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.DateTimePicker1->setFocus();
        QVERIFY(rules.mayAct());
        w.SpeedButton2Click();
        fake.run.CalculatorWindow()->Edit1->setFocus();
        QVERIFY(fake.run.CalculatorWindow()->Edit1->hasFocus());
        QVERIFY(!rules.mayAct());
    }

    // The same rule as the keyboard meets it: Ctrl+F opens the main pane's
    // find bar, but not while the keys belong to the calculator.
    void thePagesToolsLeaveTheCalculatorsKeysAlone() {
        FakePaneFactory fakes;
        platform::MainPane* main = nullptr;
        platform::PaneMakers panes = fakes.Factory();
        panes.main = [&](QWidget* parent) -> platform::MainBrowserPane* {
            return main = new platform::MainPane(parent);
        };
        Startup run(TestSettings(), panes, FakeHttpClient::Unused());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SpeedButton2Click();
        QLineEdit* calculatorKeys = run.CalculatorWindow()->Edit1;
        calculatorKeys->setFocus();
        QVERIFY(calculatorKeys->hasFocus());
        QTest::keyClick(calculatorKeys, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!main->Finder()->isVisible());

        w.DateTimePicker1->setFocus();
        QTest::keyClick(w.DateTimePicker1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(main->Finder()->isVisible());
    }

    void errorInFormCreateSkipsTheRemainingStepsAndTheWindowStillOpens() {
        QStringList shown;
        platform::ScopedMessageBoxPresenter capture(
            [&](const platform::MessageBoxRequest& r) { shown << r.title + ": " + r.text; });
        FakePaneFactory panes;
        panes.refuseMainNavigation = true;
        Startup run(TestSettings(), panes.Factory(), FakeHttpClient::Unused());
        Tformmain& w = *run.MainWindow();
        QCOMPARE(shown, QStringList{"Quorvane: navigation refused."});
        // Steps 1 and 2 ran; 4 to 6 did not.
        QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(w.ListBox2->count(), 319);
        QVERIFY(panes.result->navigations.isEmpty());
        QCOMPARE(w.ListBox1->currentRow(), -1);
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    // A screen reader walks both windows: every control a user can reach by
    // the keyboard, and every button and list, has a name of its own, in
    // Chinese where it has no caption, and the role its kind has.
    void everyReachableControlHasANameAndRole_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const auto row = [](const char* control, const char* name, QAccessible::Role role) {
            QTest::newRow(control) << control << QString::fromUtf8(name) << int(role);
        };
        row("WebBrowser1", "网页", QAccessible::Client);
        row("DateTimePicker1", "查询日期", QAccessible::SpinBox);
        row("SpeedButton1", "查询当日外汇排价", QAccessible::Button);
        row("SpeedButton2", "计算器", QAccessible::Button);
        row("SpeedButton3", "卢布等世界货币互换", QAccessible::Button);
        row("ListBox1", "源货币", QAccessible::List);
        row("ListBox2", "目标货币", QAccessible::List);
        row("Edit1", "金额", QAccessible::EditableText);
        row("edt1", "快速定位源货币", QAccessible::EditableText);
        row("edt2", "快速定位目标货币", QAccessible::EditableText);
        row("lbl1", "快速定位源货币", QAccessible::StaticText);
        row("lbl2", "快速定位目标货币", QAccessible::StaticText);
        // Panes, not the frame role a screen reader takes for a window.
        row("Panel1", "", QAccessible::Pane);
        row("Panel2", "货币换算", QAccessible::Pane);  // heard as the keys come into it
        row("WebBrowser2", "换算结果", QAccessible::Client);
        row("pnlWait", "换算进度", QAccessible::Notification);  // spoken as it shows
        row("Button1", "选好币种点这里开始转换", QAccessible::Button);
        row("Button2", "人民币->卢布", QAccessible::Button);
        row("Button5", "美元->人民币", QAccessible::Button);
        row("Form1/Edit1", "计算结果", QAccessible::EditableText);
        row("Form1/Button15", "=", QAccessible::Button);
    }

    void everyReachableControlHasANameAndRole() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        FakeRun fake(TestSettings());
        fake.w.ShowCentred();
        fake.w.SpeedButton3Click();
        TForm1* calculator = fake.run.CalculatorWindow();
        QWidget* widget = control == "Form1/Edit1"      ? calculator->Edit1
                          : control == "Form1/Button15" ? calculator->Button15
                                                        : fake.w.findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), name);
        QCOMPARE(int(spoken->role()), role);
    }

    void aScreenReaderFindsNoUnnamedControl() {
        FakeRun fake(TestSettings());
        for (QWidget* window :
             {static_cast<QWidget*>(&fake.w), static_cast<QWidget*>(fake.run.CalculatorWindow())}) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const bool reachable = (widget->focusPolicy() & Qt::TabFocus) ||
                                       qobject_cast<QAbstractButton*>(widget) ||
                                       qobject_cast<QListWidget*>(widget);
                // A part its own parent keeps hidden (the calendar's corner
                // button) is reached by no one.
                if (!reachable || widget->focusProxy() || widget->isHidden()) continue;
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(spoken);
                QVERIFY2(!spoken->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(widget->metaObject()->className() + QString(" ") +
                                    widget->objectName()));
            }
        }
    }

    // Enter in the amount field converts, as the convert button does; Enter
    // in a quick-search field does not.
    void enterInTheAmountFieldConverts() {
        auto log = std::make_shared<FakeHttpClient::Log>();
        log->bodies = {"!no reply here"};
        ErrorBoxes boxes;
        FakeRun fake(TestSettings(), FakeHttpClient::Make(log));
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.SpeedButton3Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(w.edt1, Qt::Key_Return);
        QTest::keyClick(w.edt2, Qt::Key_Enter);
        QVERIFY(log->addresses.empty());
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(log->addresses.size(), std::size_t(1));
        QCOMPARE(boxes.shown, QStringList{"no reply here."});
        QVERIFY(w.Button1->isDefault());
    }

    // Enter, from the keyboard, presses the focused button: each quick button
    // converts its pair, and the convert button stays the panel's default.
    void enterPressesTheFocusedButton() {
        auto log = std::make_shared<FakeHttpClient::Log>();
        log->bodies = {"!no reply here"};
        ErrorBoxes boxes;
        FakeRun fake(TestSettings(), FakeHttpClient::Make(log));
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.SpeedButton3Click();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        std::size_t asked = 0;
        for (QPushButton* button : {w.Button1, w.Button2, w.Button3, w.Button4, w.Button5}) {
            button->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button));
            QTest::keyClick(w.windowHandle(), Qt::Key_Return);
            QVERIFY2(log->addresses.size() == ++asked, qPrintable(button->objectName()));
        }
        QVERIFY(w.Button1->isDefault());
    }

    void closingTheMainWindowDestroysEachWindowOnce_data() {
        QTest::addColumn<bool>("calculatorShowing");
        QTest::newRow("calculator hidden") << false;
        QTest::newRow("calculator shown inside") << true;
    }

    void closingTheMainWindowDestroysEachWindowOnce() {
        QFETCH(bool, calculatorShowing);
        int mainDestroyed = 0;
        int calculatorDestroyed = 0;
        {
            FakeRun fake(TestSettings());
            Tformmain* w = &fake.w;
            TForm1* calc = fake.run.CalculatorWindow();
            connect(w, &QObject::destroyed, [&] { ++mainDestroyed; });
            connect(calc, &QObject::destroyed, [&] { ++calculatorDestroyed; });
            w->ShowCentred();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            if (calculatorShowing) QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
            QCOMPARE(calc->isVisible(), calculatorShowing);
            QVERIFY(w->close());
            QCOMPARE(mainDestroyed + calculatorDestroyed, 0);
        }
        QCOMPARE(mainDestroyed, 1);
        QCOMPARE(calculatorDestroyed, 1);
    }
};

QUORVANE_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
