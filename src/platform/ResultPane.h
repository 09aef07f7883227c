// The result pane: a document whose body the converter writes. It runs no
// page scripts at all: its body is written by a script of ours in an isolated
// world, with the markup passed as a JSON string, so markup that came from
// the network never runs code. It leaves its document only when the user
// clicks a link to the web, and then stays in the pane: refreshes, redirects,
// frames, objects and embeds asked for by the markup load nothing, and no
// address goes to the desktop.
//
// The pane always shows the last body it was given, in a document of its
// own. A write that comes while no document is ready is held and applied
// when the load ends, however it ends; after any load of its own empty
// document (a reload, history) and when the render process ends, the last
// body is written again; a write after a followed link goes into a fresh
// empty document. It downloads nothing, and its menu only copies.
#pragma once

#include "platform/WebEnginePane.h"

#include <optional>

namespace platform {

class ResultPane final : public WebEnginePane {
    Q_OBJECT
public:
    explicit ResultPane(QWidget* parent);

    // Its job: the body of the document, written, held or written again.
    void SetBodyHtml(const QString& markup) override;
    // A navigation makes the next write wait for the new document.
    void Navigate(const QString& address) override;

    // Copy, select all, and over a link copy its address.
    QMenu* MakeContextMenu() override;

signals:
    // A body write has reached the live document.
    void bodyWritten();

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnRenderProcessEnded() override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;
    void OnDownloadRequested(QWebEngineDownloadRequest* request) override;
    // Whether the document shown is one of the program's own, not a page a
    // followed link brought.
    bool ShowsOwnDocument() const;
    void DocumentReady();
    void LoadBlankDocument();
    void WriteLastBody();

    bool documentReady_ = false;
    std::optional<QString> lastBody_;  // the body the document should hold
    bool bodyHeld_ = false;            // lastBody_ waits for a document
    bool gaveUp_ = false;              // the render process ended too often: wait for a write
};

}  // namespace platform
