#include "platform/shell/ErrorBox.h"

#include "platform/shell/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

QMessageBox::StandardButton PresentForReal(const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.owner);
    // Messages and addresses come from the network too: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(request.defaultButton);
    box.setEscapeButton(request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No
                                                                  : request.defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

std::string ErrorBoxText(std::string message) {
    // Byte order: in UTF-8 every byte of a non-ASCII character sorts after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
    try {
        return ScopedMessageBoxPresenter::Show(request);
    } catch (...) {
        // Showing a box must never raise an error of its own.
        return request.defaultButton;
    }
}

void ShowApplicationError(const std::string& message) {
    ShowMessageBox({QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(ErrorBoxText(message)), QMessageBox::Critical});
}

void TellUser(const QString& message) {
    QMetaObject::invokeMethod(
        qApp, [message] { ShowApplicationError(message.toStdString()); }, Qt::QueuedConnection);
}

}  // namespace platform
