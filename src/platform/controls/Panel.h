// A raised panel that groups controls: a frame to the eye, a pane to a
// screen reader. Qt exports a plain frame with a role that AT-SPI calls a
// window's, and a screen reader then takes the panel for the window of the
// controls in it, finds it inactive and says nothing of them.
#pragma once

#include <QFrame>

namespace platform {

class Panel final : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent);
};

}  // namespace platform
