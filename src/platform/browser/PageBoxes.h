// The rule every box a page raises follows (alert, confirm, prompt,
// leave-page, sign-in, save, print, the question about another program).
//
// One box at a time in the whole program: a page's box shows only while its
// pane can be seen and no other modal box of the program is up (the
// program's error boxes, the calculator's, the user's own print and PDF
// dialogs, a download's save dialog, another page's box); a request that
// comes meanwhile gets the answer a closed box gives, and the page's next one
// may show once that box has closed.
//
// A page's own save and print boxes come once per user action: after one, a
// page asks in vain until the user clicks or types in the pane, or goes to
// another page (the engine holds a page's further downloads while a box is
// open and hands them over when it closes). A box a page asks for moments
// after its last offers to stop the page's boxes; once stopped, its dialogs
// and sign-ins are answered as closed.
//
// Only a navigation the user starts gives a page a clean slate (the stop
// lifted, the boxes' timing forgotten): the program's own, the menu's reload,
// back and forward, and a link or form the user's click or key activates. A
// press that starts nothing claims nothing: the page's own reload or redirect
// after it keeps the slate the page had. A page that raises boxes carries its
// rule.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWebEnginePage>

class QWidget;

namespace platform {

class WebEnginePane;

class PageBoxes final : public QObject {
public:
    // The rule of the page, shown in the pane; the page owns it.
    PageBoxes(QWebEnginePage* page, const WebEnginePane* pane);
    // The window the page's boxes belong to.
    QWidget* Owner() const;
    // Whether a box may show now: the pane can be seen and no modal box of
    // the program is open.
    bool MayShow() const;
    // Whether a box the page raises by itself (a dialog, a sign-in) may show:
    // also, the user has not stopped the page's boxes.
    bool MayAsk() const { return !stopped_ && MayShow(); }
    // Whether the box about to show comes moments after the page's last one,
    // and so offers the stop.
    bool InARow() const;
    // The page's dialog or sign-in has closed; the user may have stopped
    // the page's boxes with it.
    void Closed(bool stop);
    // Whether a page's own save or print box may show now; if so, it is the
    // one of this user action.
    bool ClaimUnprompted();

    // The user clicked or typed in the pane: a page's own save or print box
    // may come once more, and a navigation that act starts is the user's.
    void UserActed();
    // The next load is the program's or the user's own (the start page, the
    // date button, the menu's reload, back and forward).
    void UserNavigates() { userNavigates_ = true; }
    // Whether a navigation the user started is under way (the next load is
    // the user's).
    bool UserNavigating() const { return userNavigates_; }
    // The top frame is to go somewhere: a link or form the user's act
    // activated makes it the user's navigation.
    void TopFrameNavigates(QWebEnginePage::NavigationType type);
    // A top-frame load has started; whether it is the user's, which gives
    // the page a clean slate.
    bool LoadStarted();

private:
    const WebEnginePane* pane_;
    bool unpromptedShown_ = false;  // since the user last acted in the pane
    bool userActed_ = false;        // since the last load started
    bool userNavigates_ = false;    // the next load to start is the user's
    bool stopped_ = false;          // the user stopped the page's boxes
    QElapsedTimer lastClosed_;      // since the page's last dialog or sign-in closed
};

}  // namespace platform
