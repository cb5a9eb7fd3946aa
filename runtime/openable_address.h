#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace runtime {

// The address as the desktop's opener takes it, or no value when the text is
// not an address the desktop can open (a bare word such as "admin").
std::optional<QUrl> openableAddress(const QString &address);

} // namespace runtime
