#include "platform/browser/NavigationOrigin.h"

#include <utility>

namespace platform {

void NavigationOrigin::Pressed(Press press) {
    ++action_;
    movedOnByItself_ = false;
    if (press == Press::Click && !hovered_.isEmpty()) clickedLink_ = hovered_;
    mayHaveSentForm_ = mayHaveSentForm_ || press != Press::Other;
    mayHaveActivatedLink_ = mayHaveActivatedLink_ || press == Press::Enter;
}

bool NavigationOrigin::StartedByPress(const QUrl& url, Kind kind) const {
    if (kind == Kind::FormSubmitted) return mayHaveSentForm_;
    return kind == Kind::LinkClicked && (mayHaveActivatedLink_ || clickedLink_ == url);
}

void NavigationOrigin::NavigationAsked(const QUrl& url, Kind kind, bool mainFrame) {
    if (!mainFrame) return;
    if (StartedByPress(url, kind)) next_ = Whose::User;
    // A document that has arrived and navigates on before its load has ended
    // (a script's reload or redirect while a picture still comes) gets no
    // load of its own from the engine: the navigation is the page's own,
    // unless the user or the program started it. The engine may say that the
    // document arrived only after its script has asked to go on: a navigation
    // back to the very address the load is on its way to is the document's
    // own reload (a server's redirect goes elsewhere; one back to the
    // address asked for counts as the page's own too).
    if (goingTo_ && (*goingTo_ == shown_ || *goingTo_ == url) && !next_) loading_ = Whose::Page;
    goingTo_ = url;  // and on, through each redirect
}

void NavigationOrigin::LoadStarted(bool web) {
    webLoad_ = web;
    clickedLink_.clear();
    mayHaveSentForm_ = false;
    mayHaveActivatedLink_ = false;
    loading_ = next_.value_or(Whose::Page);
    if (!std::exchange(next_, std::nullopt)) return;
    ++slate_;
    ++action_;
    movedOnByItself_ = false;
}

void NavigationOrigin::LoadEnded(const QUrl& url, End end) {
    webLoad_ = false;
    goingTo_.reset();
    // A top-frame load stopped without a document may have become a
    // download, which then comes from the document still shown.
    stoppedAt_.reset();
    if (end == End::Stopped) stoppedAt_ = url;
    // A load that brought a document has replaced the page's; one stopped,
    // refused, or become a download has not, and one that failed is followed
    // by our own page.
    const bool replaced = end == End::Succeeded || end == End::ServersErrorPage;
    movedOnByItself_ = movedOnByItself_ || (loading_ == Whose::Page && replaced);
}

void NavigationOrigin::RenderProcessEnded() {
    webLoad_ = false;
    goingTo_.reset();
}

bool NavigationOrigin::FromShownDocument(const QUrl& download) const {
    // A top-frame navigation to the download's address, under way or stopped,
    // is the one that became the download: it left the document in place.
    // The document the user went to may ask before its load has ended (its
    // frames' downloads end it): once the pane shows its address, it is the
    // document shown.
    return !movedOnByItself_ && (!goingTo_ || goingTo_ == download || stoppedAt_ == download ||
                                 (loading_ != Whose::Page && goingTo_ == shown_));
}

}  // namespace platform
