#include "platform/shell/Announcement.h"

#include "platform/shell/AccessibleRole.h"

namespace platform {

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    ExportInRole<Announcement, QAccessible::Notification>();
    // A point in its parent's corner that draws nothing and takes no input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcement::Say(const QString& text) {
    setAccessibleName(text);
    // A reader speaks a notification as it comes to show; where its parent
    // is not on screen it stays hidden, or it would be heard as the parent
    // comes to show, long after.
    hide();
    if (parentWidget()->isVisible()) show();
}

}  // namespace platform
