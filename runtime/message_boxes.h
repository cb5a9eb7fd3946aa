#pragma once

#include <QString>

namespace runtime {

// The application's title: every message box shows it.
inline const QString applicationTitle = QStringLiteral("Zadarid do Trelk'a");

// Message box styles and answers as the program uses them.
enum MessageStyle : int {
    StyleOk = 0,                 // an OK button, no icon
    StyleYesNoInformation = 68,  // Yes and No with the information icon
};
enum MessageAnswer : int {
    AnswerOk = 1,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Modal questions and notices to the user, titled with the application title.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Blocks until answered; returns the button pressed.
    virtual int show(const QString &prompt, MessageStyle style) = 0;
};

} // namespace runtime
