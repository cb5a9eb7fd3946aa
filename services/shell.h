#pragma once

#include <QByteArray>

#include <functional>

namespace services {

// Hands an address to the desktop, which opens it in the user's browser. The
// address is bytes, as the program's files hold it, in whatever encoding.
class Shell {
public:
    virtual ~Shell() = default;
    // Returns at once. The desktop's opener may take a while to answer (some
    // run the browser to its end), so a failure comes later, through
    // onFailure, from the event loop; a success brings nothing.
    virtual void open(const QByteArray &address, std::function<void()> onFailure) = 0;
};

} // namespace services
