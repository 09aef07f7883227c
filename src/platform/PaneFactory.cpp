#include "platform/PaneFactory.h"

#include "platform/DeferredPane.h"
#include "platform/MainPane.h"
#include "platform/ResultPane.h"

namespace platform {

BrowserPane* MakePane(PaneRole role, QWidget* parent) {
    const auto check = [](const QString& address) { WebEnginePane::CheckedAddress(address); };
    if (role == PaneRole::Main)
        return new DeferredPane(
            parent, [](QWidget* p) { return new MainPane(p); }, check,
            DeferredPane::MakeWhen::Painted);
    return new DeferredPane(
        parent, [](QWidget* p) { return new ResultPane(p); }, check, DeferredPane::MakeWhen::Shown);
}

}  // namespace platform
