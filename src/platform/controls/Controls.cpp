#include "platform/controls/Controls.h"

#include "platform/controls/Panel.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace platform {
namespace {

// A currency list. Qt tells a screen reader of a new current row as a move
// of the focus, whether or not the list has it: a quick search or a quick
// button moves the row while the keys stay where they are, and the reader
// would name a row the user is not on. Only the list with the focus says so.
class CurrencyList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        // As the keys come into the list, a reader names the list and its
        // size, not the row picked: the row is also the list's description.
        setAccessibleDescription(current.data().toString());
        if (hasFocus())
            QListWidget::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

// A push button that shows its focus with a dotted frame inside its edge:
// the style draws the default button as it draws a focused one, so the
// convert button looked the same either way.
class FocusShownButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

}  // namespace

QFrame* MakePanel(QWidget* parent, QRect geometry) {
    auto* panel = new Panel(parent);
    panel->setGeometry(geometry);
    return panel;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* caption, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

QLabel* MakeWhiteLabel(QWidget* parent, const char* caption, QRect geometry) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(geometry);
    return label;
}

QListWidget* MakeListBox(QWidget* parent, QRect geometry) {
    auto* list = new CurrencyList(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setGeometry(geometry);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* caption, QRect geometry) {
    auto* button = new FocusShownButton(QString::fromUtf8(caption), parent);
    button->setGeometry(geometry);
    return button;
}

QLineEdit* MakeBorderlessEdit(QWidget* parent, const char* text, QRect geometry) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setFrame(false);
    edit->setGeometry(geometry);
    return edit;
}

void SelectEntry(QListWidget* list, int index) {
    list->setCurrentRow(index);
    if (QListWidgetItem* item = list->item(index)) list->scrollToItem(item);
}

void OpenCalendar(QDateEdit* picker) {
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        picker->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, picker->mapToGlobal(arrow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &release);
}

}  // namespace platform
