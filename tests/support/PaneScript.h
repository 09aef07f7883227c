// Reads and disturbs a live browser pane: runs an expression in the isolated
// world, where scripts run even while the page's own are switched off, and
// waits for its value; ends its render process.
#pragma once

#include <QString>

namespace platform {
class WebEnginePane;
}

// The expression's value as text, or "<timeout>" when none came in 30 s.
QString Evaluate(platform::WebEnginePane& pane, const QString& expression);

// Ends the pane's render process the way the out-of-memory killer does, and
// waits until the pane has heard of it; false when there was none or the
// pane heard nothing in 30 s.
bool KillRenderProcess(platform::WebEnginePane& pane);
