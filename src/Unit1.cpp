#include "Unit1.h"

#include "UiStyle.h"
#include "Unit4.h"
#include "forex/Conversion.h"
#include "forex/CurrencyCatalogue.h"
#include "forex/HttpClient.h"
#include "forex/QuickSearch.h"
#include "forex/Quotation.h"
#include "platform/browser/PageText.h"
#include "platform/controls/ChildFrame.h"
#include "platform/controls/CommitDelay.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ScreenFit.h"
#include "platform/controls/TabChain.h"
#include "platform/shell/Announcement.h"
#include "platform/shell/Guard.h"
#include "platform/shell/WaitWhile.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int kClientWidth = 699;
constexpr int kClientHeight = 542;
// A list row is 13 pixels high for the 11-pixel text, and grows with it.
int ListItemHeight() { return qRound(13.0 * QFontInfo(ui::WindowFont()).pixelSize() / 11.0); }

// The desktop's application-workspace grey, dark enough that the panel's
// white labels read on it (4.5:1), in light and dark schemes alike.
const QColor kAppWorkspace(0x76, 0x76, 0x76);

void FillBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, ui::kInk);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The calendar's weekend days (red), its day names and the month above read
// under the scheme the desktop sets: its colours come from the palette, and
// a dark scheme's can lie close to them. Its parts that have no text of
// their own are named.
void MakeReadable(QCalendarWidget* calendar) {
    for (const auto& [part, name] : {std::pair{"qt_calendar_calendarview", "日历"},
                                     std::pair{"qt_calendar_prevmonth", "上个月"},
                                     std::pair{"qt_calendar_nextmonth", "下个月"}})
        if (auto* w = calendar->findChild<QWidget*>(QString::fromLatin1(part)))
            w->setAccessibleName(QString::fromUtf8(name));
    const QPalette palette = calendar->palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor headerGround = palette.color(QPalette::AlternateBase);
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(ui::Readable(Qt::red, {base, headerGround}));
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        calendar->setWeekdayTextFormat(day, weekend);
    QTextCharFormat header = calendar->headerTextFormat();
    header.setForeground(ui::Readable(palette.color(QPalette::Text), {headerGround}));
    calendar->setHeaderTextFormat(header);
    // The month and year above the days, on the selection colour.
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette barPalette = palette;
        const QColor ink = ui::Readable(palette.color(QPalette::HighlightedText),
                                        {palette.color(QPalette::Highlight)});
        barPalette.setColor(QPalette::HighlightedText, ink);
        barPalette.setColor(QPalette::ButtonText, ink);
        for (QWidget* part : bar->findChildren<QToolButton*>()) part->setPalette(barPalette);
    }
}

// Selects the first entry of the list (the catalogue, in its order) that
// holds the typed text; when none does, the selection stays as it was.
void SelectFirstHolding(QListWidget* list, const QString& typed) {
    if (const auto found = forex::FindEntry(forex::CurrencyCatalogue(), typed.toStdString()))
        platform::SelectEntry(list, static_cast<int>(*found));
}

}  // namespace

Tformmain::Tformmain(forex::Settings settings, const platform::PaneMakers& makePane,
                     std::unique_ptr<forex::HttpClient> http, QWidget* parent)
    : QWidget(parent, ui::kFixedWindowFlags),
      IdHTTP1(std::move(http)),
      settings_(std::move(settings)) {
    setObjectName("formmain");
    setWindowTitle(CaptionFor(settings_));
    // The controls keep their designed places in a client area of the
    // designed size; where the screen has less room (a laptop at 150 %), the
    // window takes what there is and the client area scrolls.
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    client_ = new QWidget;
    client_->setObjectName("client");
    client_->setFixedSize(kClientWidth, kClientHeight);
    scroller_->setWidget(client_);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller_);
    FitTo(QGuiApplication::primaryScreen());
    setFont(ui::WindowFont());
    CreateControls(makePane);
    NameControls();
    SetTabOrder();
    WireHandlers();
    // Where the client area scrolls, the control that takes the keys comes
    // into view, however it got them (Tab, a shortcut, a click at its edge).
    // As the view changes its size (the window system's frame known once
    // shown), it keeps that control in view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && client_->isAncestorOf(now)) platform::KeepInView(scroller_, now);
    });
    scroller_->viewport()->installEventFilter(this);
    platform::Guard([this] { FormCreate(); });
}

