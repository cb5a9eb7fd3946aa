#pragma once

#include "files/file_save.h"

#include <QString>

namespace files {

inline const QString targetMinutesFile = QStringLiteral("licz.txt");
inline const QString secondSiteIdFile = QStringLiteral("pol.txt");
inline const QString signUpIdFile = QStringLiteral("pol2.txt");
inline const QString alertAddressFile = QStringLiteral("go.txt");

// What a one-line file gives when it is missing or holds no bytes.
inline const QByteArray missingValue = QByteArrayLiteral("admin");

// Why nothing is saved when the program's folder could not be found.
inline const QString directoryNotFoundReason = QStringLiteral("nie można ustalić folderu programu");

// The one-line text files in the program directory: the saved target minutes,
// the two referral ids and the address the alert opens.
class ProgramFiles {
public:
    explicit ProgramFiles(QString directory);

    QString pathOf(const QString &fileName) const;

    // The first line of the file, byte for byte, or "admin". Read afresh on
    // every call, so an edited file counts at its next use.
    QByteArray readFirstLineOrAdmin(const QString &fileName) const;

    // The target minutes as the text box shows them at start: the saved
    // whole number, or 20 when nothing usable is saved.
    QString loadTargetMinutes() const;

    // Stores the number the target text makes. On failure the previous file
    // stays as it was and the result says why. Without a program directory
    // nothing is read and nothing is written anywhere.
    files::WriteResult saveTargetMinutes(const QString &targetText) const;

private:
    QString m_directory;
};

} // namespace files
