// The browser panes as the windows use them: a widget to place and a
// navigation that returns at once; the main pane's tools follow rules the
// window around it sets, and the result pane's body can be written. The real
// panes are MainPane and ResultPane; window tests use recording fakes.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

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
};

// What the window around the main pane decides for its tools (find, zoom,
// print, PDF), which act only while the pane can be seen.
struct ToolRules {
    // Whether they may act now (not while the keys belong to a window inside
    // the window, say); null: whenever the pane can be seen.
    std::function<bool()> mayAct;
    // The name a page's PDF is proposed under, when it is a page the window
    // knows (the day's quotation); null or nothing: the page's own name
    // (PageFileName).
    std::function<std::optional<QString>(const QUrl& page)> pdfName;
};

// The main pane: pages of the web, with its tools.
class MainBrowserPane : public virtual BrowserPane {
public:
    virtual void SetToolRules(ToolRules rules) = 0;
    // Told the title of each page the pane comes to show (its address where
    // it has none) once the page's load has ended, our own pages for a page
    // that could not be opened included; a load a newer one replaced tells
    // nothing.
    virtual void SetShownTold(std::function<void(const QString& title)> told) = 0;
};

// The result pane: a document whose body the converter writes.
class ResultBrowserPane : public virtual BrowserPane {
public:
    // The body of the current document becomes the markup; the rest of the
    // document stays. A write that comes while a document is still loading is
    // held (only the last one) and applied once the load has ended, however it
    // ended; a write that cannot reach the document is told in the error box.
    virtual void SetBodyHtml(const QString& markup) = 0;
};

// Makes the panes of a window, each a child of the given parent. Tests make
// recording fakes.
struct PaneMakers {
    std::function<MainBrowserPane*(QWidget* parent)> main;
    std::function<ResultBrowserPane*(QWidget* parent)> result;
};

}  // namespace platform
