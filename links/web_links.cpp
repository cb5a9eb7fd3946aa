#include "links/web_links.h"

#include "links/sites.h"

namespace links {

namespace {
QString httpAddress(const QString &host) { return QStringLiteral("http://") + host; }
} // namespace

QString firstSiteAddress()
{
    return httpAddress(firstSiteHost);
}

QString secondSiteAddress(const QString &referralId)
{
    return httpAddress(secondSiteHost) + QStringLiteral("/pages/index.php?refid=") + referralId;
}

QString signUpAddress(const QString &referralId)
{
    return httpAddress(serviceHost) + QStringLiteral("/?refid=") + referralId;
}

WebLinks::WebLinks(const files::ProgramFiles &programFiles, AddressOpener &opener)
    : m_programFiles(programFiles)
    , m_opener(opener)
{
}

void WebLinks::openFirstSite()
{
    m_opener.openAddress(firstSiteAddress());
}

void WebLinks::openSecondSite()
{
    m_opener.openAddress(secondSiteAddress(m_programFiles.readFirstLineOrAdmin(files::secondSiteIdFile)));
}

void WebLinks::openSignUp()
{
    m_opener.openAddress(signUpAddress(m_programFiles.readFirstLineOrAdmin(files::signUpIdFile)));
}

} // namespace links
