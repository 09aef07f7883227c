// The rule every box a page raises follows (alert, confirm, prompt,
// leave-page, sign-in, save, print, the question about another program): one
// box at a time in the whole program, and only while its pane can be seen
// and no other modal box of the program is up; a request meanwhile gets the
// answer a closed box gives. A page's own save and print boxes come once per
// user action. A box that comes moments after the page's last offers to stop
// the page's boxes. Only a navigation of the user's or the program's gives a
// page a clean slate (the stop lifted, the timing forgotten): whose a
// navigation is, the page's NavigationOrigin tells.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class QWidget;

namespace platform {

class NavigationOrigin;
class WebEnginePane;

class PageBoxes final : public QObject {
public:
    // The rule of the page, shown in the pane, whose navigations `origin`
    // tells apart; the page owns both.
    PageBoxes(QObject* page, const WebEnginePane* pane, const NavigationOrigin& origin);
    // The window the page's boxes belong to.
    QWidget* Owner() const;
    // Whether a box may show now: the pane can be seen and no modal box of
    // the program is open.
    bool MayShow() const;
    // Whether a box the page raises by itself (a dialog, a sign-in) may show:
    // also, the user has not stopped the page's boxes.
    bool MayAsk() const { return !Stopped() && MayShow(); }
    // Whether the box about to show comes moments after the page's last one,
    // and so offers the stop.
    bool InARow() const;
    // The page's dialog or sign-in has closed; the user may have stopped
    // the page's boxes with it.
    void Closed(bool stop);
    // Whether a page's own save or print box may show now; if so, it is the
    // one of this user action.
    bool ClaimUnprompted();

private:
    // Whether the user stopped the page's boxes in the slate it has.
    bool Stopped() const;

    const WebEnginePane* pane_;
    const NavigationOrigin& origin_;
    std::optional<unsigned> unpromptedIn_;  // the user action of the page's last own box
    std::optional<unsigned> stoppedIn_;     // the slate in which the user stopped its boxes
    QElapsedTimer lastClosed_;              // since the page's last dialog or sign-in closed
    unsigned closedIn_ = 0;                 // in the slate it had then
};

}  // namespace platform
