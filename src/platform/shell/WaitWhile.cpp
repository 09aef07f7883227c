#include "platform/shell/WaitWhile.h"

#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// How often the wait looks at the input the window system has queued.
constexpr int kWatchInputMs = 50;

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

// Looks through what the window system has queued while the wait keeps input
// back. A close request is delivered now, as the platform delivers it; Esc or
// a press on the stop button stop the wait, and the input queued with them is
// dropped. Everything else stays queued, in its order. True when stopped.
bool WatchQueuedInput(const QWidget* stopButton) {
    std::vector<Queued::WindowSystemEvent*> queued;
    while (Queued::WindowSystemEvent* e = Queued::windowSystemEventQueue.takeFirstOrReturnNull())
        queued.push_back(e);
    bool stopped = false;
    std::vector<QPointer<QWindow>> closes;
    for (const Queued::WindowSystemEvent* e : queued) {
        stopped = stopped || EscPressed(e) || PressOn(e, stopButton);
        if (e->type == Queued::Close)
            closes.push_back(static_cast<const Queued::CloseEvent*>(e)->window);
    }
    // Back to the front of the queue, ahead of anything that came meanwhile.
    for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
        const bool input = (*it)->type & Queued::UserInputEvent;
        if ((*it)->type == Queued::Close || (stopped && input))
            delete *it;
        else
            Queued::windowSystemEventQueue.prepend(*it);
    }
    for (const QPointer<QWindow>& window : closes)
        if (window)
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window);
    return stopped;
}

}  // namespace

WaitNotice::WaitNotice(QWidget* parent)
    : QFrame(parent),
      waited_(new QLabel(this)),
      stop_(new QPushButton(QStringLiteral("停止"), this)),
      ticks_(new QTimer(this)),
      since_(std::make_unique<QElapsedTimer>()) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(QStringLiteral("正在换算…"), this);
    QFont bold = what->font();
    bold.setBold(true);
    what->setFont(bold);
    auto* how = new QLabel(QStringLiteral("按 Esc 键或点“停止”可以停止换算。"), this);
    how->setWordWrap(true);
    for (QLabel* label : {what, waited_, how}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    stop_->setAccessibleName(QStringLiteral("停止换算"));
    stop_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    ticks_->setInterval(1000);
    connect(ticks_, &QTimer::timeout, this, &WaitNotice::Tick);
    hide();
}

WaitNotice::~WaitNotice() = default;

void WaitNotice::Begin() {
    since_->start();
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
    waited_->setText(QStringLiteral("已等待 %1 秒").arg(since_->elapsed() / 1000));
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
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (WatchQueuedInput(shown ? shown->StopButton() : nullptr)) AbandonWait();
    });
    watch.start(kWatchInputMs);
    ++loopEntries;
    QEventLoop* const outer = std::exchange(currentLoop, &loop);
    abandoned = false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    currentLoop = outer;
    watch.stop();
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
