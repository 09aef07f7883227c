// The rule every box a page raises follows (alert, confirm, prompt,
// leave-page, sign-in, save, print, the question about another program): none
// while the pane is covered, one at a time; a page's own save and print boxes
// come once per user action: after one, a page asks in vain until the user
// clicks or types in the pane, or goes to another page (the engine holds a
// page's further downloads while a box is open and hands them over when it
// closes). A page that raises boxes carries its rule.
#pragma once

#include <QObject>

class QWebEnginePage;
class QWidget;

namespace platform {

class WebEnginePane;

class PageBoxes final : public QObject {
public:
    // The rule of the page, shown in the pane; the page owns it.
    PageBoxes(QWebEnginePage* page, const WebEnginePane* pane);
    // The window the page's boxes belong to.
    QWidget* Owner() const;
    // Whether a box may show now: the pane can be seen and no other box of
    // the page is open.
    bool MayShow() const;
    // Whether a page's own save or print box may show now; if so, it is the
    // one of this user action.
    bool ClaimUnprompted();
    void UserActed() { unpromptedShown_ = false; }

    // Marks a box open for its life.
    class Showing {
    public:
        explicit Showing(PageBoxes& boxes) : boxes_(boxes) { boxes_.open_ = true; }
        ~Showing() { boxes_.open_ = false; }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        PageBoxes& boxes_;
    };

private:
    const WebEnginePane* pane_;
    bool open_ = false;
    bool unpromptedShown_ = false;  // since the user last acted in the pane
};

}  // namespace platform
