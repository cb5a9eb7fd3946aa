#pragma once

#include <QSize>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace window {

// The controls of the window that the program works with after building it.
struct ReminderForm {
    QLabel *elapsedMinutes = nullptr;
    QLabel *seconds = nullptr;
    QPushButton *restart = nullptr;
    QPushButton *hide = nullptr;
    QPushButton *firstSite = nullptr;
    QPushButton *secondSite = nullptr;
    QPushButton *signUp = nullptr;
    QLineEdit *target = nullptr;
};

// The window's inner size, as the form was drawn.
QSize reminderFormSize();

// Builds the form's controls in the window, each with its name, caption and
// place, in the order the user tabs through them.
ReminderForm buildReminderForm(QWidget &window);

} // namespace window
