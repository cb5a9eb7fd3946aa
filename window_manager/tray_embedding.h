#pragma once

#include <qwindowdefs.h>

#include <memory>

namespace window_manager {

// Whether an XEmbed tray has taken in the window of a tray icon: put it
// inside a window of its own and mapped it there. A tray that holds the
// tray's selection but answers nothing (its panel hangs) never does, and
// the icon is then nowhere to be seen; one that ends takes the icon's
// window out again. Where the window system cannot be followed, the
// answer is whether any tray is there.
class TrayEmbedding {
public:
    TrayEmbedding();
    ~TrayEmbedding();
    TrayEmbedding(const TrayEmbedding &) = delete;
    TrayEmbedding &operator=(const TrayEmbedding &) = delete;

    // Asked at every tick while the window is in the tray: only a window
    // not asked about before costs a question to the window system; after
    // that the answer follows what the window system tells anyway.
    bool holds(WId iconWindow);

private:
    class Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace window_manager
