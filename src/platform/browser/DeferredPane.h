// A browser pane that comes into being when it is first shown, or just after
// the window first shows it on screen; until then what is asked of it is kept
// for it. Why: the result pane's page and render process cost nothing until
// the converter is opened, and the main window is on screen before the web
// engine starts. Once a web pane, it has a text pane stand in for it while
// the engine has not the memory for a document: looked at before each act
// that needs one, and when the web pane finds it so; the next act with room
// goes to the web pane again.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

class NoEnginePane;
class WebEnginePane;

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

    // Whether the text pane stands in now for the web pane: /dev/shm has no
    // room for a document. Asked before each act that needs one; the pane
    // that shows changes with the answer.
    bool StandsIn();
    // The text pane, once made; null before.
    NoEnginePane* StandIn() const { return standIn_; }
    // The text pane was made: what the kind sets on its pane goes to it too.
    virtual void StandInMade(NoEnginePane& standIn) = 0;
    // The web pane could not show what it was last asked: the text pane, now
    // in its place, is asked it.
    virtual void AskStandIn(NoEnginePane& standIn) = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakePane();
    // Puts the widget in the pane's place: its size, name, tab stop and focus
    // frame.
    void Place(QWidget* widget);
    void SetStandingIn(bool standIn);

    Maker make_;
    MakeWhen when_;
    bool makePosted_ = false;
    BrowserPane* pane_ = nullptr;
    QStringList navigations_;
    WebEnginePane* web_ = nullptr;  // pane_, when it is one
    NoEnginePane* standIn_ = nullptr;
    bool standingIn_ = false;
    QString missed_;  // the last navigation the web pane missed while stood in for
};

// The main pane, made once the window is first on screen; the tool rules
// set before wait for it. The text pane in its place says why no page shows.
class DeferredMainPane final : public DeferredPane, public MainBrowserPane {
public:
    DeferredMainPane(QWidget* parent, std::function<MainBrowserPane*(QWidget*)> make);
    void SetToolRules(ToolRules rules) override;
    void SetShownTold(std::function<void(const QString& title)> told) override;

private:
    void Made() override;
    void StandInMade(NoEnginePane& standIn) override;
    void AskStandIn(NoEnginePane& standIn) override;

    MainBrowserPane* main_ = nullptr;
    std::optional<ToolRules> rules_;
    std::function<void(const QString& title)> shownTold_;
};

// The result pane, made when first shown; only the last body written before
// waits for it. The text pane in its place shows the result as text.
class DeferredResultPane final : public DeferredPane, public ResultBrowserPane {
public:
    DeferredResultPane(QWidget* parent, std::function<ResultBrowserPane*(QWidget*)> make);
    void SetBodyHtml(const QString& markup) override;

private:
    void Made() override;
    void StandInMade(NoEnginePane&) override {}
    void AskStandIn(NoEnginePane& standIn) override;

    ResultBrowserPane* result_ = nullptr;
    std::optional<QString> body_;      // written before the pane was made
    std::optional<QString> lastBody_;  // the last written
};

}  // namespace platform
