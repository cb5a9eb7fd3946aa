#pragma once

#include "runtime/shell.h"

namespace runtime {

// Opens addresses through the desktop's opener (xdg-open on Linux). The
// address goes to it as one argument; no command line is ever built.
class DesktopShell final : public Shell {
public:
    bool open(const QString &address) override;
};

} // namespace runtime
