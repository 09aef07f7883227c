// The input of one window, held back while a wait lasts and handed over
// again in its order once the wait is over.
//
// For the life of a wait, the input the window system brings to the waiting
// window passes here before the window sees it: Esc, and a press (a click or
// a tap) on the notice's stop button, stop the wait and drop what was held;
// input aimed at the notice itself is dropped; any other key, click or wheel
// turn is held. Input for every other window (a box, a dialog, a menu) passes
// as ever, and so does the window system's close request. When the wait ends
// the held input is handed to the window, in its order and ahead of any that
// comes meanwhile, once the handler that waited has returned; a wait given up
// (a stop, a close, a quit), or a window hidden by then, drops it instead.
//
// The hold is an application-wide event filter: the wait's event loop runs
// every event, input included. A loop that excludes user input instead
// (QEventLoop::ExcludeUserInputEvents) would hold the input itself, but on
// X11 Qt's xcb plugin then keeps the window manager's close request back too,
// so a close during a wait would go unheard until the wait ended.
#pragma once

class QWidget;

namespace platform {

class InputHold {
public:
    // Holds the input of the notice's window for the wait; its stop button
    // stops the wait through `stop`. Waits may nest: the hold lasts until the
    // outermost one ends.
    InputHold(const QWidget* notice, const QWidget* stopButton, void (*stop)());
    // Hands the held input over, or drops it when the wait was given up.
    void End(bool givenUp);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    bool ended_ = false;
};

}  // namespace platform
