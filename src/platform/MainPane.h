// The main pane: pages of the web (what they may ask is answered by its page,
// MainPage), with short Chinese pages of our own for an address that cannot
// be opened, an untrusted certificate and a page that stopped. Downloads ask
// where to save, under the page's rule for boxes. It finds, zooms, prints and
// saves as PDF, while not covered.
#pragma once

#include "platform/WebEnginePane.h"

#include <QString>

#include <memory>

class QPrinter;

namespace platform {

class MainPane final : public WebEnginePane {
    Q_OBJECT
public:
    explicit MainPane(QWidget* parent);
    ~MainPane() override;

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

    // The zoom steps, 50 % to 200 %.
    static constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.8,  0.9, 1.0,
                                            1.1, 1.25, 1.5,  1.75, 2.0};
    static constexpr int kZoomHundred = 5;  // the step of 100 %
    // One step up or down, or back to 100 % for 0.
    void Zoom(int direction);
    // Asks the system's print dialog, then prints the page once it has loaded.
    void Print();
    // Asks for a file name, then writes the page as a PDF once it has loaded.
    void SaveAsPdf();
    // The name proposed for the PDF: the quotation page's date, or the
    // page's title and today's date.
    QString PdfName() const;

    class FindBar* Finder() const {
        return findBar_;
    }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) override;
    void OnRenderProcessEnded() override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request) override;
    void OnDownloadRequested(QWebEngineDownloadRequest* request) override;
    // The address as it was asked for, not as Chromium spells it.
    QString NameOf(const QUrl& url) const;

    // Whether the pane's keys act now: it is not covered, and the focus is
    // not inside a window within this one (the calculator).
    bool KeysAct() const;
    void AddKey(const QKeySequence& keys, const std::function<void()>& act);
    void Loaded();

    QUrl shownUrl_;  // the last address the pane showed, not one of our pages
    class FindBar* findBar_ = nullptr;
    int zoomStep_ = kZoomHundred;        // kept for the run, across pages
    std::unique_ptr<QPrinter> printer_;  // a print under way, or waiting for the load
    bool printWhenLoaded_ = false;
    QString pdfWhenLoaded_;
};

}  // namespace platform
