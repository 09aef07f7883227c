// What the program's two browser panes share over a QWebEngineView: the web
// engine's start, the address check of Navigate, the count of render-process
// ends, the starved engine told once and signalled each time. What a page may
// ask is answered by the pane's page.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <deque>
#include <functional>

class QMenu;
class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace platform {

class WebEnginePane : public QWebEngineView, public virtual BrowserPane {
    Q_OBJECT
public:
    ~WebEnginePane() override;

    QWidget* Widget() override { return this; }
    void Navigate(const QString& address) override;

    // How often the render process may end within a minute before the pane
    // stops making new documents for it.
    static constexpr int kRenderEndsPerMinute = 3;

    // Whether the user cannot see the pane: not shown, or covered by a
    // sibling (the converter panel over the main pane).
    bool Covered() const;

    // The context menu for the point last right-clicked; the caller owns it.
    virtual QMenu* MakeContextMenu() = 0;

signals:
    // The engine had not the memory for a document: a load failed for want
    // of it, or a render process ended while /dev/shm had no room.
    void starved();

protected:
    // Starts the web engine, then takes `page` (made by the pane's own kind)
    // as the pane's page and applies what both panes set.
    WebEnginePane(QWidget* parent, const std::function<QWebEnginePage*(WebEnginePane*)>& makePage);

    virtual void OnLoadingChanged(const QWebEngineLoadingInfo& info) = 0;
    // `starved`: it ended while /dev/shm had no room, and another document
    // would fare no better; the pane waits for the user's next step.
    virtual void OnRenderProcessEnded(bool starved) = 0;
    // What the user is told, once until a document shows again, when the
    // engine has not the memory to show any document.
    virtual QString StarvedText() const = 0;

    void contextMenuEvent(QContextMenuEvent* event) override;

    // Counts an end of the render process: true when it has ended too often
    // within a minute, and the pane should wait for the user's next step
    // rather than make another document; the count then starts afresh.
    bool RenderEndedTooOften();
    void ForgetRenderEnds() { renderEnds_.clear(); }

    // The address last navigated to, as it was asked for.
    const QString& Requested() const { return requested_; }

private:
    void NoteStarvation(const QWebEngineLoadingInfo& info);

    std::deque<std::chrono::steady_clock::time_point> renderEnds_;  // lately
    bool toldStarved_ = false;
    QString requested_;
};

}  // namespace platform
