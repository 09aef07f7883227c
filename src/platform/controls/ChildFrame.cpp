/*
 * Gives a child window its close keys and carries Tab through it, handing the move to the
 * constructor's callback once the next stop in the focus chain lies outside the frame.
 */
#include "platform/controls/ChildFrame.h"

#include "platform/controls/TabChain.h"
#include "platform/shell/AccessibleRole.h"

#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QShortcut>

#include <utility>

namespace platform {

ChildFrame::ChildFrame(QWidget* parent, Qt::WindowFlags flags, std::function<bool(bool next)> leave)
    : QMdiSubWindow(parent, flags), leave_(std::move(leave)) {
    ExportInRole<QMdiSubWindow, QAccessible::Pane>();
    // The frame's own close key is the platform's (Ctrl+W on X11); Ctrl+F4
    // is added where that is not it already.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape)};
    const QKeySequence childWindowClose(Qt::CTRL | Qt::Key_F4);
    // A second shortcut on the same key would be ambiguous, and Qt does not emit activated for an
    // ambiguous one.
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(childWindowClose))
        keys << childWindowClose;
    for (const QKeySequence& key : keys)
        connect(new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
                &QShortcut::activated, this, &QWidget::close);
}

bool ChildFrame::focusNextPrevChild(bool next) {
    QWidget* const from = QApplication::focusWidget();
    if (!from) return QMdiSubWindow::focusNextPrevChild(next);
    // The chain covers the whole window, so a stop found may lie outside the frame.
    if (QWidget* w = NextInChain(from, next); w && isAncestorOf(w)) {
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return leave_(next);
}

}  // namespace platform
