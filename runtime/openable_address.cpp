#include "runtime/openable_address.h"

namespace runtime {

std::optional<QUrl> openableAddress(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // A scheme of one letter would be a drive letter, not an address.
    if (!url.isValid() || url.scheme().size() < 2)
        return std::nullopt;
    if (url.host().isEmpty() && url.path().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace runtime
