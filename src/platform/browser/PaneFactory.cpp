/*
 * Chooses which pane classes the windows get and wraps their makers so that construction can wait.
 * RealPanes picks the makers, and Deferred puts each inside a pane that is handed the maker to use
 * later.
 */
#include "platform/browser/PaneFactory.h"

#include "platform/browser/DeferredPane.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/NoEnginePane.h"
#include "platform/browser/ResultPane.h"
#include "platform/browser/WebEngine.h"

namespace platform {

PaneMakers RealPanes() {
    // Asked once per call and not per pane, so both makers agree; ProgramPanes therefore asks
    // before any pane exists.
    if (!WebEngineCanStart())
        return {[](QWidget* p) -> MainBrowserPane* { return new NoEnginePane(p); },
                [](QWidget* p) -> ResultBrowserPane* { return new NoEnginePane(p); }};
    return {[](QWidget* p) -> MainBrowserPane* { return new MainPane(p); },
            [](QWidget* p) -> ResultBrowserPane* { return new ResultPane(p); }};
}

PaneMakers Deferred(PaneMakers makers) {
    // Each maker is moved into its own lambda, which keeps it for as long as panes may be made.
    return {[main = std::move(makers.main)](QWidget* parent) -> MainBrowserPane* {
                return new DeferredMainPane(parent, main);
            },
            [result = std::move(makers.result)](QWidget* parent) -> ResultBrowserPane* {
                return new DeferredResultPane(parent, result);
            }};
}

PaneMakers ProgramPanes() { return Deferred(RealPanes()); }

}  // namespace platform
