// For the life of the object: Qt's accessibility switched on, as when a
// screen reader is there (Qt sends its events only then), and every event
// recorded instead of sent on.
#pragma once

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <QAccessible>
#include <QList>
#include <QStringList>

class AccessibilityEvents {
public:
    struct Event {
        QObject* object;
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
    };

    AccessibilityEvents() {
        current() = this;
        QAccessible::installUpdateHandler(&Record);
        if (QPlatformAccessibility* platform = Platform()) platform->setActive(true);
    }
    ~AccessibilityEvents() {
        if (QPlatformAccessibility* platform = Platform()) platform->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        current() = nullptr;
    }
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    // Whether the platform has accessibility that can be switched on.
    static bool Available() { return Platform() != nullptr; }

    // What a screen reader was told as notifications showed, in order.
    QStringList Said() const {
        QStringList said;
        for (const Event& e : events)
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
                said << e.name;
        return said;
    }

    QList<Event> events;

private:
    // The engine's accessible interfaces are of types whose run-time type
    // information the sanitizers cannot match across its library: calls on
    // them go unchecked here.
    __attribute__((no_sanitize("vptr"))) static void Record(QAccessibleEvent* event) {
        QAccessibleInterface* shown = event->accessibleInterface();
        current()->events << Event{event->object(), event->type(),
                                   shown ? shown->role() : QAccessible::NoRole,
                                   shown ? shown->text(QAccessible::Name) : QString()};
    }
    static QPlatformAccessibility* Platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static AccessibilityEvents*& current() {
        static AccessibilityEvents* events = nullptr;
        return events;
    }
};
