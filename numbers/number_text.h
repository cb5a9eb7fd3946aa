#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The number conversions that the program's state and files rely on. State is
// kept as text and every step parses it back, so these rules decide what the
// user sees and what the files hold.
namespace numbers {

// Skips leading blanks and takes the longest leading decimal number, with an
// exponent (E or D, either case) when one follows; text that starts with no
// number gives 0. A number beyond the range of a double gives the largest
// double of its sign, one too small for a double gives 0. Never fails.
double lenientParse(const QString &text);

// A whole text that is a decimal number (blanks around it allowed); anything
// else gives no value.
std::optional<double> strictParse(const QString &text);

// Whole numbers as plain decimal digits with a leading "-" when negative.
QString numberToText(double value);

// Nearest integer, halves to the even neighbour; outside the signed 32-bit
// range (or not a number) gives no value.
std::optional<std::int32_t> toInt32(double value);

// One line as the target-minutes file stores it: " 20 " or "-5 ", then CR LF.
// A whole number is written with all its digits, however large; a fraction
// with the given decimal separator.
QByteArray printNumberLine(double value, QChar decimalSeparator);

} // namespace numbers
