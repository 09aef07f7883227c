// The designer's plain controls as Qt widgets, each made with the settings
// the designer gives it, at its designed place.
#pragma once

#include <QRect>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace platform {

// A raised panel (Panel).
QFrame* MakePanel(QWidget* parent, QRect geometry);
// A flat toolbar button that takes no focus.
QToolButton* MakeSpeedButton(QWidget* parent, const char* caption, QRect geometry);
// A label in white.
QLabel* MakeWhiteLabel(QWidget* parent, const char* caption, QRect geometry);
// A single-selection list whose current row a screen reader hears only while
// the list has the keys.
QListWidget* MakeListBox(QWidget* parent, QRect geometry);
// A push button that shows its focus even as the default button.
QPushButton* MakeButton(QWidget* parent, const char* caption, QRect geometry);
// A one-line field without a border.
QLineEdit* MakeBorderlessEdit(QWidget* parent, const char* text, QRect geometry);

// Selects a list's entry by program and brings it into view; no handler
// listens to it.
void SelectEntry(QListWidget* list, int index);

// Opens a date picker's calendar the one way Qt offers: a press on its arrow.
void OpenCalendar(QDateEdit* picker);

}  // namespace platform
