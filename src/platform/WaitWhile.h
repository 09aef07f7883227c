// Runs a blocking call on a worker thread while the user-interface thread
// waits in a local event loop that takes no user input: the windows keep
// repainting under a wait cursor, keys and clicks stay queued until the
// call is over, and no other handler starts meanwhile.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Returns what the work returned, or rethrows what it threw, on the
// calling thread.
std::string WaitWhile(const std::function<std::string()>& work);

}  // namespace platform
