/*
 * Sets up a raised frame with one-pixel lines that accessibility clients see as a pane.
 */
#include "platform/controls/Panel.h"

#include "platform/shell/AccessibleRole.h"

namespace platform {

Panel::Panel(QWidget* parent) : QFrame(parent) {
    ExportInRole<Panel, QAccessible::Pane>();
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

}  // namespace platform
