// The result pane: a document of its own whose body the converter writes.
// The pane runs no page scripts, loads for the markup only images, style
// sheets and fonts from the web and sends nothing (no form submits), under a
// content security policy it sets on its document before the first write. It
// always shows the last body: a write waits for a document that is loading,
// and the body is written again after any load of its own empty document or
// an end of the render process. Its menu only copies. What its page is asked
// is answered by ResultPage.
#pragma once

#include "platform/browser/WebEnginePane.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class ResultPane final : public WebEnginePane, public ResultBrowserPane {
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
    void OnRenderProcessEnded(bool starved) override;
    QString StarvedText() const override;
    // Whether the document shown is one of the program's own, not a page a
    // followed link brought.
    bool ShowsOwnDocument() const;
    void DocumentReady();
    void LoadBlankDocument();
    void WriteLastBody();
    // The pane's own empty document, before any result, is named as the pane
    // is, so that a screen reader coming to it hears what it is for.
    void NameEmptyDocument();
    // Writes the markup into the body of the current document, under the
    // pane's content security policy, and calls `done` with whether it got
    // there (never when the pane is gone by then).
    void WriteBody(const QString& markup, std::function<void(bool written)> done);

    bool documentReady_ = false;
    std::optional<QString> lastBody_;  // the body the document should hold
    bool bodyHeld_ = false;            // lastBody_ waits for a document
    bool gaveUp_ = false;  // the render process ended too often, or starved: wait for a write
    // Gone before the page is: an answer the page gives as it goes finds no
    // pane to reach.
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace platform