Tformmain::~Tformmain() {
    platform::Guard([this] { FormDestroy(); });
}

QString Tformmain::CaptionFor(const forex::Settings& settings) {
    return QStringLiteral("Valquora1.0(MirelkoQQ：") +
           QString::fromStdString(settings.MakerContactNumber) + ")" +
           QString::fromStdString(settings.MakerWebHost);
}

void Tformmain::CreateControls(const platform::PaneMakers& makePane) {
    // Creation order matters: Panel2 comes after WebBrowser1 and so lies
    // above it, hiding it completely when shown.
    WebBrowser1 = makePane.main(client_);
    WebBrowser1->Widget()->setGeometry(0, 48, 697, 489);

    Panel1 = platform::MakePanel(client_, {0, 0, 699, 48});
    SpeedButton1 = platform::MakeSpeedButton(Panel1, "查询当日外汇排价", {160, 8, 153, 25});
    SpeedButton2 = platform::MakeSpeedButton(Panel1, "计算器", {536, 8, 153, 25});
    SpeedButton3 = platform::MakeSpeedButton(Panel1, "卢布等世界货币互换", {344, 8, 153, 25});
    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    DateTimePicker1->setGeometry(8, 8, 145, 25);
    MakeReadable(DateTimePicker1->calendarWidget());

    Panel2 = platform::MakePanel(client_, {0, 48, 699, 494});
    FillBackground(Panel2, kAppWorkspace);
    Panel2->hide();
    Label1 = platform::MakeWhiteLabel(Panel2, "请在下面文本框输入金额：", {504, 12, 170, 13});
    lbl1 = platform::MakeWhiteLabel(Panel2, "快速定位", {11, 12, 59, 13});
    lbl2 = platform::MakeWhiteLabel(Panel2, "快速定位", {242, 13, 60, 13});

    ListBox1 = platform::MakeListBox(Panel2, {8, 37, 225, 244});
    const int rowHeight = ListItemHeight();
    for (std::string_view entry : forex::CurrencyCatalogue()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(entry.data(), qsizetype(entry.size())));
        item->setSizeHint({0, rowHeight});
        ListBox1->addItem(item);
    }

    Button1 = platform::MakeButton(Panel2, "选好币种点这里开始转换", {480, 67, 210, 33});
    {
        ui::SetCaptionColour(Button1, Qt::red);
        QFont bold = Button1->font();
        bold.setBold(true);
        Button1->setFont(bold);
    }
    Button1->setDefault(true);  // the converter panel's default: Enter in the amount field

    ListBox2 = platform::MakeListBox(Panel2, {240, 37, 225, 244});
    Edit1 = platform::MakeBorderlessEdit(Panel2, "100", {480, 36, 209, 21});

    WebBrowser2 = makePane.result(Panel2);
    WebBrowser2->Widget()->setGeometry(8, 288, 681, 201);

    GroupBox1 = new QGroupBox(QStringLiteral("快速转换通道"), Panel2);
    GroupBox1->setGeometry(480, 104, 209, 177);
    FillBackground(GroupBox1, ui::kMoneyGreen);
    // Stacked top to bottom as 2, 4, 3, 5.
    Button2 = platform::MakeButton(GroupBox1, "人民币->卢布", {24, 16, 153, 33});
    Button3 = platform::MakeButton(GroupBox1, "人民币->美元", {24, 96, 153, 33});
    Button4 = platform::MakeButton(GroupBox1, "卢布->人民币", {24, 56, 153, 33});
    Button5 = platform::MakeButton(GroupBox1, "美元->人民币", {24, 136, 153, 33});
    // Enter presses the focused quick button, as Space does; the convert
    // button takes Enter as the panel's default.
    for (QPushButton* quick : {Button2, Button3, Button4, Button5}) quick->setAutoDefault(true);

    edt1 = platform::MakeBorderlessEdit(Panel2, "中国", {74, 8, 160, 21});
    edt2 = platform::MakeBorderlessEdit(Panel2, "俄罗斯", {305, 9, 160, 21});

    // Along the top of the result pane, where the result will show; the
    // buttons the user may click again stay in view.
    pnlWait = new platform::WaitNotice(Panel2, QStringLiteral("正在换算…"),
                                       QStringLiteral("按 Esc 键或点“停止”可以停止换算"),
                                       QStringLiteral("停止换算"));
    pnlWait->setGeometry(8, 288, 681, 30);
    FillBackground(pnlWait, ui::kMoneyGreen);
    resultSaid_ = new platform::Announcement(Panel2);
    toolSaid_ = new platform::Announcement(client_);
}

