#include "platform/browser/Dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

QCheckBox* StopBox(QWidget* parent) {
    return new QCheckBox(QStringLiteral("禁止此网页再显示对话框"), parent);
}

// A dialog with a label over the given fields, and OK and Cancel.
struct FormDialog {
    QDialog dialog;
    QFormLayout* fields;
    QDialogButtonBox* buttons;

    FormDialog(QWidget* owner, const QString& title, const QString& text) : dialog(owner) {
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(text, &dialog);
        label->setTextFormat(Qt::PlainText);  // page texts and realms come from the network
        label->setWordWrap(true);
        layout->addWidget(label);
        fields = new QFormLayout;
        layout->addLayout(fields);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
    }

    QLineEdit* AddField(const QString& caption, const QString& accessibleName) {
        auto* edit = new QLineEdit(&dialog);
        edit->setAccessibleName(accessibleName);
        fields->addRow(caption, edit);
        return edit;
    }
};

}  // namespace

SaveFileAnswer PresentForReal(const SaveFileRequest& request) {
    const QString path = QFileDialog::getSaveFileName(request.owner, request.title,
                                                      request.proposedPath, request.filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

PrintAnswer PresentForReal(const PrintRequest& request) {
    QPrintDialog dialog(request.printer, request.owner);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

SignInAnswer PresentForReal(const SignInRequest& request) {
    const QString text =
        (request.proxy ? QStringLiteral("代理服务器 %1 要求登录。")
                       : QStringLiteral("%1 要求登录。"))
            .arg(request.host) +
        (request.realm.isEmpty() ? QString() : QStringLiteral("\n该网站说：%1").arg(request.realm));
    FormDialog form(request.owner, QStringLiteral("登录"), text);
    QLineEdit* user = form.AddField(QStringLiteral("用户名："), QStringLiteral("用户名"));
    QLineEdit* password = form.AddField(QStringLiteral("密码："), QStringLiteral("密码"));
    password->setEchoMode(QLineEdit::Password);
    form.buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    QCheckBox* stop = request.offerStop ? StopBox(&form.dialog) : nullptr;
    if (stop) form.fields->addRow(stop);
    SignInAnswer answer;
    if (form.dialog.exec() == QDialog::Accepted)
        answer.credentials = Credentials{user->text(), password->text()};
    answer.stopDialogs = stop && stop->isChecked();
    return answer;
}

PageDialogAnswer PresentForReal(const PageDialogRequest& request) {
    using Kind = PageDialogRequest::Kind;
    PageDialogAnswer answer;
    if (request.kind == Kind::Prompt) {
        FormDialog form(request.owner, request.title, request.text);
        QLineEdit* value = form.AddField(QStringLiteral(""), QStringLiteral("网页要求输入的内容"));
        value->setText(request.value);
        QCheckBox* stop = request.offerStop ? StopBox(&form.dialog) : nullptr;
        if (stop) form.fields->addRow(stop);
        answer.accepted = form.dialog.exec() == QDialog::Accepted;
        if (answer.accepted) answer.value = value->text();
        answer.stopDialogs = stop && stop->isChecked();
        return answer;
    }
    QMessageBox box(QMessageBox::Information, request.title, request.text, QMessageBox::NoButton,
                    request.owner);
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* yes = nullptr;
    switch (request.kind) {
        case Kind::Alert:
            yes = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            box.setEscapeButton(yes);
            break;
        case Kind::Confirm:
            yes = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
            break;
        case Kind::Leave:
            box.setIcon(QMessageBox::Question);
            yes = box.addButton(QStringLiteral("离开"), QMessageBox::AcceptRole);
            box.setEscapeButton(box.addButton(QStringLiteral("留下"), QMessageBox::RejectRole));
            break;
        case Kind::Prompt:
            break;
    }
    QCheckBox* stop = request.offerStop ? StopBox(&box) : nullptr;
    if (stop) box.setCheckBox(stop);
    box.exec();
    answer.accepted = box.clickedButton() == yes;
    answer.stopDialogs = stop && stop->isChecked();
    return answer;
}

}  // namespace platform
