// The main pane: the view of pages of the web, with short Chinese pages of
// our own for an address that cannot be opened, an untrusted certificate and
// a page that stopped, and its tools (find, zoom, print, PDF) under its
// menu. What a page may ask is answered by its page, MainPage.
#pragma once

#include "platform/browser/WebEnginePane.h"

#include <QString>

namespace platform {

class FindBar;
class MainPage;
class PageTools;

class MainPane final : public WebEnginePane, public MainBrowserPane {
    Q_OBJECT
public:
    explicit MainPane(QWidget* parent);
    ~MainPane() override;

    // The program's own navigation: the page it opens starts with a clean
    // slate of boxes.
    void Navigate(const QString& address) override;
    void SetToolRules(ToolRules rules) override;
    void SetShownTold(std::function<void(const QString& title)> told) override;

    // The page shown in place of one that could not be opened.
    static QString LoadFailurePage(const QString& address);
    // The page shown when the page stopped unexpectedly; the address is a
    // link that opens it again.
    static QString StoppedPage(const QString& address);
    // The page shown for a site whose certificate the engine does not trust.
    static QString UntrustedPage(const QString& host);

    // The engine's menu, less what leads nowhere here, with print and save
    // as PDF.
    QMenu* MakeContextMenu() override;

    FindBar* Finder() const { return findBar_; }

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnRenderProcessEnded(bool starved) override;
    QString StarvedText() const override;
    // The address as it was asked for, not as Chromium spells it.
    QString NameOf(const QUrl& url) const;

    MainPage* page_;
    QUrl shownUrl_;  // the last address the pane showed, not one of our pages
    FindBar* findBar_ = nullptr;
    PageTools* tools_ = nullptr;
    std::function<void(const QString& title)> shownTold_;
};

}  // namespace platform
