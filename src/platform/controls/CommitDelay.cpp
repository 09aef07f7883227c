/*
 * Tells text committed by an input method from typed text: the event filter marks the field before
 * the field handles the commit, and a Changed call made while the mark stands queues its action.
 */
#include "platform/controls/CommitDelay.h"

#include "platform/shell/Guard.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace platform {

CommitDelay::CommitDelay(QObject* parent) : QObject(parent) {}

void CommitDelay::Watch(QLineEdit* field) { field->installEventFilter(this); }

void CommitDelay::Changed(QLineEdit* field, const std::function<void()>& act) {
    if (committedIn_ != field) {
        act();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [field, act] {
            if (field->hasFocus()) Guard(act);
        },
        Qt::QueuedConnection);
}

bool CommitDelay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod &&
        !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
        committedIn_ = watched;  // the text it changes now is the input method's
        const auto done = [this] { committedIn_ = nullptr; };
        // Queued ahead of the action Changed posts for this commit, so the mark is gone when that
        // runs.
        QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
