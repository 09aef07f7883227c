// A browser pane that comes into being when it is first shown, or just after
// the window first shows it on screen; until then what is asked of it is kept
// for it. Why: the result pane's page and render process cost nothing until
// the converter is opened, and the main window is on screen before the web
// engine starts.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

class DeferredPane : public QWidget, public virtual BrowserPane {
public:
    enum class MakeWhen {
        Shown,    // as the widget is shown
        Painted,  // once the widget's first painting is on screen
    };

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override;

    // The real pane, once made; null before.
    BrowserPane* Pane() const { return pane_; }

protected:
    // Makes the real pane as a child of the given widget.
    using Maker = std::function<BrowserPane*(QWidget* parent)>;
    // Until the pane is made, an address the real pane would refuse is
    // refused at once, in the same way.
    DeferredPane(QWidget* parent, Maker make, MakeWhen when);

    // The pane was made: what was kept for it goes to it now, after the
    // navigations asked before.
    virtual void Made() = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakePane();

    Maker make_;
    MakeWhen when_;
    bool makePosted_ = false;
    BrowserPane* pane_ = nullptr;
    QStringList navigations_;
};

// The main pane, made once the window is first on screen; the tool rules
// set before wait for it.
class DeferredMainPane final : public DeferredPane, public MainBrowserPane {
public:
    DeferredMainPane(QWidget* parent, std::function<MainBrowserPane*(QWidget*)> make);
    void SetToolRules(ToolRules rules) override;
    void SetShownTold(std::function<void(const QString& title)> told) override;

private:
    void Made() override;

    MainBrowserPane* main_ = nullptr;
    std::optional<ToolRules> rules_;
    std::function<void(const QString& title)> shownTold_;
};

// The result pane, made when first shown; only the last body written before
// waits for it.
class DeferredResultPane final : public DeferredPane, public ResultBrowserPane {
public:
    DeferredResultPane(QWidget* parent, std::function<ResultBrowserPane*(QWidget*)> make);
    void SetBodyHtml(const QString& markup) override;

private:
    void Made() override;

    ResultBrowserPane* result_ = nullptr;
    std::optional<QString> body_;
};

}  // namespace platform
