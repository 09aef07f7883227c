#include "platform/shell/WaitWhile.h"

#include <qpa/qwindowsysteminterface_p.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct ScopedWaitCursor {
    ScopedWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedWaitCursor() { QApplication::restoreOverrideCursor(); }
};

std::atomic<int> loopEntries{0};

// The wait under way on the user-interface thread, and whether it was given up.
QEventLoop* currentLoop = nullptr;
bool abandoned = false;

using Queued = QWindowSystemInterfacePrivate;

// Whether a queued press of the left button lands on the widget.
bool PressOn(const Queued::WindowSystemEvent* event, const QWidget* widget) {
    if (!widget || !widget->isVisible() || event->type != Queued::Mouse) return false;
    const auto* mouse = static_cast<const Queued::MouseEvent*>(event);
    if (mouse->buttonType != QEvent::MouseButtonPress || mouse->button != Qt::LeftButton ||
        !mouse->window || mouse->window != widget->window()->windowHandle())
        return false;
    return widget->rect().contains(widget->mapFromGlobal(mouse->globalPos.toPoint()));
}

bool EscPressed(const Queued::WindowSystemEvent* event) {
    if (event->type != Queued::Key) return false;
    const auto* key = static_cast<const Queued::KeyEvent*>(event);
    return key->keyType == QEvent::KeyPress && key->key == Qt::Key_Escape;
}

template <class Event>
Queued::WindowSystemEvent* CopyAs(const Queued::WindowSystemEvent* e) {
    return new Event(*static_cast<const Event*>(e));
}

// A copy of a piece of input to hand over again later; null for kinds that
// are not kept (tablets, gestures, panels), which are rare enough to drop.
Queued::WindowSystemEvent* Copy(const Queued::WindowSystemEvent* e) {
    using Copier = Queued::WindowSystemEvent* (*)(const Queued::WindowSystemEvent*);
    static const std::pair<Queued::EventType, Copier> kKept[] = {
        {Queued::Mouse, &CopyAs<Queued::MouseEvent>}, {Queued::Wheel, &CopyAs<Queued::WheelEvent>},
        {Queued::Key, &CopyAs<Queued::KeyEvent>},     {Queued::Touch, &CopyAs<Queued::TouchEvent>},
        {Queued::Enter, &CopyAs<Queued::EnterEvent>}, {Queued::Leave, &CopyAs<Queued::LeaveEvent>},
    };
    for (const auto& [type, copy] : kKept)
        if (e->type == type) return copy(e);
    return nullptr;
}

// For the life of a wait, every event of the window system passes here
// before Qt delivers it. Window system events that are no input, and the
// window system's close request, are delivered as ever. Esc pressed, or a
// press on the stop button, stop the wait; any other input is held back and
// handed over again, in its order, when the wait ends without a stop.
class InputHold final : public QWindowSystemEventHandler {
public:
    explicit InputHold(const QWidget* stopButton) : stopButton_(stopButton) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~InputHold() override {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
        for (Queued::WindowSystemEvent* e : held_) delete e;
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    bool sendEvent(Queued::WindowSystemEvent* e) override {
        if (!(e->type & Queued::UserInputEvent) || e->type == Queued::Close)
            return QWindowSystemEventHandler::sendEvent(e);
        if (stopped_) return true;
        if (EscPressed(e) || PressOn(e, stopButton_)) {
            stopped_ = true;
            AbandonWait();
        } else if (Queued::WindowSystemEvent* copy = Copy(e)) {
            held_.push_back(copy);
        }
        return true;
    }

    // Hands the input held back over again, ahead of anything that came
    // since; after a stop it is dropped.
    void GiveBack() {
        if (stopped_) return;
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            Queued::windowSystemEventQueue.prepend(*it);
        if (!held_.empty())
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
                dispatcher->wakeUp();
        held_.clear();
    }

private:
    const QWidget* stopButton_;
    std::vector<Queued::WindowSystemEvent*> held_;
    bool stopped_ = false;
};

}  // namespace

WaitNotice::WaitNotice(QWidget* parent)
    : QFrame(parent),
      waited_(new QLabel(this)),
      stop_(new QPushButton(QStringLiteral("停止"), this)),
      ticks_(new QTimer(this)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    auto* what = new QLabel(QStringLiteral("正在换算…"), this);
    QFont bold = what->font();
    bold.setBold(true);
    what->setFont(bold);
    auto* how = new QLabel(QStringLiteral("按 Esc 键或点“停止”可以停止换算"), this);
    layout->addWidget(what);
    layout->addWidget(waited_);
    layout->addStretch();
    layout->addWidget(how);
    stop_->setAccessibleName(QStringLiteral("停止换算"));
    stop_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(stop_);
    ticks_->setInterval(1000);
    connect(ticks_, &QTimer::timeout, this, &WaitNotice::Tick);
    hide();
}

void WaitNotice::Begin() {
    since_.start();
    Tick();
    ticks_->start();
    raise();
    show();
}

void WaitNotice::End() {
    ticks_->stop();
    hide();
}

void WaitNotice::Tick() {
    waited_->setText(QStringLiteral("已等待 %1 秒").arg(since_.elapsed() / 1000));
}

int WaitLoopEntries() { return loopEntries.load(); }

void AbandonWait() {
    if (!currentLoop) return;
    abandoned = true;
    currentLoop->quit();
}

std::string WaitWhile(const std::function<std::string(const std::atomic<bool>& stop)>& work,
                      WaitNotice* notice) {
    std::optional<std::string> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::atomic<bool> stop{false};
    QEventLoop loop;
    ScopedWaitCursor cursor;

    std::thread worker([&] {
        try {
            result = work(stop);
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        // Queued, so the loop ends even when the work finishes first.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QPointer<WaitNotice> shown = notice;
    if (shown) shown->Begin();
    {
        InputHold hold(shown ? shown->StopButton() : nullptr);
        ++loopEntries;
        QEventLoop* const outer = std::exchange(currentLoop, &loop);
        abandoned = false;
        loop.exec();
        currentLoop = outer;
        hold.GiveBack();
    }
    if (shown) shown->End();
    // Only the worker's quit, queued once it is done, the application
    // quitting (exit() on every loop of the thread, and every loop entered
    // after it returning at once) or AbandonWait end the loop. In the last
    // two cases the loop is not entered again: the work is stopped and its
    // end waited for.
    const bool quitting = !done.load(std::memory_order_acquire) || std::exchange(abandoned, false);
    if (quitting) stop.store(true);
    worker.join();
    if (quitting) throw Abandoned();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

}  // namespace platform
