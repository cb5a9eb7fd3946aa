#pragma once

#include <QString>

namespace runtime {

// Hands an address to the desktop, which opens it in the user's browser.
class Shell {
public:
    virtual ~Shell() = default;
    // False when the desktop refuses the address or cannot open anything.
    virtual bool open(const QString &address) = 0;
};

} // namespace runtime
