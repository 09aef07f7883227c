/*
 * A read-only text widget that keeps its notice on show: the constructor sets it, and each body
 * written later replaces the whole text with the notice followed by the new markup.
 */
#include "platform/browser/NoEnginePane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/PageText.h"

namespace platform {

const QString NoEnginePane::kNotice = QStringLiteral(
    "网页引擎无法启动（系统的共享内存 /dev/shm 不能写入），网页无法显示。"
    "换算和计算器仍可使用，换算结果以文字显示。");

const QString NoEnginePane::kStarvedNotice = QStringLiteral(
    "网页窗格暂时无法显示网页：系统的共享内存（/dev/shm）或内存不足。"
    "换算和计算器仍可使用，换算结果以文字显示；腾出空间后，网页会再次显示。");

NoEnginePane::NoEnginePane(QWidget* parent, const QString& notice)
    : QTextEdit(parent), notice_(notice) {
    // Comes before the text is set, since a document put in later would replace it.
    setDocument(new TextOnlyDocument(this));
    setReadOnly(true);
    setPlainText(notice_);
}

void NoEnginePane::Navigate(const QString& address) {
    CheckedAddress(address);
    if (shownTold_) shownTold_(notice_);
}

void NoEnginePane::SetBodyHtml(const QString& markup) {
    setHtml(QStringLiteral("<p>%1</p>").arg(notice_.toHtmlEscaped()) + markup);
}

}  // namespace platform
