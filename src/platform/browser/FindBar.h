// The main pane's find bar, along its bottom: a field, previous and next, and
// how many matches there are and which one is shown.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace platform {

class Announcement;

class FindBar final : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEnginePage* page, QWidget* parent);

    // Shows the bar with its field focused and its text selected.
    void Open();
    // Goes to the next match, or the previous one.
    void Step(bool backward);
    // Hides the bar and clears the highlight; the focus goes back to the page.
    void Close();

    QLineEdit* Field() const { return field_; }
    QLabel* Status() const { return status_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Find(bool backward);
    // Shows how many matches there are and which one is shown, and says it.
    void ShowCount(const QWebEngineFindTextResult& result);

    QWebEnginePage* page_;
    QLineEdit* field_;
    QLabel* status_;
    Announcement* said_;
};

}  // namespace platform
