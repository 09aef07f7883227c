// A browser pane as the windows use it: a widget to place, a navigation that
// returns at once, and a write of the current document's body.
// The real panes are MainPane and ResultPane; window tests use recording fakes.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

class BrowserPane {
public:
    virtual ~BrowserPane() = default;

    // The widget to place in the window; its parent owns it (and the pane).
    virtual QWidget* Widget() = 0;

    // Starts a plain GET of the address and returns at once. Throws
    // std::runtime_error when the address cannot be navigated to.
    virtual void Navigate(const QString& address) = 0;

    // The body of the current document becomes the markup; the rest of the
    // document stays. A write that comes while a document is still loading is
    // held (only the last one) and applied once the load has ended, however it
    // ended; a write that cannot reach the document is told in the error box.
    virtual void SetBodyHtml(const QString& markup) = 0;
};

// Which pane a window asks for: the main pane shows pages from the web, the
// result pane holds a document whose body the converter writes.
enum class PaneRole { Main, Result };

// Makes a pane whose widget is a child of the given parent. Tests pass
// factories of recording fakes.
using PaneFactory = std::function<BrowserPane*(PaneRole role, QWidget* parent)>;

}  // namespace platform
