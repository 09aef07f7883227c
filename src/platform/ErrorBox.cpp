#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

void PresentModalBox(const MessageBoxRequest& request) {
    QMessageBox box(QMessageBox::Critical, request.title, request.text, QMessageBox::Ok,
                    request.owner);
    box.exec();
}

MessageBoxPresenter& CurrentPresenter() {
    static MessageBoxPresenter presenter = PresentModalBox;
    return presenter;
}

}  // namespace

std::string ErrorBoxText(std::string message) {
    // Byte order: in UTF-8 every byte of a non-ASCII character sorts after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

ScopedErrorBoxPresenter::ScopedErrorBoxPresenter(MessageBoxPresenter presenter)
    : previous_(std::exchange(CurrentPresenter(), std::move(presenter))) {}

ScopedErrorBoxPresenter::~ScopedErrorBoxPresenter() { CurrentPresenter() = std::move(previous_); }

void ShowApplicationError(const std::string& message) {
    try {
        CurrentPresenter()({QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle),
                            QString::fromStdString(ErrorBoxText(message))});
    } catch (...) {
        // Showing an error must never raise one of its own.
    }
}

}  // namespace platform
