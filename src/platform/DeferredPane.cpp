#include "platform/DeferredPane.h"

#include <QResizeEvent>

namespace platform {

DeferredPane::DeferredPane(QWidget* parent, Maker make, std::function<void(const QString&)> check)
    : QWidget(parent), make_(std::move(make)), check_(std::move(check)) {
    setFocusPolicy(Qt::StrongFocus);  // its place in the tab order, handed on to the pane
}

void DeferredPane::Navigate(const QString& address) {
    if (pane_) return pane_->Navigate(address);
    check_(address);
    navigations_ << address;
}

void DeferredPane::SetBodyHtml(const QString& markup) {
    if (pane_) return pane_->SetBodyHtml(markup);
    body_ = markup;  // only the last write would show anyway
}

void DeferredPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!pane_) MakePane();
}

void DeferredPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pane_) pane_->Widget()->setGeometry(rect());
}

void DeferredPane::MakePane() {
    pane_ = make_(this);
    QWidget* widget = pane_->Widget();
    widget->setGeometry(rect());
    // The pane takes this place in the tab order.
    QWidget::setTabOrder(this, widget);
    setFocusProxy(widget);
    widget->show();
    // What was asked before, in the order it was asked.
    for (const QString& address : std::exchange(navigations_, {})) pane_->Navigate(address);
    if (body_) pane_->SetBodyHtml(*std::exchange(body_, std::nullopt));
}

}  // namespace platform
