/*
 * Reads and stores one-line text files in a single directory, whose path is the only state kept.
 * The target minutes pass through the lenient number parser on loading and on saving, so odd text
 * becomes a number instead of an error.
 */
#include "files/program_files.h"

#include "files/program_directory.h"
#include "files/text_file.h"
#include "numbers/number_text.h"

#include <QLocale>
#include <utility>

namespace files {

namespace {
constexpr std::int32_t defaultTargetMinutes = 20;
}

ProgramFiles::ProgramFiles(QString directory)
    : m_directory(std::move(directory))
{
}

QString ProgramFiles::pathOf(const QString &fileName) const
{
    return files::pathInDirectory(m_directory, fileName);
}

QByteArray ProgramFiles::readFirstLineOrAdmin(const QString &fileName) const
{
    return files::readFirstLine(pathOf(fileName)).value_or(missingValue);
}

QString ProgramFiles::loadTargetMinutes() const
{
    // A number too large for the count is treated like no saved value rather
    // than keeping the program from starting.
    const auto saved = numbers::toInt32(
        numbers::lenientParse(QString::fromLocal8Bit(readFirstLineOrAdmin(targetMinutesFile))));
    // Zero counts as nothing saved: a missing file reads as "admin", which parses to 0 and gives
    // 20, and so does a stored 0.
    const std::int32_t minutes = saved.value_or(0) != 0 ? *saved : defaultTargetMinutes;
    return numbers::numberToText(minutes);
}

files::WriteResult ProgramFiles::saveTargetMinutes(const QString &targetText) const
{
    if (m_directory.isEmpty())
        return {false, directoryNotFoundReason};
    // Only the leading number is kept: "15 min" is stored as " 15 " and a line end.
    const QByteArray line = numbers::printNumberLine(numbers::lenientParse(targetText),
                                                     QLocale::system().decimalPoint().at(0));
    return files::replaceFileContent(pathOf(targetMinutesFile), line);
}

} // namespace files
