// A browser pane that records what the windows ask of it, and can be told to
// refuse a navigation the way a real pane refuses a bad address.
#pragma once

#include "platform/BrowserPane.h"

#include <QStringList>
#include <QWidget>

#include <stdexcept>

class FakeBrowserPane final : public QWidget, public BrowserPane {
public:
    FakeBrowserPane(PaneRole role, QWidget* parent) : QWidget(parent), role(role) {
        setFocusPolicy(Qt::StrongFocus);  // a browser view takes part in the tab order
    }

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override {
        if (refuseNavigation) throw std::runtime_error("navigation refused");
        navigations << address;
    }
    void SetBodyHtml(const QString& markup) override { bodies << markup; }

    const PaneRole role;
    bool refuseNavigation = false;
    QStringList navigations;
    QStringList bodies;
};

// A factory that makes fakes and remembers them; refusals can be set up for
// the panes before the window that creates them runs FormCreate.
struct FakePaneFactory {
    FakeBrowserPane* main = nullptr;
    FakeBrowserPane* result = nullptr;
    bool refuseMainNavigation = false;

    PaneFactory Factory() {
        return [this](PaneRole role, QWidget* parent) -> BrowserPane* {
            auto* pane = new FakeBrowserPane(role, parent);
            (role == PaneRole::Main ? main : result) = pane;
            if (role == PaneRole::Main) pane->refuseNavigation = refuseMainNavigation;
            return pane;
        };
    }
};
