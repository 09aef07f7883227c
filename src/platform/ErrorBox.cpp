#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

void PresentModalBox(const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.owner);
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

ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(MessageBoxPresenter presenter)
    : previous_(std::exchange(CurrentPresenter(), std::move(presenter))) {}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter() { CurrentPresenter() = std::move(previous_); }

void ShowMessageBox(const MessageBoxRequest& request) {
    try {
        CurrentPresenter()(request);
    } catch (...) {
        // Showing a box must never raise an error of its own.
    }
}

void ShowApplicationError(const std::string& message) {
    ShowMessageBox({QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(ErrorBoxText(message)), QMessageBox::Critical});
}

}  // namespace platform
