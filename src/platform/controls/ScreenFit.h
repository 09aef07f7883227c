// A window of a designed size on the screen there is: its size and place,
// and the client area that scrolls where the screen has less room.
#pragma once

#include <QPoint>
#include <QSize>

class QScreen;
class QScrollArea;
class QWidget;

namespace platform {

// The size of a window whose client area has the designed size: that size
// where the screen has room for it with the window system's frame;
// otherwise what room there is, with a scroll bar's width (`scrollBar`)
// more across or down for the client area that then scrolls. Before the
// window first shows, its frame is taken as a caption bar and borders.
QSize FittedSize(const QWidget* window, const QScreen* screen, QSize designed, int scrollBar);

// Where the window goes to stand centred in the screen's available area,
// frame and all, and never above or left of it: a window's position is its
// frame's.
QPoint CentredPlace(const QWidget* window, const QScreen* screen);

// Scrolls the client area so that the whole control is in view, not only a
// field's text cursor as the scroll area would keep it; as much of it as
// fits, from its top left.
void KeepInView(QScrollArea* scroller, const QWidget* control);

// Whether `cover` (a child of the same widget) hides most of `place`.
bool MostlyCovered(const QWidget* place, const QWidget* cover);

}  // namespace platform
