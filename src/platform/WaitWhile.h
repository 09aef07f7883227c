// Runs a blocking call on a worker thread while the user-interface thread
// waits in a local event loop that takes no user input: the windows repaint
// under a wait cursor and keys and clicks stay queued until the call is over.
// Everything else still arrives during the wait (close requests, timers,
// queued calls, the panes' signals). The application quitting, or
// AbandonWait, ends the wait at once: the work's stop flag is set, the worker
// is waited for, and what it brings is dropped.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// A handler given up because the application is quitting; the error guard
// tells nothing of it.
class Abandoned : public std::runtime_error {
public:
    Abandoned() : std::runtime_error("abandoned: the application is quitting") {}
};

// Returns what the work returned, or rethrows what it threw, on the calling
// thread; throws Abandoned when the application quits meanwhile.
std::string WaitWhile(const std::function<std::string(const std::atomic<bool>& stop)>& work);

// Ends the wait under way, if any, as the application quitting would.
void AbandonWait();

// How often a wait has entered its event loop in this run: once a wait.
int WaitLoopEntries();

}  // namespace platform
