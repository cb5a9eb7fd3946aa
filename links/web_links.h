#pragma once

#include "files/background_reads.h"
#include "links/address_opener.h"

#include <QString>

namespace links {

// Addresses as bytes: a referral id goes into them as its file holds it.
QByteArray firstSiteAddress();
QByteArray secondSiteAddress(const QByteArray &referralId);
QByteArray signUpAddress(const QByteArray &referralId);

// The three link commands. The referral ids are read on every use, off the
// window's thread; the page opens once its id is read.
class WebLinks {
public:
    WebLinks(files::BackgroundReads &reads, AddressOpener &opener);

    void openFirstSite();
    void openSecondSite();
    void openSignUp();

private:
    files::BackgroundReads &m_reads;
    AddressOpener &m_opener;
};

} // namespace links
