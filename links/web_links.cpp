#include "links/web_links.h"

#include "links/sites.h"

namespace links {

namespace {
QByteArray httpAddress(const QString &host) { return "http://" + host.toUtf8(); }
} // namespace

QByteArray firstSiteAddress()
{
    return httpAddress(firstSiteHost);
}

QByteArray secondSiteAddress(const QByteArray &referralId)
{
    return httpAddress(secondSiteHost) + "/pages/index.php?refid=" + referralId;
}

QByteArray signUpAddress(const QByteArray &referralId)
{
    return httpAddress(serviceHost) + "/?refid=" + referralId;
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
