#include "files/program_files.h"

#include "runtime/number_text.h"
#include "runtime/program_directory.h"
#include "runtime/text_file.h"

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
    return runtime::pathInDirectory(m_directory, fileName);
}

QByteArray ProgramFiles::readFirstLineOrAdmin(const QString &fileName) const
{
    return runtime::readFirstLine(pathOf(fileName)).value_or(missingValue);
}

QString ProgramFiles::loadTargetMinutes() const
{
    // A number too large for the count is treated like no saved value rather
    // than keeping the program from starting.
    const auto saved = runtime::toInt32(
        runtime::lenientParse(QString::fromLocal8Bit(readFirstLineOrAdmin(targetMinutesFile))));
    const std::int32_t minutes = saved.value_or(0) != 0 ? *saved : defaultTargetMinutes;
    return runtime::numberToText(minutes);
}

runtime::WriteResult ProgramFiles::saveTargetMinutes(const QString &targetText) const
{
    if (m_directory.isEmpty())
        return {false, directoryNotFoundReason};
    const QByteArray line = runtime::printNumberLine(runtime::lenientParse(targetText),
                                                     QLocale::system().decimalPoint().at(0));
    return runtime::replaceFileContent(pathOf(targetMinutesFile), line);
}

} // namespace files
