// Reads, clicks and disturbs a live browser pane: runs an expression in the
// isolated world, where scripts run even while the page's own are switched
// off, and waits for its value; clicks until a click shows; ends its render
// process. And a stand-in for the desktop's handlers of addresses.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "support/Bounds.h"

class QMenu;

namespace platform {
class MainPane;
class WebEnginePane;
}  // namespace platform

// How long a test waits for a sign from the engine: a load's end, a value.
inline constexpr int kLoadTimeoutMs = Bound(30000);
// How long a click waits for its document to take the press before it is
// sent again.
inline constexpr int kClickTakenMs = Bound(5000);

// The expression's value as text, or "<timeout>" when none came in time.
QString Evaluate(platform::WebEnginePane& pane, const QString& expression);
// The text the pane's document shows, read by the pane itself.
QString Body(platform::WebEnginePane& pane);

// Ends the pane's render process the way the out-of-memory killer does, and
// waits until the pane has heard of it; false when there was none or the
// pane heard nothing in time.
bool KillRenderProcess(platform::WebEnginePane& pane);

// Shows the pane at 400 by 300; false when it did not reach the screen.
bool Show(platform::WebEnginePane& pane);
// Loads the address and waits for the load's end; false when nothing ended
// in time.
bool Load(platform::WebEnginePane& pane, const QString& address);
// Both, in that order.
bool ShowAndLoad(platform::WebEnginePane& pane, const QString& address);

// Clicks until the click shows. A click is sent again when the document did
// not take its press (a page just loaded may not take input yet), or took it
// and nothing showed; never once it has started a load or asked for a window,
// so that a click whose effect is slow does not come twice.
bool ClickUntil(platform::WebEnginePane& pane, QPoint at, const std::function<bool()>& shows);

// The menu a right-click at the point pops up, clicking again until one pops
// up; null when none came.
QMenu* RightClick(platform::WebEnginePane& pane, QPoint at);
// Right-clicks and picks the menu's entry of that text with the keyboard, as
// the user can; false when there was no such entry, or it could not be picked.
bool ChooseFromMenu(platform::WebEnginePane& pane, QPoint at, const QString& entry);

// A clicked link takes the focus, whatever the click then does.
std::function<bool()> LinkFocused(platform::WebEnginePane& pane, const QString& href);

// A link over the whole of a pane of 400 by 300, or over a band of it.
QString Link(const QString& href, const QString& more = {}, int top = 0, int height = 300);

// A main pane of 400 by 300 in a window, with a panel made after it, and so
// above it, as the converter panel lies over the main pane; shown or hidden.
struct PaneUnderPanel {
    QWidget window;
    platform::MainPane* pane;
    QWidget* panel;
    explicit PaneUnderPanel(bool panelShown);
};

// Stands in for the desktop's handlers of the schemes it is given.
class Desktop : public QObject {
    Q_OBJECT
public:
    explicit Desktop(QStringList schemes);
    ~Desktop() override;
    QList<QUrl> opened;
public slots:
    void openUrl(const QUrl& url) { opened << url; }

private:
    QStringList schemes_;
};

// The addresses whose loads the pane has reported ended (succeeded, failed or
// stopped), in order.
struct LoadEnds {
    QList<QUrl> ended;
    explicit LoadEnds(platform::WebEnginePane& pane);
    ~LoadEnds() { QObject::disconnect(listening_); }
    LoadEnds(const LoadEnds&) = delete;
    LoadEnds& operator=(const LoadEnds&) = delete;
    bool Ended(const QString& scheme) const;

private:
    QMetaObject::Connection listening_;
};
