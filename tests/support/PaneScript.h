// Reads a live browser pane: runs an expression in the isolated world, where
// scripts run even while the page's own are switched off, and waits for its
// value.
#pragma once

#include <QString>

namespace platform {
class WebEnginePane;
}

// The expression's value as text, or "<timeout>" when none came in 30 s.
QString Evaluate(platform::WebEnginePane& pane, const QString& expression);