void Tformmain::NameControls() {
    // Each control's designer name, for tools that find controls by name,
    // and what a screen reader says for one that has no caption of its own
    // (buttons are named by their captions). The two quick-search labels
    // read alike, so they are named apart, and their fields with them: a
    // screen reader names a field by its label.
    struct Names {
        QWidget* control;
        const char* design;
        const char* spoken;  // or null
    };
    const Names names[] = {
        {WebBrowser1->Widget(), "WebBrowser1", "网页"},
        {Panel1, "Panel1", nullptr},
        {SpeedButton1, "SpeedButton1", nullptr},
        {SpeedButton2, "SpeedButton2", nullptr},
        {SpeedButton3, "SpeedButton3", nullptr},
        {DateTimePicker1, "DateTimePicker1", "查询日期"},
        {Panel2, "Panel2", "货币换算"},
        {Label1, "Label1", nullptr},
        {lbl1, "lbl1", "快速定位源货币"},
        {lbl2, "lbl2", "快速定位目标货币"},
        {ListBox1, "ListBox1", "源货币"},
        {Button1, "Button1", nullptr},
        {ListBox2, "ListBox2", "目标货币"},
        {Edit1, "Edit1", "金额"},
        {WebBrowser2->Widget(), "WebBrowser2", "换算结果"},
        {GroupBox1, "GroupBox1", nullptr},
        {Button2, "Button2", nullptr},
        {Button3, "Button3", nullptr},
        {Button4, "Button4", nullptr},
        {Button5, "Button5", nullptr},
        {edt1, "edt1", "快速定位源货币"},
        {edt2, "edt2", "快速定位目标货币"},
        {pnlWait, "pnlWait", "换算进度"},
    };
    for (const Names& n : names) {
        n.control->setObjectName(QString::fromLatin1(n.design));
        if (n.spoken) n.control->setAccessibleName(QString::fromUtf8(n.spoken));
    }
    Label1->setBuddy(Edit1);
    lbl1->setBuddy(edt1);
    lbl2->setBuddy(edt2);
}

void Tformmain::SetTabOrder() {
    const QList<QWidget*> order = {
        WebBrowser1->Widget(),
        DateTimePicker1,
        ListBox1,
        Button1,
        ListBox2,
        Edit1,
        WebBrowser2->Widget(),
        Button2,
        Button3,
        Button4,
        Button5,
        edt1,
        edt2,
    };
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    tabOrder_ = order;
}

bool Tformmain::focusNextPrevChild(bool next) {
    // The browser panes take the keys in widgets their engine makes as pages
    // come, which Qt's chain would put at the window's end: Tab runs through
    // the controls in the order set above, then the calculator while it
    // shows in here, and within one control (a pane and its find bar) as
    // Qt's chain runs.
    QList<QWidget*> order = tabOrder_;
    if (calculatorFrame_) order << calculatorFrame_;
    const std::optional<bool> moved = platform::TabAlong(
        order, next, [this](const QWidget* place) { return UnderCalculator(place); });
    return moved ? *moved : QWidget::focusNextPrevChild(next);
}

