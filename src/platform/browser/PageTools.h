// The main pane's tools as one set of actions, each used by its keys and by
// the menu: find (Ctrl+F, F3 both ways), zoom from 50 % to 200 % (Ctrl with
// +, - or 0, and the wheel), print (Ctrl+P) and save as PDF. None acts while
// the pane is covered, or when the window's rules say no (the keys typed in
// a window inside it). The zoom is kept for the run, across pages; a print or
// a PDF asked for while the page loads waits for its end.
#pragma once

#include "platform/browser/BrowserPane.h"

#include <QObject>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <utility>

class QAction;
class QByteArray;
class QPrinter;

namespace platform {

class FindBar;
class PageBoxes;
class WebEnginePane;

class PageTools final : public QObject {
public:
    enum class Tool { Find, FindNext, FindPrevious, ZoomIn, ZoomOut, ZoomReset, Print, SaveAsPdf };

    // Adds the actions to the pane, whose window's keys then reach them.
    PageTools(WebEnginePane* pane, FindBar* findBar, PageBoxes& boxes);
    ~PageTools() override;

    QAction* Action(Tool tool) const { return actions_[std::size_t(tool)]; }

    // The zoom steps, 50 % to 200 %.
    static constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.8,  0.9, 1.0,
                                            1.1, 1.25, 1.5,  1.75, 2.0};
    static constexpr int kZoomHundred = 5;  // the step of 100 %
    double ZoomFactor() const { return kZoomSteps[zoomStep_]; }

    // The window's rules: when the tools may act, what date a PDF is named for.
    void SetRules(ToolRules rules) { rules_ = std::move(rules); }

    // Whether the tools act now: the pane is not covered, and the window's
    // rules let them.
    bool MayAct() const;
    // The page's own window.print(): asks as Ctrl+P does, once per user action.
    void PrintForPage();
    // The name proposed for the PDF: the quotation's and the date the rules
    // give for the page, or else the page's title and today's date; made
    // plain as a download's name is.
    QString PdfName() const;

private:
    void Zoom(int direction);  // one step up or down, or back to 100 % for 0
    void Print();
    void SaveAsPdf();
    void Loaded();
    void MakePdf(const QString& passing);
    void PdfMade(const QString& passing, const QByteArray& pdf);

    // A PDF on its way: written under a passing name, then moved to the
    // user's choice.
    struct PdfTarget {
        QString chosen;
        bool replace;  // the user agreed to replace the file there
    };

    WebEnginePane* pane_;
    FindBar* findBar_;
    PageBoxes& boxes_;  // the rule of the page's boxes: print is one
    ToolRules rules_;
    std::array<QAction*, 8> actions_{};
    int zoomStep_ = kZoomHundred;
    std::unique_ptr<QPrinter> printer_;  // a print under way, or waiting for the load
    bool printWhenLoaded_ = false;
    QString pdfWhenLoaded_;              // a passing file to write once loaded
    std::map<QString, PdfTarget> pdfs_;  // by passing file
};

}  // namespace platform
