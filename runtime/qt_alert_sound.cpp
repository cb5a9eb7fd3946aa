#include "runtime/qt_alert_sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace runtime {

QtAlertSound::QtAlertSound() = default;
QtAlertSound::~QtAlertSound() = default;

void QtAlertSound::play(const QString &path)
{
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    const QUrl source = QUrl::fromLocalFile(path);
    if (m_effect->source() != source) {
        m_effect->setSource(source);
    } else {
        // An edited or replaced file is read again, as it would be on every alert.
        m_effect->setSource(QUrl());
        m_effect->setSource(source);
    }
    m_effect->play();
}

} // namespace runtime
