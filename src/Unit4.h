// TForm1, the calculator window. It is created hidden at start-up and shown
// inside the main window by the main window's calculator button.
#pragma once

#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    static constexpr int kDesignLeft = 47;
    static constexpr int kDesignTop = 83;
    static constexpr int kClientWidth = 414;
    static constexpr int kClientHeight = 311;
};
