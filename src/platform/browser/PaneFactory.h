// The panes the program's windows get, and when each comes into being: the
// result pane, hidden at start on the converter panel, when it is first
// shown; the main pane just after the window is first on screen. Until then
// an address is refused at once as the real pane would refuse it. Used by
// the program entry and by the benchmarks and tests that start as it does.
#pragma once

#include "platform/browser/BrowserPane.h"

namespace platform {

// The real panes, made at once.
PaneMakers RealPanes();
// Panes made by `makers` once their time has come; tests defer fakes.
PaneMakers Deferred(PaneMakers makers);
// The program's: the real panes, deferred.
PaneMakers ProgramPanes();

}  // namespace platform
