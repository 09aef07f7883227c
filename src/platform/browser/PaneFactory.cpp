#include "platform/browser/PaneFactory.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/DeferredPane.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/NoEnginePane.h"
#include "platform/browser/ResultPane.h"
#include "platform/shell/Application.h"

namespace platform {

PaneMakers RealPanes() {
    if (!WebEngineCanStart())
        return {[](QWidget* p) -> MainBrowserPane* { return new NoEnginePane(p); },
                [](QWidget* p) -> ResultBrowserPane* { return new NoEnginePane(p); }};
    return {[](QWidget* p) -> MainBrowserPane* { return new MainPane(p); },
            [](QWidget* p) -> ResultBrowserPane* { return new ResultPane(p); }};
}

PaneMakers Deferred(PaneMakers makers) {
    const auto check = [](const QString& address) { CheckedAddress(address); };
    return {[main = std::move(makers.main), check](QWidget* parent) -> MainBrowserPane* {
                return new DeferredMainPane(parent, main, check);
            },
            [result = std::move(makers.result), check](QWidget* parent) -> ResultBrowserPane* {
                return new DeferredResultPane(parent, result, check);
            }};
}

PaneMakers ProgramPanes() { return Deferred(RealPanes()); }

}  // namespace platform
