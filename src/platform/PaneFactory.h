// The panes the program's windows get, and when each comes into being: the
// result pane, hidden at start on the converter panel, when it is first
// shown; the main pane just after the window is first on screen. Used by the
// program entry and by the benchmarks and tests that start as it does.
#pragma once

#include "platform/BrowserPane.h"

namespace platform {

BrowserPane* MakePane(PaneRole role, QWidget* parent);

}  // namespace platform