bool Tformmain::UnderCalculator(const QWidget* place) const {
    if (!calculatorFrame_ || calculatorFrame_->isHidden() || place == calculatorFrame_)
        return false;
    return platform::MostlyCovered(place, calculatorFrame_);
}

void Tformmain::WireHandlers() {
    using platform::ConnectGuarded;
    ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, &Tformmain::SpeedButton1Click);
    ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, &Tformmain::SpeedButton2Click);
    ConnectGuarded(SpeedButton3, &QToolButton::clicked, this, &Tformmain::SpeedButton3Click);
    // The toolbar's buttons take no focus: their keys reach them from
    // anywhere in the window, shown in each button's tip and told to a
    // screen reader as its key binding.
    for (const auto& [button, key] :
         {std::pair{SpeedButton1, Qt::Key_1}, std::pair{SpeedButton3, Qt::Key_2},
          std::pair{SpeedButton2, Qt::Key_3}}) {
        const QKeySequence keys(Qt::CTRL | key);
        button->setShortcut(keys);
        button->setToolTip(button->text() + QStringLiteral(" (") +
                           keys.toString(QKeySequence::NativeText) + QStringLiteral(")"));
    }
    // Enter in the date picker opens that date's page; F4 and Alt+Down open
    // its calendar, as in a drop-down list.
    DateTimePicker1->installEventFilter(this);
    // Every change of the text, each keystroke included, searches again.
    ConnectGuarded(edt1, &QLineEdit::textChanged, this, &Tformmain::edt1Change);
    ConnectGuarded(edt2, &QLineEdit::textChanged, this, &Tformmain::edt2Change);
    // Text an input method commits searches once the commit is over.
    typed_ = new platform::CommitDelay(this);
    typed_->Watch(edt1);
    typed_->Watch(edt2);
    ConnectGuarded(Button1, &QPushButton::clicked, this, &Tformmain::Button1Click);
    ConnectGuarded(Button2, &QPushButton::clicked, this, &Tformmain::Button2Click);
    ConnectGuarded(Button3, &QPushButton::clicked, this, &Tformmain::Button3Click);
    ConnectGuarded(Button4, &QPushButton::clicked, this, &Tformmain::Button4Click);
    ConnectGuarded(Button5, &QPushButton::clicked, this, &Tformmain::Button5Click);
    // Enter in the amount field converts, as the convert button does.
    connect(Edit1, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    // Once the quotation page the user asked for has come, a screen reader
    // hears its title.
    WebBrowser1->SetShownTold([this](const QString& title) {
        if (!std::exchange(quotationAwaited_, false)) return;
        toolSaid_->Say(QStringLiteral("已打开：") + title);
    });
    // The quotation page's PDF is named for its date.
    WebBrowser1->SetToolRules(
        {[this] { return PageToolsMayAct(); },
         [](const QUrl& page) -> std::optional<QString> {
             const auto picked = forex::QuotationDateOf(page.toString().toStdString());
             if (!picked) return std::nullopt;
             const QDate date(int(picked->year), int(picked->month), int(picked->day));
             if (!date.isValid()) return std::nullopt;
             return QStringLiteral("外汇牌价 %1.pdf").arg(date.toString(Qt::ISODate));
         }});
}

bool Tformmain::PageToolsMayAct() const {
    const QWidget* focused = QApplication::focusWidget();
    return !(calculatorFrame_ && focused && calculatorFrame_->isAncestorOf(focused));
}

void Tformmain::AttachCalculator(TForm1* form) { Form1 = form; }

QMdiSubWindow* Tformmain::CalculatorFrame() const { return calculatorFrame_; }

void Tformmain::FitTo(const QScreen* screen) {
    setFixedSize(
        platform::FittedSize(this, screen, {kClientWidth, kClientHeight},
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller_)));
}

