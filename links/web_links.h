#pragma once

#include "files/program_files.h"
#include "links/address_opener.h"

#include <QString>

namespace links {

QString firstSiteAddress();
QString secondSiteAddress(const QString &referralId);
QString signUpAddress(const QString &referralId);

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
