// A browser pane that records what the windows ask of it, and can be told to
// refuse a navigation the way a real pane refuses a bad address.
#pragma once

#include "platform/BrowserPane.h"
#include "platform/DeferredPane.h"
#include "platform/WebEnginePane.h"

#include <QStringList>
#include <QWidget>

#include <stdexcept>

class FakeBrowserPane final : public QWidget, public platform::BrowserPane {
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

    bool refuseNavigation = false;
    QStringList navigations;
    QStringList bodies;
};

// A factory that makes fakes and remembers them; refusals can be set up for
// the panes before the window that creates them runs FormCreate. With
// `deferResult` and `deferMain`, the panes are made the way the program makes
// them: the result pane when first shown, the main pane once first painted.
struct FakePaneFactory {
    FakeBrowserPane* main = nullptr;
    FakeBrowserPane* result = nullptr;
    bool refuseMainNavigation = false;
    bool deferResult = false;
    bool deferMain = false;
    int resultsMade = 0;
    int mainsMade = 0;

    platform::PaneFactory Factory() {
        return [this](platform::PaneRole role, QWidget* parent) -> platform::BrowserPane* {
            const auto check = [](const QString& address) {
                platform::WebEnginePane::CheckedAddress(address);
            };
            if (role == platform::PaneRole::Main) {
                const auto make = [this](QWidget* p) {
                    ++mainsMade;
                    main = new FakeBrowserPane(p);
                    main->refuseNavigation = refuseMainNavigation;
                    return main;
                };
                if (!deferMain) return make(parent);
                return new platform::DeferredPane(parent, make, check,
                                                  platform::DeferredPane::MakeWhen::Painted);
            }
            const auto make = [this](QWidget* p) {
                ++resultsMade;
                return result = new FakeBrowserPane(p);
            };
            if (!deferResult) return make(parent);
            return new platform::DeferredPane(parent, make, check);
        };
    }
};
