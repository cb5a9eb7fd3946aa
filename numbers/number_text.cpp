#include "numbers/number_text.h"

#include <cmath>
#include <limits>

namespace numbers {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isExponentLetter(QChar c)
{
    return c == u'E' || c == u'e' || c == u'D' || c == u'd';
}

// Length of an exponent that starts at `from`: a letter E or D (either case),
// an optional sign and digits. Zero when it is not complete, so that "2e"
// reads as 2.
qsizetype exponentLength(const QString &text, qsizetype from)
{
    qsizetype i = from;
    if (i >= text.size() || !isExponentLetter(text[i]))
        return 0;
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsFrom = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i > digitsFrom ? i - from : 0;
}

// Length of the decimal number that starts at `from`: an optional sign, digits,
// an optional fraction and an optional exponent. Zero when no digit is there.
qsizetype decimalNumberLength(const QString &text, qsizetype from)
{
    qsizetype i = from;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        qsizetype fractionDigits = 0;
        qsizetype j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++fractionDigits;
        }
        if (fractionDigits > 0 || digits > 0) {
            i = j;
            digits += fractionDigits;
        }
    }
    if (digits == 0)
        return 0;
    return i + exponentLength(text, i) - from;
}

double toDouble(const QString &number)
{
    // QString::toDouble is locale independent (C locale), which is what a
    // number typed into the program or stored by it needs.
    // The D exponent letter, which older programs write, reads as E.
    QString normalised = number;
    normalised.replace(u'D', u'e').replace(u'd', u'e');
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    // Too large for a double, the number still lies past any count; the
    // largest double of its sign keeps it there, where 0 would be a target
    // reached at the first tick. Too small reads as 0.
    if (!ok && std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return ok ? value : 0.0;
}

qsizetype skipBlanks(const QString &text, qsizetype from)
{
    while (from < text.size() && isBlank(text[from]))
        ++from;
    return from;
}

bool isWhole(double value)
{
    return std::isfinite(value) && std::trunc(value) == value;
}

} // namespace

double lenientParse(const QString &text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = decimalNumberLength(text, start);
    if (length == 0)
        return 0.0;
    return toDouble(text.mid(start, length));
}

std::optional<double> strictParse(const QString &text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = decimalNumberLength(text, start);
    if (length == 0 || skipBlanks(text, start + length) != text.size())
        return std::nullopt;
    return toDouble(text.mid(start, length));
}

QString numberToText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0
    if (isWhole(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

std::optional<std::int32_t> toInt32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // default rounding: halves to even
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

QByteArray printNumberLine(double value, QChar decimalSeparator)
{
    // A whole number is written in full, never in an exponent form whose
    // separator another locale would read as the number's end: a target past
    // any count must read back as one.
    QString digits = isWhole(value) ? QString::number(std::fabs(value), 'f', 0) : numberToText(std::fabs(value));
    digits.replace(u'.', decimalSeparator);
    const QString sign = value < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    return (sign + digits + QStringLiteral(" ")).toLocal8Bit() + "\r\n";
}

} // namespace numbers