void Tformmain::ShowCentred() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        FitTo(screen);
        move(platform::CentredPlace(this, screen));
    }
    show();
}

void Tformmain::FormCreate() {
    DateTimePicker1->setDate(QDate::currentDate());

    ListBox2->clear();
    for (int i = 0; i < ListBox1->count(); ++i) ListBox2->addItem(ListBox1->item(i)->clone());

    WebBrowser1->Navigate("HTTP://" + QString::fromStdString(settings_.MakerWebHost).toUpper() +
                          "/AD.HTML");
    WebBrowser2->Navigate(QStringLiteral("about:blank"));

    platform::SelectEntry(ListBox1, forex::kPosYuan);
    platform::SelectEntry(ListBox2, forex::kPosRouble);
}

void Tformmain::FormDestroy() {
    // A calculator showing in here goes before the main window does; a
    // hidden one is left to the application's teardown.
    if (Form1 && calculatorFrame_ && Form1->parentWidget() == calculatorFrame_ &&
        !calculatorFrame_->isHidden())
        delete Form1.data();
}

void Tformmain::SpeedButton2Click() {
    if (!Form1) return;
    QWidget* const before = QApplication::focusWidget();
    // The calculator becomes a child of this window, inside a frame of its
    // own that draws its caption bar and close box and can be dragged about.
    if (!calculatorFrame_) {
        auto* frame = new platform::ChildFrame(
            client_,
            Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
            [this](bool next) { return focusNextPrevChild(next); });
        frame->setAttribute(Qt::WA_DeleteOnClose, false);  // the close box only hides it
        frame->setOption(QMdiSubWindow::RubberBandMove, false);
        frame->setWidget(Form1);
        frame->setWindowTitle(Form1->windowTitle());
        frame->setAccessibleName(Form1->windowTitle());
        frame->setWindowIcon(windowIcon());
        frame->adjustSize();
        frame->setFixedSize(frame->sizeHint());
        frame->move(TForm1::kDesignLeft, TForm1::kDesignTop);
        calculatorFrame_ = frame;
    }
    Form1->show();
    calculatorFrame_->show();
    calculatorFrame_->raise();
    SayOpened(calculatorFrame_, before, QStringLiteral("已打开计算器"));
}

void Tformmain::SayOpened(QWidget* opened, QWidget* before, const QString& said) {
    // Where the keys move into what opened, a screen reader names it, as
    // the place the keys are in (a panel of that name): a notice then would
    // cut that short. Where they stay (it was open and had them already,
    // say), the notice tells it.
    QMetaObject::invokeMethod(
        this,
        [this, opened = QPointer<QWidget>(opened), before = QPointer<QWidget>(before), said] {
            const QWidget* now = QApplication::focusWidget();
            if (opened && now && opened->isAncestorOf(now) && now != before) return;
            toolSaid_->Say(said);
        },
        Qt::QueuedConnection);
}

void Tformmain::SpeedButton1Click() {
    // Only the date counts; the picker's time of day is never read.
    const QDate date = DateTimePicker1->date();
    const std::string address =
        forex::BuildQuotationAddress(settings_.QuotationHost, unsigned(date.year()),
                                     unsigned(date.month()), unsigned(date.day()));
    WebBrowser1->Navigate(QString::fromStdString(address));
    ShowConverter(false);
    // The keys stay in the date picker; a screen reader hears what comes.
    quotationAwaited_ = true;
    toolSaid_->Say(
        QStringLiteral("正在打开%1的外汇牌价").arg(date.toString(QStringLiteral("yyyy年M月d日"))));
}

void Tformmain::SpeedButton3Click() {
    QWidget* const before = QApplication::focusWidget();
    ShowConverter(true);
    SayOpened(Panel2, before, QStringLiteral("已打开货币换算"));
}

