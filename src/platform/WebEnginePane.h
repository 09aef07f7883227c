// The real browser pane, a QWebEngineView.
//
// The main pane shows a short Chinese page of its own when an address cannot
// be loaded. The result pane runs no page scripts at all: its body is written
// by a script of ours in an isolated world, with the markup passed as a JSON
// string, so markup that came from the network never runs code.
#pragma once

#include "platform/BrowserPane.h"

#include <QWebEngineView>

#include <optional>

class QWebEngineLoadingInfo;

namespace platform {

class WebEnginePane final : public QWebEngineView, public BrowserPane {
    Q_OBJECT
public:
    WebEnginePane(PaneRole role, QWidget* parent);

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override;
    void SetBodyHtml(const QString& markup) override;

    // The page shown in place of one that could not be opened.
    static QString LoadFailurePage(const QString& address);

    // The factory the program entry hands to its windows.
    static BrowserPane* Make(PaneRole role, QWidget* parent) {
        return new WebEnginePane(role, parent);
    }

signals:
    // A body write has reached the live document.
    void bodyWritten();

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void WriteBody(const QString& markup);

    PaneRole role_;
    bool documentReady_ = false;
    QString requested_;
    std::optional<QString> pendingBody_;
};

}  // namespace platform
