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
// `deferResult`, the result pane is made the way the program makes it: when
// first shown.
struct FakePaneFactory {
    FakeBrowserPane* main = nullptr;
    FakeBrowserPane* result = nullptr;
    bool refuseMainNavigation = false;
    bool deferResult = false;
    int resultsMade = 0;

    platform::PaneFactory Factory() {
        return [this](platform::PaneRole role, QWidget* parent) -> platform::BrowserPane* {
            if (role == platform::PaneRole::Main) {
                main = new FakeBrowserPane(parent);
                main->refuseNavigation = refuseMainNavigation;
                return main;
            }
            const auto make = [this](QWidget* p) {
                ++resultsMade;
                return result = new FakeBrowserPane(p);
            };
            if (!deferResult) return make(parent);
            return new platform::DeferredPane(parent, make, [](const QString& address) {
                platform::WebEnginePane::CheckedAddress(address);
            });
        };
    }
};
