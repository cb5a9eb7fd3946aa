/*
 * Builds the addresses of three sites and hands them to the opener. The first is opened directly;
 * the other two wait for an id read from a file, and their address is put together in the callback
 * that receives it.
 */
#include "links/web_links.h"

#include "links/sites.h"

namespace links {

namespace {
QByteArray httpAddress(const QString &host)
{
    return "http://" + host.toUtf8();
}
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

WebLinks::WebLinks(files::BackgroundReads &reads, AddressOpener &opener)
    : m_reads(reads)
    , m_opener(opener)
{
}

void WebLinks::openFirstSite()
{
    m_opener.openAddress(firstSiteAddress());
}

void WebLinks::openSecondSite()
{
    // The callback captures this and may run after the method has returned, so this object and its
    // opener must outlive the read.
    m_reads.readFirstLineOrAdmin(files::secondSiteIdFile, [this](const QByteArray &referralId) {
        m_opener.openAddress(secondSiteAddress(referralId));
    });
}

void WebLinks::openSignUp()
{
    m_reads.readFirstLineOrAdmin(files::signUpIdFile, [this](const QByteArray &referralId) {
        m_opener.openAddress(signUpAddress(referralId));
    });
}

} // namespace links
