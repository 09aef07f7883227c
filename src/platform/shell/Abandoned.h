// A handler given up: the application quitting, the window closing or the
// user stopping the wait. The error guard tells nothing of it.
#pragma once

#include <stdexcept>

namespace platform {

class Abandoned : public std::runtime_error {
public:
    Abandoned() : std::runtime_error("abandoned") {}
};

}  // namespace platform
