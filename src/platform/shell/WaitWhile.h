// Runs a blocking call on a worker thread while the user-interface thread
// waits in a local event loop: the windows repaint under a wait cursor, and
// timers, queued calls and the panes' signals still arrive. Input from the
// window system passes through the wait first: the window system's close
// request is delivered as ever; Esc, and a click on the notice's stop button,
// stop the wait and drop the input that came meanwhile; other keys and clicks
// are held back and handed over again, in their order, once the call is
// over. The application quitting, a close of the window (AbandonWait) or a
// stop end the wait at once: the work's stop flag is set, the worker is
// waited for, and what it brings is dropped.
#pragma once

#include <QElapsedTimer>
#include <QFrame>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {

// A handler given up: the application quitting, the window closing or the
// user stopping the wait. The error guard tells nothing of it.
class Abandoned : public std::runtime_error {
public:
    Abandoned() : std::runtime_error("abandoned") {}
};

// What the user sees of a wait, a strip where it is placed: "正在换算…", the
// seconds waited so far, how to stop, and a 停止 button. Hidden but during a
// wait.
class WaitNotice final : public QFrame {
public:
    explicit WaitNotice(QWidget* parent);

    QPushButton* StopButton() const { return stop_; }
    QLabel* Waited() const { return waited_; }

    // Shown on top, counting from zero; hidden again.
    void Begin();
    void End();

private:
    void Tick();

    QLabel* waited_;
    QPushButton* stop_;
    QTimer* ticks_;
    QElapsedTimer since_;
};

// Returns what the work returned, or rethrows what it threw, on the calling
// thread; throws Abandoned when the wait was given up. The notice, if any,
// shows while the wait lasts.
std::string WaitWhile(const std::function<std::string(const std::atomic<bool>& stop)>& work,
                      WaitNotice* notice = nullptr);

// Ends the wait under way, if any, as the application quitting would.
void AbandonWait();

// How often a wait has entered its event loop in this run: once a wait.
int WaitLoopEntries();

}  // namespace platform