void Tformmain::ShowConverter(bool shown) {
    QWidget* const page = WebBrowser1->Widget();
    const QWidget* focused = QApplication::focusWidget();
    const bool keysInPage = focused && (focused == page || page->isAncestorOf(focused));
    Panel2->setVisible(shown);
    // The main pane under the panel takes no focus and no keys while the
    // user cannot see it; the focus it had moves on to the panel's first
    // control, where a screen reader names the panel.
    if (shown && keysInPage)
        for (QWidget* place : tabOrder_)
            if (Panel2->isAncestorOf(place) && !UnderCalculator(place))
                if (QWidget* first = platform::FocusIn(place, true)) {
                    first->setFocus(Qt::OtherFocusReason);
                    break;
                }
    page->setEnabled(!shown);
}

void Tformmain::edt1Change() { SearchTyped(edt1, ListBox1); }

void Tformmain::edt2Change() { SearchTyped(edt2, ListBox2); }

bool Tformmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroller_->viewport() && event->type() == QEvent::Resize)
        if (QWidget* focused = QApplication::focusWidget();
            focused && client_->isAncestorOf(focused))
            QMetaObject::invokeMethod(
                this,
                [this, focused = QPointer<QWidget>(focused)] {
                    if (focused && focused->hasFocus()) platform::KeepInView(scroller_, focused);
                },
                Qt::QueuedConnection);
    if (watched == DateTimePicker1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SpeedButton1->click();
            return true;
        }
        if (key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            platform::OpenCalendar(DateTimePicker1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tformmain::SearchTyped(QLineEdit* field, QListWidget* list) {
    typed_->Changed(field, [field, list] { SelectFirstHolding(list, field->text()); });
}

void Tformmain::Button1Click() { ConvertSelected(); }

// The quick buttons: selections first (they stay, whatever the request
// does), then the same conversion as the convert button.
void Tformmain::Button2Click() { QuickConvert(forex::kPosYuan, forex::kPosRouble); }
void Tformmain::Button3Click() { QuickConvert(forex::kPosYuan, forex::kPosUsDollar); }
void Tformmain::Button4Click() { QuickConvert(forex::kPosRouble, forex::kPosYuan); }
void Tformmain::Button5Click() { QuickConvert(forex::kPosUsDollar, forex::kPosYuan); }

void Tformmain::QuickConvert(int source, int target) {
    if (converting_) return;
    platform::SelectEntry(ListBox1, source);
    platform::SelectEntry(ListBox2, target);
    ConvertSelected();
}

void Tformmain::ConvertSelected() {
    // One conversion at a time: a button pressed by other means than the
    // input the wait holds (a screen reader's press) starts nothing.
    if (converting_) return;
    const auto selectedEntry = [](const QListWidget* list) {
        const int index = list->currentRow();
        if (index < 0 || index >= list->count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return list->item(index)->text().toStdString();
    };
    const std::string amount = Edit1->text().toStdString();
    const std::string source = selectedEntry(ListBox1);
    const std::string target = selectedEntry(ListBox2);

    converting_ = true;
    const auto done = qScopeGuard([this] { converting_ = false; });
    forex::HttpClient& client = *IdHTTP1;
    // A failure leaves the result pane as it was; the guard tells the user.
    // A stop, a close or a quit meanwhile stops the request and ends the
    // handler here, before anything is written.
    const std::string fragment = platform::WaitWhile(
        [&](const std::atomic<bool>& stop) {
            return forex::ConvertAmount(client, settings_, amount, source, target, &stop);
        },
        *pnlWait);
    const QString markup = QString::fromStdString(fragment);
    WebBrowser2->SetBodyHtml(markup);
    // A screen reader says the result where the keys are.
    resultSaid_->Say(QStringLiteral("换算结果：") + platform::ShownText(markup));
}

void Tformmain::closeEvent(QCloseEvent* event) {
    // The window goes at once: a conversion under way is given up, its
    // request stopped, and nothing it brings is written or told.
    if (converting_) platform::AbandonWait();
    QWidget::closeEvent(event);
}
