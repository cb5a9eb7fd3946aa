// What a failed save tells the user, by the system's error and by the kind of
// file that stood in the way.

#include "files/posix/save_reasons.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Checks the Polish sentences for a failed save. errorInFolder builds one from an errno value and
// a folder, while notARegularFile and linkToNoRegularFile name the kind of file from its mode
// bits. Whole sentences are compared, so new wording has to be entered here too.
const QString folder = QStringLiteral("/home/ewa/Zadarid");

TEST(SaveReasons, EachErrorOfTheFolderInTheUsersWords)
{
    // The error numbers are passed in directly, so no full or failing disk is needed. EBUSY shows
    // the general form for an error without a sentence of its own; its number on Linux is 16.
    const struct {
        int error;
        const char *reason;
    } cases[] = {
        {ENOENT, "folder /home/ewa/Zadarid nie istnieje"},
        {ENOTDIR, "/home/ewa/Zadarid nie jest folderem"},
        {EACCES, "brak uprawnień do zapisu w folderze /home/ewa/Zadarid"},
        {EPERM, "system nie pozwala na zmiany w folderze /home/ewa/Zadarid"},
        {EROFS, "folder /home/ewa/Zadarid leży na nośniku tylko do odczytu"},
        {ENOSPC, "brak miejsca na dysku w folderze /home/ewa/Zadarid"},
        {EDQUOT, "wyczerpany przydział miejsca na dysku w folderze /home/ewa/Zadarid"},
        {EFBIG, "plik w folderze /home/ewa/Zadarid przekroczyłby dozwolony rozmiar"},
        {ELOOP, "dowiązania w /home/ewa/Zadarid tworzą pętlę lub są zbyt długim łańcuchem"},
        {ENAMETOOLONG, "ścieżka /home/ewa/Zadarid jest za długa"},
        {EIO, "błąd zapisu na dysk w folderze /home/ewa/Zadarid"},
        {EBUSY, "błąd systemu numer 16 w folderze /home/ewa/Zadarid"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(files::errorInFolder(c.error, folder), QString::fromUtf8(c.reason)) << c.error;
}

TEST(SaveReasons, WhatStandsInTheWayIsNamedByItsKind)
{
    // Mode 0 carries no type bits and so reaches the general "plik specjalny".
    const struct {
        mode_t mode;
        const char *kind;
    } cases[] = {
        {S_IFCHR, "urządzenie"}, {S_IFBLK, "urządzenie"}, {S_IFIFO, "potok nazwany"},
        {S_IFSOCK, "gniazdo"},   {S_IFDIR, "folder"},     {0, "plik specjalny"},
    };
    for (const auto &c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        // Permission bits are added so that the kind must be found by masking: S_IFIFO | 0644 no
        // longer equals S_IFIFO.
        EXPECT_EQ(files::notARegularFile(QStringLiteral("licz.txt"), c.mode | 0644),
                  QStringLiteral("licz.txt to nie zwykły plik, tylko ") + kind);
        EXPECT_EQ(files::linkToNoRegularFile(QStringLiteral("licz.txt"), QStringLiteral("/dev/x"), c.mode),
                  QStringLiteral("licz.txt wskazuje na /dev/x, a to nie zwykły plik, tylko ") + kind);
    }
}

} // namespace
