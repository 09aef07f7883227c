#include "platform/shell/WaitWhile.h"

#include "platform/shell/AccessibleRole.h"
#include "platform/shell/InputHold.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <optional>
#include <thread>
#include <utility>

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

}  // namespace

WaitNotice::WaitNotice(QWidget* parent, const QString& what, const QString& howToStop,
                       const QString& stopName)
    : QFrame(parent),
      waited_(new QLabel(this)),
      stop_(new QPushButton(QStringLiteral("停止"), this)),
      ticks_(new QTimer(this)) {
    // A screen reader speaks a notification as it shows; a frame it would
    // take for a window, and a pane it would pass over in silence.
    ExportInRole<WaitNotice, QAccessible::Notification>();
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    auto* waitedFor = new QLabel(what, this);
    QFont bold = waitedFor->font();
    bold.setBold(true);
    waitedFor->setFont(bold);
    auto* how = new QLabel(howToStop, this);
    layout->addWidget(waitedFor);
    layout->addWidget(waited_);
    layout->addStretch();
    layout->addWidget(how);
    stop_->setAccessibleName(stopName);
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
                      WaitNotice& notice) {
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
    const QPointer<WaitNotice> shown = &notice;
    notice.Begin();
    InputHold hold(&notice, notice.StopButton(), &AbandonWait);
    ++loopEntries;
    QEventLoop* const outer = std::exchange(currentLoop, &loop);
    abandoned = false;
    loop.exec();
    currentLoop = outer;
    // Only the worker's quit, queued once it is done, the application
    // quitting (exit() on every loop of the thread, and every loop entered
    // after it returning at once) or AbandonWait end the loop. In the last
    // two cases the loop is not entered again: the work is stopped and its
    // end waited for.
    const bool quitting = !done.load(std::memory_order_acquire) || std::exchange(abandoned, false);
    hold.End(quitting);
    if (shown) shown->End();
    if (quitting) stop.store(true);
    worker.join();
    if (quitting) throw Abandoned();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

}  // namespace platform
