// A browser pane that records what the windows ask of it, and can be told to
// refuse a navigation the way a real pane refuses a bad address.
#pragma once

#include "platform/browser/BrowserPane.h"
#include "platform/browser/PaneFactory.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <stdexcept>
#include <utility>

class FakeBrowserPane final : public QWidget,
                              public platform::MainBrowserPane,
                              public platform::ResultBrowserPane {
public:
    explicit FakeBrowserPane(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);  // a browser view takes part in the tab order
    }

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override {
        if (refuseNavigation) throw std::runtime_error("navigation refused");
        navigations << address;
    }
    void SetBodyHtml(const QString& markup) override { bodies << markup; }
    void SetToolRules(platform::ToolRules rules) override { toolRules = std::move(rules); }
    void SetShownTold(std::function<void(const QString& title)> told) override {
        shownTold = std::move(told);
    }

    bool refuseNavigation = false;
    QStringList navigations;
    QStringList bodies;
    std::optional<platform::ToolRules> toolRules;
    std::function<void(const QString& title)> shownTold;
};

// A factory that makes fakes and remembers them; refusals can be set up for
// the panes before the window that creates them runs FormCreate. With
// `deferResult` and `deferMain`, the panes are made by the program's own
// rules: the result pane when first shown, the main pane once first painted.
struct FakePaneFactory {
    FakeBrowserPane* main = nullptr;
    FakeBrowserPane* result = nullptr;
    bool refuseMainNavigation = false;
    bool deferResult = false;
    bool deferMain = false;
    int resultsMade = 0;
    int mainsMade = 0;

    platform::PaneMakers Factory() {
        const platform::PaneMakers fakes{[this](QWidget* p) -> platform::MainBrowserPane* {
                                             ++mainsMade;
                                             main = new FakeBrowserPane(p);
                                             main->refuseNavigation = refuseMainNavigation;
                                             return main;
                                         },
                                         [this](QWidget* p) -> platform::ResultBrowserPane* {
                                             ++resultsMade;
                                             return result = new FakeBrowserPane(p);
                                         }};
        const platform::PaneMakers deferred = platform::Deferred(fakes);
        return {deferMain ? deferred.main : fakes.main,
                deferResult ? deferred.result : fakes.result};
    }
};
