// A browser pane that comes into being when it is first shown, or just after
// the window first shows it on screen; until then navigations and the last
// body write are kept for it. Why: the result pane's page and render process
// cost nothing until the converter is opened, and the main window is on
// screen before the web engine starts.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

class DeferredPane final : public QWidget, public BrowserPane {
public:
    // Makes the real pane as a child of the given widget.
    using Maker = std::function<BrowserPane*(QWidget* parent)>;
    enum class MakeWhen {
        Shown,    // as the widget is shown
        Painted,  // once the widget's first painting is on screen
    };
    // `check` refuses an address the way the real pane would, at once.
    DeferredPane(QWidget* parent, Maker make, std::function<void(const QString&)> check,
                 MakeWhen when = MakeWhen::Shown);

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override;
    void SetBodyHtml(const QString& markup) override;

    // The real pane, once made; null before.
    BrowserPane* Pane() const { return pane_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakePane();

    Maker make_;
    std::function<void(const QString&)> check_;
    MakeWhen when_;
    bool makePosted_ = false;
    BrowserPane* pane_ = nullptr;
    QStringList navigations_;
    std::optional<QString> body_;
};

}  // namespace platform
