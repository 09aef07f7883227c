// Text an input method commits is acted on once the commit is over, and only
// while the field keeps the focus: the input method also commits what is
// being composed when the focus leaves, for a click into a list, and the
// list must not move under that click. Typed text is acted on at once.
#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

namespace platform {

class CommitDelay final : public QObject {
public:
    explicit CommitDelay(QObject* parent);

    // Watches what an input method commits to the field.
    void Watch(QLineEdit* field);
    // Acts on a change of the field's text: at once, or, for text an input
    // method is committing to it, once the commit is over, inside the
    // handlers' guard, and only if the field still has the focus.
    void Changed(QLineEdit* field, const std::function<void()>& act);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* committedIn_ = nullptr;  // the field an input method is committing text to
};

}  // namespace platform
