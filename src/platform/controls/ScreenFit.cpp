/*
 * Fits windows and controls into the room there is. CentredPlace reads the window's current size,
 * so a size from FittedSize must be applied before it. KeepInView and MostlyCovered first map a
 * widget into the coordinates of the scrolled widget or the cover's parent.
 */
#include "platform/controls/ScreenFit.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

QSize FittedSize(const QWidget* window, const QScreen* screen, QSize designed, int scrollBar) {
    QSize size = designed;
    if (!screen) return size;
    const QWindow* handle = window->windowHandle();
    const QMargins frame =
        handle && !handle->frameMargins().isNull() ? handle->frameMargins() : QMargins(4, 32, 4, 4);
    const QSize room = screen->availableGeometry().size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (size.height() > room.height()) {
        size.setHeight(room.height());
        size.rwidth() += scrollBar;
    }
    // Tested after the height, whose scroll bar may have used up the width: 800x600 with a bar of
    // 16 in a room of 810x500 becomes 816x500, then 810x500.
    if (size.width() > room.width()) {
        size.setWidth(room.width());
        size.setHeight(std::min(size.height() + scrollBar, room.height()));
    }
    return size;
}

QPoint CentredPlace(const QWidget* window, const QScreen* screen) {
    const QRect area = screen->availableGeometry();
    const QWindow* handle = window->windowHandle();
    const QSize outer = window->size().grownBy(handle ? handle->frameMargins() : QMargins());
    return {std::max(area.left(), area.center().x() - outer.width() / 2),
            std::max(area.top(), area.center().y() - outer.height() / 2)};
}

void KeepInView(QScrollArea* scroller, const QWidget* control) {
    const QRect own(control->mapTo(scroller->widget(), QPoint()), control->size());
    const QSize view = scroller->viewport()->size();
    const QSize kept = own.size().boundedTo(view);
    // Centre and margins describe the kept rectangle; the margins round up so that an odd size is
    // covered whole.
    scroller->ensureVisible(own.left() + kept.width() / 2, own.top() + kept.height() / 2,
                            (kept.width() + 1) / 2, (kept.height() + 1) / 2);
}

bool MostlyCovered(const QWidget* place, const QWidget* cover) {
    const QRect own(place->mapTo(cover->parentWidget(), QPoint()), place->size());
    const QRect hidden = own & cover->geometry();
    // Exactly half hidden does not count, and 2LL keeps the products in 64 bits.
    return 2LL * hidden.width() * hidden.height() > 1LL * own.width() * own.height();
}

}  // namespace platform
