#include "platform/WaitWhile.h"

#include <QApplication>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <thread>

namespace platform {
namespace {

struct ScopedWaitCursor {
    ScopedWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedWaitCursor() { QApplication::restoreOverrideCursor(); }
};

std::atomic<int> loopEntries{0};

}  // namespace

int WaitLoopEntries() { return loopEntries.load(); }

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
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Only the worker's quit, queued once it is done, or the application
    // quitting (exit() on every loop of the thread, and every loop entered
    // after it returning at once) end the loop. In the second case the loop
    // is not entered again: the work is stopped and its end waited for.
    const bool quitting = !done.load(std::memory_order_acquire);
    if (quitting) stop.store(true);
    worker.join();
    if (quitting) throw Abandoned();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

}  // namespace platform
