#include "platform/browser/PageBoxes.h"

#include "platform/browser/WebEnginePane.h"
#include "platform/shell/Presenter.h"

#include <utility>

namespace platform {
namespace {

// A page's box within this time of its last offers to stop its boxes.
constexpr qint64 kBoxesInARowMs = 3000;

}  // namespace

PageBoxes::PageBoxes(QWebEnginePage* page, const WebEnginePane* pane)
    : QObject(page), pane_(pane) {}

QWidget* PageBoxes::Owner() const { return pane_->window(); }

bool PageBoxes::MayShow() const { return OpenModalBoxes() == 0 && !pane_->Covered(); }

bool PageBoxes::InARow() const {
    return lastClosed_.isValid() && lastClosed_.elapsed() < kBoxesInARowMs;
}

void PageBoxes::Closed(bool stop) {
    lastClosed_.start();
    stopped_ = stop;
}

bool PageBoxes::ClaimUnprompted() {
    if (!MayShow() || unpromptedShown_) return false;
    unpromptedShown_ = true;
    return true;
}

void PageBoxes::UserActed() {
    unpromptedShown_ = false;
    userActed_ = true;
}

void PageBoxes::TopFrameNavigates(QWebEnginePage::NavigationType type) {
    if (userActed_ && (type == QWebEnginePage::NavigationTypeLinkClicked ||
                       type == QWebEnginePage::NavigationTypeFormSubmitted))
        userNavigates_ = true;
}

bool PageBoxes::LoadStarted() {
    userActed_ = false;
    if (!std::exchange(userNavigates_, false)) return false;
    unpromptedShown_ = false;
    stopped_ = false;
    lastClosed_.invalidate();
    return true;
}

}  // namespace platform
