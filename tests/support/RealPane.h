// The real pane behind one of a window's deferred panes.
#pragma once

#include "platform/browser/DeferredPane.h"

// Once it is made, the pane of that kind; null before, or for another kind.
template <class Pane>
Pane* RealPane(platform::BrowserPane* shown) {
    auto* deferred = dynamic_cast<platform::DeferredPane*>(shown);
    return deferred ? dynamic_cast<Pane*>(deferred->Pane()) : nullptr;
}
