#include "platform/shell/InputHold.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <memory>

namespace platform {
namespace {

// What becomes of a piece of input for the waiting window.
enum class Fate {
    Pass,     // delivered now
    Hold,     // delivered once the wait is over
    Drop,     // never delivered
    AsMouse,  // refused, so that Qt makes a mouse event of it (a tap, a pen)
    Stop,     // stops the wait; what was held is dropped
};

// A piece of input kept to hand over later, made anew when handed over. A
// mouse or wheel event cannot be kept as it is: its point is shared with the
// pointing device's own, which every later event of the device moves.
struct Kept {
    QEvent::Type type;
    Qt::MouseButton button;  // of a mouse event
    std::function<std::unique_ptr<QEvent>()> make;
};

Kept Keep(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* m = static_cast<const QMouseEvent*>(event);
            return {m->type(), m->button(),
                    [type = m->type(), local = m->position(), scene = m->scenePosition(),
                     global = m->globalPosition(), button = m->button(), buttons = m->buttons(),
                     modifiers = m->modifiers(), source = m->source(),
                     device = QPointer<const QPointingDevice>(m->pointingDevice()),
                     time = m->timestamp()] {
                        auto made = std::make_unique<QMouseEvent>(
                            type, local, scene, global, button, buttons, modifiers, source,
                            device ? device.data() : QPointingDevice::primaryPointingDevice());
                        made->setTimestamp(time);
                        return made;
                    }};
        }
        case QEvent::Wheel: {
            const auto* w = static_cast<const QWheelEvent*>(event);
            return {w->type(), Qt::NoButton,
                    [local = w->position(), global = w->globalPosition(), pixels = w->pixelDelta(),
                     angle = w->angleDelta(), buttons = w->buttons(), modifiers = w->modifiers(),
                     phase = w->phase(), inverted = w->inverted(), source = w->source(),
                     device = QPointer<const QPointingDevice>(w->pointingDevice()),
                     time = w->timestamp()] {
                        auto made = std::make_unique<QWheelEvent>(
                            local, global, pixels, angle, buttons, modifiers, phase, inverted,
                            source,
                            device ? device.data() : QPointingDevice::primaryPointingDevice());
                        made->setTimestamp(time);
                        return made;
                    }};
        }
        default:
            return {event->type(), Qt::NoButton, [copy = std::shared_ptr<QEvent>(event->clone())] {
                        return std::unique_ptr<QEvent>(copy->clone());
                    }};
    }
}

// The one filter of the application, watching while a wait lasts or held
// input waits to be handed over.
class Filter final : public QObject {
public:
    static Filter& Instance() {
        static QPointer<Filter> filter;
        if (!filter) filter = new Filter(qApp);
        return *filter;
    }

    void Begin(const QWidget* notice, const QWidget* stopButton, void (*stop)()) {
        ++waits_;
        window_ = notice->window()->windowHandle();
        notice_ = notice;
        stopButton_ = stopButton;
        stop_ = stop;
        Watch(true);
    }

    void End(bool givenUp) {
        --waits_;
        if (givenUp) held_.clear();
        if (waits_ > 0) return;
        if (held_.empty()) {
            Watch(false);
        } else if (!handOverQueued_) {
            // After the handler that waited has returned: a click held
            // starts the next conversion only once this one is written.
            handOverQueued_ = true;
            QMetaObject::invokeMethod(this, &Filter::HandOver, Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event == handing_) return false;
        switch (FateOf(event)) {
            case Fate::Pass:
                return false;
            case Fate::Hold:
                // The window has the second press of a double click, marked
                // as one that makes a double click, and then the double
                // click. Held, the press is handed over as a press of its own
                // (the mark is not kept): each of the two clicks is a click,
                // and the button sees a press for each release.
                if (event->type() == QEvent::MouseButtonDblClick && !held_.empty() &&
                    held_.back().type == QEvent::MouseButtonPress &&
                    held_.back().button == static_cast<QMouseEvent*>(event)->button())
                    return true;
                held_.push_back(Keep(event));
                return true;
            case Fate::Drop:
                return true;
            case Fate::AsMouse:
                event->ignore();
                return true;
            case Fate::Stop:
                held_.clear();
                stop_();
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;

    Fate FateOf(QEvent* event) const {
        // A menu or a calendar popped up takes the input itself.
        if (QApplication::activePopupWidget()) return Fate::Pass;
        const bool waiting = waits_ > 0;
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Taken, so no shortcut acts now: the key comes next, as a
                // key press, and is held.
                event->accept();
                return Fate::Drop;
            case QEvent::KeyPress:
                return waiting && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                           ? Fate::Stop
                           : Fate::Hold;
            case QEvent::KeyRelease:
                return Fate::Hold;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint at = mouse->position().toPoint();
                if (!Over(notice_, at)) return Fate::Hold;
                return waiting && mouse->type() == QEvent::MouseButtonPress &&
                               mouse->button() == Qt::LeftButton && Over(stopButton_, at)
                           ? Fate::Stop
                           : Fate::Drop;
            }
            case QEvent::Wheel:
                return Over(notice_, static_cast<QWheelEvent*>(event)->position().toPoint())
                           ? Fate::Drop
                           : Fate::Hold;
            case QEvent::ContextMenu: {
                const auto* menu = static_cast<QContextMenuEvent*>(event);
                return menu->reason() == QContextMenuEvent::Mouse && Over(notice_, menu->pos())
                           ? Fate::Drop
                           : Fate::Hold;
            }
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
                return Fate::AsMouse;
            case QEvent::TouchCancel:
            case QEvent::NativeGesture:
                return Fate::Drop;
            default:
                return Fate::Pass;
        }
    }

    // Whether the point of the waiting window lies on the widget as shown.
    bool Over(const QWidget* widget, QPoint at) const {
        return widget && widget->isVisible() &&
               widget->rect().contains(widget->mapFrom(widget->window(), at));
    }

    // Hands the held input to the window, oldest first. A piece that starts
    // a wait returns only once that wait is over; input of that wait comes
    // after what is left here.
    void HandOver() {
        handOverQueued_ = false;
        while (waits_ == 0 && !held_.empty()) {
            if (!window_ || !window_->isVisible() || QCoreApplication::closingDown()) {
                held_.clear();
                break;
            }
            const std::unique_ptr<QEvent> next = held_.front().make();
            held_.pop_front();
            // As the window system's input, none for a window a box blocks.
            if (QWindow* modal = QGuiApplication::modalWindow(); modal && modal != window_)
                continue;
            const QEvent* const outer = std::exchange(handing_, next.get());
            QCoreApplication::sendEvent(window_, next.get());
            handing_ = outer;
        }
        if (waits_ == 0 && held_.empty()) Watch(false);
    }

    void Watch(bool on) {
        if (on == watching_) return;
        watching_ = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    int waits_ = 0;
    QPointer<QWindow> window_;
    QPointer<const QWidget> notice_;
    QPointer<const QWidget> stopButton_;
    void (*stop_)() = nullptr;
    std::deque<Kept> held_;
    const QEvent* handing_ = nullptr;  // the held piece being handed over now
    bool handOverQueued_ = false;
    bool watching_ = false;
};

}  // namespace

InputHold::InputHold(const QWidget* notice, const QWidget* stopButton, void (*stop)()) {
    Filter::Instance().Begin(notice, stopButton, stop);
}

void InputHold::End(bool givenUp) {
    if (std::exchange(ended_, true)) return;
    Filter::Instance().End(givenUp);
}

InputHold::~InputHold() { End(true); }

}  // namespace platform
