#include "platform/WaitWhile.h"

#include <QApplication>
#include <QEventLoop>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

namespace platform {
namespace {

struct ScopedWaitCursor {
    ScopedWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

std::string WaitWhile(const std::function<std::string()>& work) {
    std::optional<std::string> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    ScopedWaitCursor cursor;

    std::thread worker([&] {
        try {
            result = work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        // Queued, so the loop ends even when the work finishes first.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Only the worker's quit ends this wait: exit() on every loop of the
    // thread (an application quitting) would otherwise end it early.
    while (!done.load(std::memory_order_acquire)) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

}  // namespace platform
