// A line said to a screen reader without moving the focus: a notification,
// which a reader speaks as it shows and nothing draws.
#pragma once

#include <QWidget>

namespace platform {

class Announcement final : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget* parent);

    // Says the text now, once, where the parent is on screen.
    void Say(const QString& text);
};

}  // namespace platform
