// The program's message boxes, its error box among them: an error's message
// is shown in a modal box titled with the application title.
#pragma once

#include "platform/shell/Presenter.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>
#include <type_traits>

class QWidget;

namespace platform {

// The text the box shows: the message, with "." appended when the message is
// not empty and its last character sorts after "." (nothing follows ".", "!",
// "-" or a blank).
std::string ErrorBoxText(std::string message);

// A modal box, with one OK button unless it asks a question. Its text is
// shown as plain text, never as markup. The program's own message boxes (its
// errors, its questions) go through ShowMessageBox, so tests can swap in a
// presenter and nothing blocks; the dialogs a page raises have presenters of
// their own.
struct MessageBoxRequest {
    QWidget* owner;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};
// The real box.
QMessageBox::StandardButton PresentForReal(const MessageBoxRequest& request);

// Shows a box and returns the button the user closed it with: the default
// button when it could not be shown.
QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);

// What only looks at a box, and answers nothing.
template <class Look>
concept LooksAtBoxes = std::is_void_v<std::invoke_result_t<Look&, const MessageBoxRequest&>>;

// Swaps the presenter of every box for the life of the object.
class ScopedMessageBoxPresenter
    : public ScopedPresenter<MessageBoxRequest, QMessageBox::StandardButton> {
public:
    using ScopedPresenter::ScopedPresenter;
    // A presenter that only looks at each box: the box is closed with its
    // default button.
    template <LooksAtBoxes Look>
    explicit ScopedMessageBoxPresenter(Look look)
        : ScopedPresenter(Function([look](const MessageBoxRequest& r) mutable {
              look(r);
              return r.defaultButton;
          })) {}
};

// Shows the application's error box for an error's message (UTF-8): what
// the guard does with an exception that leaves a handler.
void ShowApplicationError(const std::string& message);

// Tells the user of a failure that no handler throws (a download, a print, a
// pane that cannot show): the application's error box, shown once the event
// under way has been handled, never inside a report of the web engine.
void TellUser(const QString& message);

}  // namespace platform
