#include "platform/shell/Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
namespace {

QAccessibleInterface* PanelAsPane(const QString& className, QObject* object) {
    if (className != QLatin1String(Panel::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(static_cast<Panel*>(object), QAccessible::Pane);
}

}  // namespace

Panel::Panel(QWidget* parent) : QFrame(parent) {
    static const bool installed = (QAccessible::installFactory(&PanelAsPane), true);
    (void)installed;
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

}  // namespace platform
