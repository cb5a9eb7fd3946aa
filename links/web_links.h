#pragma once

#include "files/program_files.h"
#include "links/address_opener.h"

#include <QString>

namespace links {

// Addresses as bytes: a referral id goes into them as its file holds it.
QByteArray firstSiteAddress();
QByteArray secondSiteAddress(const QByteArray &referralId);
QByteArray signUpAddress(const QByteArray &referralId);

// The three link commands. The referral ids are read on every use.
class WebLinks {
public:
    WebLinks(const files::ProgramFiles &programFiles, AddressOpener &opener);

    void openFirstSite();
    void openSecondSite();
    void openSignUp();

private:
    const files::ProgramFiles &m_programFiles;
    AddressOpener &m_opener;
};

} // namespace links
