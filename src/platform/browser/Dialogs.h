// The dialogs a page's requests and the main pane's tools bring up: where to
// save a file, a sign-in, a page's own alert, confirm, prompt and leave-page
// boxes, and the system's print dialog; each shown through a ScopedPresenter.
#pragma once

#include "platform/shell/Presenter.h"

#include <QString>

#include <optional>
#include <utility>

class QPrinter;
class QWidget;

namespace platform {

struct SaveFileRequest {
    QWidget* owner;
    QString title;
    QString proposedPath;  // folder and file name
    QString filter;        // empty: any file
};
// The path chosen, or nothing when the user cancelled.
using SaveFileAnswer = std::optional<QString>;

struct SignInRequest {
    QWidget* owner;
    QString host;  // the server's, or the proxy's
    QString realm;
    bool proxy;
    bool offerStop = false;  // the page has shown a box moments ago
};
struct Credentials {
    QString user;
    QString password;
};
struct SignInAnswer {
    SignInAnswer() = default;
    SignInAnswer(std::nullopt_t) {}
    SignInAnswer(Credentials given) : credentials(std::move(given)) {}
    // The user's name and password, or nothing when the user cancelled.
    std::optional<Credentials> credentials;
    bool stopDialogs = false;
};

struct PageDialogRequest {
    enum class Kind { Alert, Confirm, Prompt, Leave };
    QWidget* owner;
    Kind kind;
    QString title;  // names the site
    QString text;
    QString value;           // a prompt's proposed answer
    bool offerStop = false;  // the page has shown a box moments ago
};
struct PageDialogAnswer {
    bool accepted = false;  // OK or Yes
    QString value;          // a prompt's answer
    bool stopDialogs = false;
};

struct PrintRequest {
    QWidget* owner;
    QPrinter* printer;  // set up by the dialog
};
// Whether the user chose to print.
using PrintAnswer = bool;

// The real dialogs, in Chinese, modal to their owner's window.
SaveFileAnswer PresentForReal(const SaveFileRequest& request);
PrintAnswer PresentForReal(const PrintRequest& request);
SignInAnswer PresentForReal(const SignInRequest& request);
PageDialogAnswer PresentForReal(const PageDialogRequest& request);

using ScopedSaveFilePresenter = ScopedPresenter<SaveFileRequest, SaveFileAnswer>;
using ScopedSignInPresenter = ScopedPresenter<SignInRequest, SignInAnswer>;
using ScopedPageDialogPresenter = ScopedPresenter<PageDialogRequest, PageDialogAnswer>;
using ScopedPrintPresenter = ScopedPresenter<PrintRequest, PrintAnswer>;

inline SaveFileAnswer AskWhereToSave(const SaveFileRequest& r) {
    return ScopedSaveFilePresenter::Show(r);
}
inline SignInAnswer AskToSignIn(const SignInRequest& r) { return ScopedSignInPresenter::Show(r); }
inline PrintAnswer AskToPrint(const PrintRequest& r) { return ScopedPrintPresenter::Show(r); }
inline PageDialogAnswer AskPageDialog(const PageDialogRequest& r) {
    return ScopedPageDialogPresenter::Show(r);
}

}  // namespace platform
