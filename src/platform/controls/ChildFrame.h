// A window's child window inside it, with a caption bar and frame of its own
// (the calculator in the main window). Tab runs through it and on into the
// surrounding window's controls, as from any other control (a frame of this
// kind would keep it inside); Esc and Ctrl+F4 close it, as its close box
// does. A screen reader takes it for a part of the window, not a window of
// its own: such a window is never the active one, and a reader says nothing
// of what has the focus in it.
#pragma once

#include <QMdiSubWindow>

#include <functional>

namespace platform {

class ChildFrame final : public QMdiSubWindow {
public:
    // `leave` takes the focus on from the frame, forward or back.
    ChildFrame(QWidget* parent, Qt::WindowFlags flags, std::function<bool(bool next)> leave);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    std::function<bool(bool next)> leave_;
};

}  // namespace platform
