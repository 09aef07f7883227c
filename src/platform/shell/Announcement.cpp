#include "platform/shell/Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
namespace {

QAccessibleInterface* AnnouncementAsNotification(const QString& className, QObject* object) {
    if (className != QLatin1String(Announcement::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(static_cast<Announcement*>(object), QAccessible::Notification);
}

}  // namespace

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    static const bool installed = (QAccessible::installFactory(&AnnouncementAsNotification), true);
    (void)installed;
    // A point in its parent's corner that draws nothing and takes no input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcement::Say(const QString& text) {
    setAccessibleName(text);
    // A reader speaks a notification as it comes to show.
    hide();
    show();
}

}  // namespace platform
