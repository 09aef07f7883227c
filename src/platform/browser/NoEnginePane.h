// The pane that stands in for both browser panes when the web engine cannot
// start, or has not the memory to show a document: it says so in Chinese,
// and shows a result written to it as rich text, so that the converter and
// the calculator go on working.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QTextEdit>

namespace platform {

class NoEnginePane final : public QTextEdit, public MainBrowserPane, public ResultBrowserPane {
    Q_OBJECT
public:
    // Says the notice.
    explicit NoEnginePane(QWidget* parent, const QString& notice = kNotice);

    QWidget* Widget() override { return this; }
    // Checks the address as a real pane would, and shows nothing of it.
    void Navigate(const QString& address) override;
    void SetToolRules(ToolRules) override {}
    // Each navigation shows the notice again, and tells it.
    void SetShownTold(std::function<void(const QString& title)> told) override {
        shownTold_ = std::move(told);
    }
    // The markup as rich text, after the notice; nothing it names is loaded.
    void SetBodyHtml(const QString& markup) override;

    // What the pane says: the engine cannot start; it has not the memory.
    static const QString kNotice;
    static const QString kStarvedNotice;

private:
    const QString notice_;
    std::function<void(const QString& title)> shownTold_;
};

}  // namespace platform
