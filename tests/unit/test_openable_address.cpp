// Which texts count as an address the desktop can open. The desktop's opener
// accepts any text once it starts, so a bare word such as "admin" (what a
// missing "go.txt" gives) has to be turned away here.

#include "runtime/openable_address.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using runtime::openableAddress;

namespace {

TEST(OpenableAddress, AcceptsAddressesAndKeepsThemAsWritten)
{
    const char *addresses[] = {
        "http://trelk.example",
        "http://x.example/?a=b c",
        "https://trelk.example/pages/index.php?refid=admin",
        "http://pelmirov.example/pages/index.php?refid= jan&x=1",
        "file:///tmp/x",
    };
    for (const char *address : addresses) {
        SCOPED_TRACE(address);
        const auto url = openableAddress(QString::fromUtf8(address));
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(), QString::fromUtf8(address));
    }
}

TEST(OpenableAddress, SpaceInAQueryIsSentEncoded)
{
    const auto url = openableAddress(QStringLiteral("http://x.example/?a=b c"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host(), QStringLiteral("x.example"));
    EXPECT_EQ(url->toEncoded(), QByteArray("http://x.example/?a=b%20c"));
}

TEST(OpenableAddress, RefusesTextThatIsNoAddress)
{
    const char *texts[] = {
        "admin",
        "",
        "   ",
        "C:\\x",
        "c:/x",
        "trelk.example/page",
        "http://",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(std::string("text: \"") + text + "\"");
        EXPECT_FALSE(openableAddress(QString::fromUtf8(text)).has_value());
    }
}

} // namespace
