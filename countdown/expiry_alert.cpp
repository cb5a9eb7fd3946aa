#include "countdown/expiry_alert.h"

#include <utility>

namespace countdown {
namespace {

// Characters kept from each end of a target too long to show whole.
constexpr qsizetype keptAtEachEnd = 100;

// A line or paragraph break, or another control character, in a pasted
// target would start a new line of the question.
bool breaksLine(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString onOneLine(QString text)
{
    for (QChar &c : text) {
        if (breaksLine(c))
            c = u' ';
    }
    return text;
}

} // namespace

QString targetForQuestion(const QString &typed)
{
    const QString targetText = onOneLine(typed);
    if (targetText.size() <= 2 * keptAtEachEnd)
        return targetText;
    // A cut never splits a character written as two UTF-16 units.
    qsizetype headLength = keptAtEachEnd;
    if (targetText.at(headLength - 1).isHighSurrogate())
        --headLength;
    qsizetype tailStart = targetText.size() - keptAtEachEnd;
    if (targetText.at(tailStart).isLowSurrogate())
        ++tailStart;
    return targetText.left(headLength) + QChar(0x2026) + targetText.mid(tailStart);
}

QString alertPrompt(const QString &targetText)
{
    return QStringLiteral("Minęło ") + targetForQuestion(targetText)
        + QStringLiteral(" minut, możesz odświeżyć stronę w Trelk\n"
                         "Po odświeżeniu strony kliknij w przycisk Rozpocznij odliczanie od nowa"
                         " a potem kliknij w przycisk Ukryj\n"
                         "\n"
                         "Czy włączyć stronę Trelk'a?");
}

ExpiryAlert::ExpiryAlert(CountdownClock &clock, Window window, services::AlertSound &sound,
                         services::MessageBoxes &messageBoxes, const files::ProgramFiles &programFiles,
                         files::BackgroundReads &reads, links::AddressOpener &opener)
    : m_clock(clock)
    , m_window(std::move(window))
    , m_sound(sound)
    , m_messageBoxes(messageBoxes)
    , m_programFiles(programFiles)
    , m_reads(reads)
    , m_opener(opener)
{
}

void ExpiryAlert::run()
{
    m_window.removeFromTray();
    // Stopped before the question waits, so no tick runs while it is open.
    m_clock.stop();
    // Only the path: the player's own thread looks at the file.
    m_sound.play(m_programFiles.pathOf(alertSoundFile));
    m_window.showWindow();
    // Asked at once, the question could reach the screen before the window
    // and be stacked under it.
    if (!m_window.waitInFront())
        return;
    const QString prompt = alertPrompt(m_window.targetText());
    if (!m_messageBoxes.ask(prompt))
        return;
    m_reads.readFirstLineOrAdmin(files::alertAddressFile,
                                 [this](const QByteArray &address) { m_opener.openAddress(address); });
}

} // namespace countdown
