// A kind of widget told to assistive technology in a role of its own, where
// Qt would export it in another (a frame as a window's border, a plain
// widget as a client area).
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>
#include <QString>

namespace platform {

// From the first call on, every widget of the class is exported in the role.
template <class Widget, QAccessible::Role kRole>
void ExportInRole() {
    static const bool installed =
        (QAccessible::installFactory(
             [](const QString& className, QObject* object) -> QAccessibleInterface* {
                 if (className != QLatin1String(Widget::staticMetaObject.className()))
                     return nullptr;
                 return new QAccessibleWidget(static_cast<Widget*>(object), kRole);
             }),
         true);
    (void)installed;
}

}  // namespace platform
