// The panes the program's windows get, and when each comes into being: the
// result pane, hidden at start on the converter panel, when it is first
// shown; the main pane just after the window is first on screen. Until then
// an address is refused at once as the real pane would refuse it. Used by
// the program entry and by the benchmarks and tests that start as it does.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <functional>

namespace platform {

// What makes each pane once its time has come; tests put recording fakes in
// place of the real panes.
struct PaneMakers {
    std::function<BrowserPane*(QWidget* parent)> main;
    std::function<BrowserPane*(QWidget* parent)> result;
};
PaneMakers RealPaneMakers();

BrowserPane* MakePaneOf(PaneRole role, QWidget* parent, const PaneMakers& makers);
// The same, with the real panes.
BrowserPane* MakePane(PaneRole role, QWidget* parent);

}  // namespace platform
