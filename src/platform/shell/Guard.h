// The guard every window handler runs in: any exception that leaves a
// handler ends in the application's error box, and the program goes on.
#pragma once

#include "platform/shell/Abandoned.h"
#include "platform/shell/ErrorBox.h"

#include <QObject>

#include <exception>
#include <new>
#include <utility>

namespace platform {

// Runs a handler; an exception that leaves it goes to the error box, but for
// a handler given up because the application is quitting.
template <class Handler>
void Guard(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const Abandoned&) {
    } catch (const std::bad_alloc&) {
        ShowApplicationError("内存不足");
    } catch (const std::exception& error) {
        ShowApplicationError(error.what());
    } catch (...) {
        ShowApplicationError("Unknown error");
    }
}

// Connects a signal to a window's handler, which then runs inside the guard.
template <class Sender, class Signal, class Window>
void ConnectGuarded(Sender* sender, Signal signal, Window* window, void (Window::*handler)()) {
    QObject::connect(sender, signal, window,
                     [window, handler] { Guard([&] { (window->*handler)(); }); });
}

}  // namespace platform
