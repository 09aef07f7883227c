// Whose load the main pane's page has under way: the user's, the program's or
// the page's own. It takes the engine's events in the order they come and
// answers the two rules that depend on it, the box rule (PageBoxes: a page's
// stop and its boxes' timing last until a navigation of the user's or the
// program's starts; a page's own save or print box comes once per user
// action) and the download rule (a download is asked about only while the
// document that may have asked for it is the one shown).
//
// A navigation is the user's when the menu's back, forward or reload starts
// it, or a press in the pane does: a click the link it was on (as the engine
// last said where the mouse is) or a form it sends, Enter a link or form,
// Space a form's button. A press that starts nothing claims nothing: the
// page's own reload, redirect or script navigation after it stays the page's
// own, also the script's `location =` that the engine reports as a clicked
// link. A document that navigates again before its own load has ended gets
// no load of its own from the engine: that navigation is the page's own,
// unless the user's.
#pragma once

#include <QUrl>

#include <optional>

namespace platform {

class NavigationOrigin {
public:
    // A navigation's kind as the engine reports it.
    enum class Kind { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Other, Redirect };
    // How a top-frame load ended: with a document (the server's error page
    // among them), stopped without one (perhaps become a download), or failed
    // (our own page follows).
    enum class End { Succeeded, ServersErrorPage, Stopped, Failed };
    enum class Whose { User, Program, Page };
    // What the user pressed in the pane.
    enum class Press {
        Click,  // with the main button
        Enter,  // Enter or Return
        Space,
        Other,  // another button or key
    };

    // The engine says the mouse is over a link of the address (empty: over
    // none).
    void LinkHovered(const QUrl& url) { hovered_ = url; }
    // The user clicked or typed in the pane.
    void Pressed(Press press);
    // The menu's back, forward or reload: the next load is the user's.
    void UserNavigates() { next_ = Whose::User; }
    // The program's own navigation (the start page, the date button).
    void ProgramNavigates() { next_ = Whose::Program; }
    // The engine asks whether a frame may go to a web address or one shown
    // in the pane.
    void NavigationAsked(const QUrl& url, Kind kind, bool mainFrame);
    // A top-frame load has started; `web` for a web address.
    void LoadStarted(bool web);
    // The pane shows a document of this address.
    void Committed(const QUrl& url) { shown_ = url; }
    void LoadEnded(const QUrl& url, End end);
    // The page's render process has ended: its document is gone.
    void RenderProcessEnded();

    // Whose the load under way, or the last one, is.
    Whose Loading() const { return loading_; }
    // Whether the top frame is loading a web address.
    bool WebLoadUnderWay() const { return webLoad_; }
    // Whether a download of the address can come from the document shown.
    bool FromShownDocument(const QUrl& download) const;
    // The page's slate of boxes: a new one with each navigation of the
    // user's or the program's that starts.
    unsigned Slate() const { return slate_; }
    // The user's latest action: a new one with each press in the pane and
    // with each new slate.
    unsigned Action() const { return action_; }

private:
    // Whether a press since the last load started may have started the
    // navigation.
    bool StartedByPress(const QUrl& url, Kind kind) const;

    bool webLoad_ = false;  // the top frame is loading a web address
    Whose loading_ = Whose::Program;
    std::optional<Whose> next_;  // whose the next load to start is
    QUrl hovered_;               // the link the mouse is over, as the engine last said
    // Since the last load started: the link a click was on, and whether a
    // click or key could have sent a form or activated a link.
    QUrl clickedLink_;
    bool mayHaveSentForm_ = false;
    bool mayHaveActivatedLink_ = false;
    std::optional<QUrl> goingTo_;    // where the top frame is on its way to
    std::optional<QUrl> stoppedAt_;  // where its last load stopped, with no document
    QUrl shown_;
    bool movedOnByItself_ = false;  // since the user last acted or navigated
    unsigned slate_ = 0;
    unsigned action_ = 0;
};

}  // namespace platform
