#include "platform/WaitWhile.h"

#include <QApplication>
#include <QEventLoop>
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

int WaitLoopEntries() { return loopEntries.load(); }

void AbandonWait() {
    if (!currentLoop) return;
    abandoned = true;
    currentLoop->quit();
}

std::string WaitWhile(const std::function<std::string(const std::atomic<bool>& stop)>& work) {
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
    ++loopEntries;
    QEventLoop* const outer = std::exchange(currentLoop, &loop);
    abandoned = false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    currentLoop = outer;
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
