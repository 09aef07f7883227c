// How Tab and Shift+Tab run through a window's controls in an order of its
// own: Qt's chain puts widgets made late (a browser pane's, as pages come)
// at the window's end.
#pragma once

#include <QList>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The control Tab or Shift+Tab reaches from `from` along the focus chain as
// Qt keeps it, in the same window; none where there is no other.
QWidget* NextInChain(QWidget* from, bool next);

// Where the focus goes when Tab brings it to `place`: the place itself, or
// what it hands the focus on to, or, for a place that holds controls, its
// first (its last, going back); none while it is hidden or disabled.
QWidget* FocusIn(QWidget* place, bool next);

// Moves the focus on from the control that has it through `places`, in
// their order and round: within its own place as Qt's chain runs, then into
// the next place that `passBy` does not pass by. Whether the focus moved;
// none where the focus is in none of the places.
std::optional<bool> TabAlong(const QList<QWidget*>& places, bool next,
                             const std::function<bool(const QWidget* place)>& passBy);

}  // namespace platform
