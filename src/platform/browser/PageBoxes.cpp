/*
 * Keeps a page's boxes to one at a time, and its unprompted ones to one per user action.
 */
#include "platform/browser/PageBoxes.h"

#include "platform/browser/WebEnginePane.h"

#include <QWebEnginePage>

namespace platform {

PageBoxes::PageBoxes(QWebEnginePage* page, const WebEnginePane* pane)
    : QObject(page), pane_(pane) {}

QWidget* PageBoxes::Owner() const { return pane_->window(); }

bool PageBoxes::MayShow() const { return !open_ && !pane_->Covered(); }

bool PageBoxes::ClaimUnprompted() {
    // A claim refused while the pane is covered is not used up.
    if (!MayShow() || unpromptedShown_) return false;
    unpromptedShown_ = true;
    return true;
}

}  // namespace platform
