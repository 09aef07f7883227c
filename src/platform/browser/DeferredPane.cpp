#include "platform/browser/DeferredPane.h"

#include "platform/browser/Addresses.h"
#include "platform/browser/NoEnginePane.h"
#include "platform/browser/WebEngine.h"
#include "platform/browser/WebEnginePane.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QTimer>

namespace platform {
namespace {

// A frame in the selection colour along the edge of the pane below it while
// the keys are in that pane: a view of the engine shows no focus of its own
// when nothing in its document takes it. It draws nothing else and takes no
// input.
class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget* pane) : QWidget(pane->parentWidget()), pane_(pane) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        pane_->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            setVisible(now && (now == pane_ || pane_->isAncestorOf(now)));
            if (isVisible()) raise();
        });
        setGeometry(pane_->geometry());
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            setGeometry(pane_->geometry());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), kWidth));
        painter.drawRect(
            QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }

private:
    static constexpr int kWidth = 2;
    QWidget* const pane_;
};

}  // namespace

DeferredPane::DeferredPane(QWidget* parent, Maker make, MakeWhen when)
    : QWidget(parent), make_(std::move(make)), when_(when) {
    setFocusPolicy(Qt::StrongFocus);  // its place in the tab order, handed on to the pane
}

void DeferredPane::Navigate(const QString& address) {
    if (!pane_) {
        CheckedAddress(address);
        navigations_ << address;
        return;
    }
    missed_.clear();  // this one comes after
    if (!StandsIn()) return pane_->Navigate(address);
    standIn_->Navigate(address);
    missed_ = address;
}

bool DeferredPane::StandsIn() {
    if (web_) SetStandingIn(SharedMemoryLow());
    return standingIn_;
}

void DeferredPane::SetStandingIn(bool standIn) {
    if (standIn == standingIn_) return;
    standingIn_ = standIn;
    if (!standIn_) {
        standIn_ = new NoEnginePane(this, NoEnginePane::kStarvedNotice);
        Place(standIn_);
        StandInMade(*standIn_);
    }
    QWidget* const shown = standIn ? static_cast<QWidget*>(standIn_) : web_;
    QWidget* const gone = standIn ? static_cast<QWidget*>(web_) : standIn_;
    const bool focused = gone->isAncestorOf(QApplication::focusWidget()) || gone->hasFocus();
    gone->hide();
    shown->show();
    setFocusProxy(shown);
    if (focused) shown->setFocus();
    // Back, the web pane goes where it was last sent.
    if (!standIn && !missed_.isEmpty()) pane_->Navigate(std::exchange(missed_, {}));
}

void DeferredPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!pane_ && when_ == MakeWhen::Shown) MakePane();
}

void DeferredPane::paintEvent(QPaintEvent* event) {
    // White, as an empty page is, so the pane's arrival changes nothing.
    QPainter(this).fillRect(event->rect(), Qt::white);
    if (pane_ || when_ != MakeWhen::Painted || makePosted_) return;
    // After this painting has reached the screen.
    makePosted_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!pane_) MakePane();
    });
}

void DeferredPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pane_) pane_->Widget()->setGeometry(rect());
    if (standIn_) standIn_->setGeometry(rect());
}

void DeferredPane::MakePane() {
    pane_ = make_(this);
    Place(pane_->Widget());
    if ((web_ = dynamic_cast<WebEnginePane*>(pane_)))
        QObject::connect(web_, &WebEnginePane::starved, this, [this] {
            if (standingIn_) return;
            SetStandingIn(true);
            AskStandIn(*standIn_);
        });
    // What was asked before, in the order it was asked.
    for (const QString& address : std::exchange(navigations_, {})) DeferredPane::Navigate(address);
    Made();
}

void DeferredPane::Place(QWidget* widget) {
    widget->setGeometry(rect());
    // A screen reader names the pane as it named its place.
    widget->setAccessibleName(accessibleName());
    // The pane takes this place in the tab order.
    QWidget::setTabOrder(this, widget);
    setFocusProxy(widget);
    widget->show();
    new FocusRing(widget);
}

DeferredMainPane::DeferredMainPane(QWidget* parent, std::function<MainBrowserPane*(QWidget*)> make)
    : DeferredPane(
          parent,
          [this, make = std::move(make)](QWidget* p) -> BrowserPane* { return main_ = make(p); },
          MakeWhen::Painted) {}

void DeferredMainPane::SetToolRules(ToolRules rules) {
    if (main_) return main_->SetToolRules(std::move(rules));
    rules_ = std::move(rules);
}

void DeferredMainPane::SetShownTold(std::function<void(const QString& title)> told) {
    shownTold_ = std::move(told);
    if (main_) main_->SetShownTold(shownTold_);
    if (StandIn()) StandIn()->SetShownTold(shownTold_);
}

void DeferredMainPane::Made() {
    if (rules_) main_->SetToolRules(*std::exchange(rules_, std::nullopt));
    if (shownTold_) main_->SetShownTold(shownTold_);
}

void DeferredMainPane::StandInMade(NoEnginePane& standIn) { standIn.SetShownTold(shownTold_); }

void DeferredMainPane::AskStandIn(NoEnginePane&) {
    // What it says is all it shows.
    if (shownTold_) shownTold_(NoEnginePane::kStarvedNotice);
}

DeferredResultPane::DeferredResultPane(QWidget* parent,
                                       std::function<ResultBrowserPane*(QWidget*)> make)
    : DeferredPane(
          parent,
          [this, make = std::move(make)](QWidget* p) -> BrowserPane* { return result_ = make(p); },
          MakeWhen::Shown) {}

void DeferredResultPane::SetBodyHtml(const QString& markup) {
    if (!result_) {
        body_ = markup;  // only the last write would show anyway
        return;
    }
    lastBody_ = markup;
    if (StandsIn())
        StandIn()->SetBodyHtml(markup);
    else
        result_->SetBodyHtml(markup);
}

void DeferredResultPane::Made() {
    if (body_) SetBodyHtml(*std::exchange(body_, std::nullopt));
}

void DeferredResultPane::AskStandIn(NoEnginePane& standIn) {
    if (lastBody_) standIn.SetBodyHtml(*lastBody_);
}

}  // namespace platform
