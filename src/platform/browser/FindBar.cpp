#include "platform/browser/FindBar.h"

#include "platform/shell/Announcement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace platform {
namespace {

QToolButton* Button(QWidget* parent, const QString& text, const QString& accessibleName) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

FindBar::FindBar(QWebEnginePage* page, QWidget* parent) : QWidget(parent), page_(page) {
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("查找栏"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("查找"));
    field_->setAccessibleName(QStringLiteral("查找内容"));
    field_->setClearButtonEnabled(true);
    QToolButton* previous = Button(this, QStringLiteral("▲"), QStringLiteral("上一个匹配项"));
    QToolButton* next = Button(this, QStringLiteral("▼"), QStringLiteral("下一个匹配项"));
    // The count is the label's own text, so a screen reader reads it; the
    // field the keys stay in describes itself with it too.
    status_ = new QLabel(this);
    status_->setAccessibleDescription(QStringLiteral("查找结果"));
    said_ = new Announcement(this);
    QToolButton* close = Button(this, QStringLiteral("✕"), QStringLiteral("关闭查找栏"));
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(status_, 1);
    layout->addWidget(close);
    setFocusProxy(field_);

    connect(field_, &QLineEdit::textChanged, this, [this] { Find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { Step(true); });
    connect(next, &QToolButton::clicked, this, [this] { Step(false); });
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    connect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::ShowCount);
    hide();
}

void FindBar::Open() {
    show();
    raise();
    field_->setFocus();
    field_->selectAll();
}

void FindBar::Step(bool backward) {
    if (isVisible()) Find(backward);
}

void FindBar::Close() {
    hide();
    page_->findText(QString());  // clears the highlight
    status_->clear();
    field_->setAccessibleDescription(QString());
    if (QWidget* pane = parentWidget()) pane->setFocus();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Step(event->modifiers() & Qt::ShiftModifier);
            return;
        case Qt::Key_Escape:
            Close();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void FindBar::Find(bool backward) {
    const QString text = field_->text();
    if (text.isEmpty()) {
        page_->findText(QString());
        status_->clear();
        field_->setAccessibleDescription(QString());
        return;
    }
    page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::ShowCount(const QWebEngineFindTextResult& result) {
    if (field_->text().isEmpty()) return;
    status_->setText(result.numberOfMatches() == 0 ? QStringLiteral("没有找到")
                                                   : QStringLiteral("第 %1 项，共 %2 项")
                                                         .arg(result.activeMatch())
                                                         .arg(result.numberOfMatches()));
    field_->setAccessibleDescription(status_->text());
    // A screen reader says each count, the keys staying in the field.
    said_->Say(status_->text());
}

}  // namespace platform
