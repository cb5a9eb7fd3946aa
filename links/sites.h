#pragma once

#include <QString>

// The three sites the program links to. Their host names are also the
// captions of the first two link buttons and menu items.
namespace links {

inline const QString firstSiteHost = QStringLiteral("harnox.example");
inline const QString secondSiteHost = QStringLiteral("pelmirov.example");
inline const QString serviceHost = QStringLiteral("trelk.example");

} // namespace links
