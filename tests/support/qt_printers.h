/*
 * Overloads of PrintTo, which GoogleTest looks up by argument type when it prints a value; without
 * them it would fall back on a less readable form. Strings are quoted, so empty text and outer
 * spaces show.
 */
#pragma once

// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPointF &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    // Line ends spelled out: the stored formats depend on them.
    *out << '"';
    for (char c : bytes) {
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else
            *out << c;
    }
    *out << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        // Reuses the QString overload, so a comma inside an item stays distinct from a separator:
        // the items a and b,c print as ["a", "b,c"].
        PrintTo(list.at(i), out);
    }
    *out << ']';
}
