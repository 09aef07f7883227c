/*
 * Decides whether a page's box may show by comparing stored numbers with the slate and action
 * NavigationOrigin gives now. Nothing is reset when a navigation starts: the old numbers simply
 * stop matching.
 */
#include "platform/browser/PageBoxes.h"

#include "platform/browser/NavigationOrigin.h"
#include "platform/browser/WebEnginePane.h"
#include "platform/shell/Presenter.h"

namespace platform {
namespace {

// A page's box within this time of its last offers to stop its boxes.
constexpr qint64 kBoxesInARowMs = 3000;

}  // namespace

PageBoxes::PageBoxes(QObject* page, const WebEnginePane* pane, const NavigationOrigin& origin)
    : QObject(page), pane_(pane), origin_(origin) {}

QWidget* PageBoxes::Owner() const { return pane_->window(); }

bool PageBoxes::MayShow() const { return OpenModalBoxes() == 0 && !pane_->Covered(); }

bool PageBoxes::InARow() const {
    return lastClosed_.isValid() && closedIn_ == origin_.Slate() &&
           lastClosed_.elapsed() < kBoxesInARowMs;
}

void PageBoxes::Closed(bool stop) {
    lastClosed_.start();
    closedIn_ = origin_.Slate();
    stoppedIn_.reset();
    if (stop) stoppedIn_ = origin_.Slate();
}

// An empty optional equals no number, so slate 0 is not stopped at the outset.
bool PageBoxes::Stopped() const { return stoppedIn_ == origin_.Slate(); }

bool PageBoxes::ClaimUnprompted() {
    // MayShow comes first, so that a refused request does not use up the action's one box.
    if (!MayShow() || unpromptedIn_ == origin_.Action()) return false;
    unpromptedIn_ = origin_.Action();
    return true;
}

}  // namespace platform
