// Runs a blocking call on a worker thread while the user-interface thread
// waits in a local event loop: the windows repaint under a wait cursor, and
// timers, queued calls and the panes' signals still arrive. The waiting
// window's input is held for the wait (InputHold): Esc, or the notice's stop
// button, stop it; other input is handed over once the call is over. The
// application quitting, a close of the window (AbandonWait) or a stop end the
// wait at once: the work's stop flag is set, the worker is waited for, and
// what it brings is dropped, with the input held.
#pragma once

#include "platform/shell/Abandoned.h"

#include <QElapsedTimer>
#include <QFrame>

#include <atomic>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {

// What the user sees of a wait, a strip where it is placed: what is waited
// for, the seconds waited so far, how to stop, and a 停止 button. Hidden but
// during a wait. A screen reader hears it as an alert as it shows.
class WaitNotice final : public QFrame {
    Q_OBJECT
public:
    // The window that waits says what for, how to stop, and what a screen
    // reader calls the stop button.
    WaitNotice(QWidget* parent, const QString& what, const QString& howToStop,
               const QString& stopName);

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
// thread; throws Abandoned when the wait was given up. The notice shows while
// the wait lasts, and the input of its window is held.
std::string WaitWhile(const std::function<std::string(const std::atomic<bool>& stop)>& work,
                      WaitNotice& notice);

// Ends the wait under way, if any, as the application quitting would.
void AbandonWait();

// How often a wait has entered its event loop in this run: once a wait.
int WaitLoopEntries();

}  // namespace platform
