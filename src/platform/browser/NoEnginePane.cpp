#include "platform/browser/NoEnginePane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/PageText.h"

namespace platform {

const QString NoEnginePane::kNotice = QStringLiteral(
    "网页引擎无法启动（系统的共享内存 /dev/shm 不能写入），网页无法显示。"
    "换算和计算器仍可使用，换算结果以文字显示。");

NoEnginePane::NoEnginePane(QWidget* parent) : QTextEdit(parent) {
    setDocument(new TextOnlyDocument(this));
    setReadOnly(true);
    setPlainText(kNotice);
}

void NoEnginePane::Navigate(const QString& address) {
    CheckedAddress(address);
    if (shownTold_) shownTold_(kNotice);
}

void NoEnginePane::SetBodyHtml(const QString& markup) {
    setHtml(QStringLiteral("<p>%1</p>").arg(kNotice.toHtmlEscaped()) + markup);
}

}  // namespace platform
