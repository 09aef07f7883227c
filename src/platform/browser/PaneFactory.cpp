#include "platform/browser/PaneFactory.h"

#include "platform/browser/DeferredPane.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/ResultPane.h"

namespace platform {

PaneMakers RealPaneMakers() {
    return {[](QWidget* p) -> BrowserPane* { return new MainPane(p); },
            [](QWidget* p) -> BrowserPane* { return new ResultPane(p); }};
}

BrowserPane* MakePaneOf(PaneRole role, QWidget* parent, const PaneMakers& makers) {
    const auto check = [](const QString& address) { WebEnginePane::CheckedAddress(address); };
    if (role == PaneRole::Main)
        return new DeferredPane(parent, makers.main, check, DeferredPane::MakeWhen::Painted);
    return new DeferredPane(parent, makers.result, check, DeferredPane::MakeWhen::Shown);
}

BrowserPane* MakePane(PaneRole role, QWidget* parent) {
    return MakePaneOf(role, parent, RealPaneMakers());
}

}  // namespace platform
