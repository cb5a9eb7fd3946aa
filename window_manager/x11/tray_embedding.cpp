#include "window_manager/tray_embedding.h"

#include "x11/xcb_properties.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <cstdlib>

namespace window_manager {
namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Event>
const Event &as(const xcb_generic_event_t &event)
{
    return reinterpret_cast<const Event &>(event);
}

} // namespace

// The tray reparents the icon's window into its own and maps it (or asks
// Qt to, by its embedding notice); until then the window waits unmapped on
// the root window. A tray that ends hands the window back to the root, or
// takes it down with its own. Qt's windows ask for the news of their own
// structure, so the X server reports each of these steps unasked: they are
// read as they pass, and the window is asked about only the first time.
class TrayEmbedding::Watch final : public QAbstractNativeEventFilter {
public:
    explicit Watch(xcb_connection_t *connection)
        : m_connection(connection)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool holds(xcb_window_t window)
    {
        if (window != m_window)
            askAbout(window);
        return m_inTray && m_mapped;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType == "xcb_generic_event_t")
            follow(*static_cast<const xcb_generic_event_t *>(message));
        return false;
    }

private:
    void askAbout(xcb_window_t window)
    {
        const auto treeCookie = xcb_query_tree(m_connection, window);
        const auto attributesCookie = xcb_get_window_attributes(m_connection, window);
        const ReplyPointer<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, treeCookie, nullptr),
                                                        &std::free);
        const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, attributesCookie, nullptr), &std::free);
        m_window = window;
        m_root = tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
        m_inTray = tree && tree->parent != tree->root;
        m_mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    // Reports already queued when the window was asked about end in the
    // state it was found in: they come in the order the server made them.
    void follow(const xcb_generic_event_t &event)
    {
        switch (event.response_type & ~0x80) {
        case XCB_REPARENT_NOTIFY:
            if (as<xcb_reparent_notify_event_t>(event).window == m_window)
                m_inTray = as<xcb_reparent_notify_event_t>(event).parent != m_root;
            break;
        case XCB_MAP_NOTIFY:
            if (as<xcb_map_notify_event_t>(event).window == m_window)
                m_mapped = true;
            break;
        case XCB_UNMAP_NOTIFY:
            if (as<xcb_unmap_notify_event_t>(event).window == m_window)
                m_mapped = false;
            break;
        case XCB_DESTROY_NOTIFY:
            if (as<xcb_destroy_notify_event_t>(event).window == m_window)
                m_inTray = m_mapped = false;
            break;
        default:
            break;
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    bool m_inTray = false;
    bool m_mapped = false;
};

TrayEmbedding::TrayEmbedding() = default;

TrayEmbedding::~TrayEmbedding() = default;

bool TrayEmbedding::holds(WId iconWindow)
{
    if (!m_watch) {
        xcb_connection_t *connection = xcb::connection();
        if (!connection)
            return QSystemTrayIcon::isSystemTrayAvailable();
        m_watch = std::make_unique<Watch>(connection);
    }
    return m_watch->holds(static_cast<xcb_window_t>(iconWindow));
}

} // namespace window_manager
