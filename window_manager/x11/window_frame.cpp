#include "window_manager/window_frame.h"
#include "x11/xcb_properties.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

// An X11 window manager adds its frame only when the window maps; asked with
// _NET_REQUEST_FRAME_EXTENTS it writes _NET_FRAME_EXTENTS on the window
// beforehand, so the window can map where it belongs instead of jumping there.
namespace window_manager {
namespace {

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature)
{
    const auto supported = xcb::atomList(connection, root, xcb::internAtom(connection, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

// left, right, top, bottom, once the window manager has written them.
bool readFrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents, QMargins &margins)
{
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return false;
    const bool present = reply->format == 32 && reply->type == XCB_ATOM_CARDINAL
        && xcb_get_property_value_length(reply) == 4 * sizeof(uint32_t);
    if (present) {
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        margins = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    std::free(reply);
    return present;
}

// Reads _NET_FRAME_EXTENTS each time the window manager writes it on the
// window, until it differs from the expected frame or the program hides the
// window. Qt listens for property changes on its windows already.
class FrameWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameWatch(QWidget *window, xcb_connection_t *connection, const QMarginsF &expected,
               std::function<void(const QMarginsF &)> changed)
        : QObject(window)
        , m_window(window)
        , m_connection(connection)
        , m_id(static_cast<xcb_window_t>(window->winId()))
        , m_extents(xcb::internAtom(connection, "_NET_FRAME_EXTENTS"))
        , m_expected(expected)
        , m_changed(std::move(changed))
    {
        qApp->installNativeEventFilter(this);
        window->installEventFilter(this);
    }

    ~FrameWatch() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        QMargins margins;
        if (notify->window != m_id || notify->atom != m_extents
            || !readFrameExtents(m_connection, m_id, m_extents, margins))
            return false;
        const QMarginsF frame = QMarginsF(margins) / m_window->devicePixelRatioF();
        if (frame != m_expected) {
            // Once: whatever the window manager writes later is its own.
            stop();
            m_changed(frame);
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not the window manager's own unmapping: mutter unmaps the window
        // as it puts its frame around it.
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous())
            stop();
        return false;
    }

private:
    void stop()
    {
        qApp->removeNativeEventFilter(this);
        deleteLater();
    }

    QWidget *m_window;
    xcb_connection_t *m_connection;
    xcb_window_t m_id;
    xcb_atom_t m_extents;
    QMarginsF m_expected;
    std::function<void(const QMarginsF &)> m_changed;
};

} // namespace

void whenFrameDiffers(QWidget *window, const QMarginsF &expected, std::function<void(const QMarginsF &)> changed)
{
    if (xcb_connection_t *connection = xcb::connection())
        new FrameWatch(window, connection, expected, std::move(changed));
}

FrameQuestion::FrameQuestion(QWidget *window)
    : m_window(window)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection)
        return;
    // Created now, with the type and decorations the window manager reads.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = xcb::internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    m_extents = xcb::internAtom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || !windowManagerSupports(connection, screen->root, request))
        return;
    xcb::askWindowManager(connection, screen->root, id, request, {});
    xcb_flush(connection);
    m_asked = true;
    // One that never answers costs a quarter of a second.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
}

QMarginsF FrameQuestion::answer() const
{
    xcb_connection_t *connection = xcb::connection();
    if (!m_asked || !connection)
        return {};
    // The window manager answers as soon as it reads the request, commonly
    // within a fraction of a millisecond: looked for as often, since the
    // window waits on it.
    const auto id = static_cast<xcb_window_t>(m_window->winId());
    QMargins margins;
    while (!readFrameExtents(connection, id, m_extents, margins)) {
        if (std::chrono::steady_clock::now() > m_deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The window manager counts device pixels; the window is placed in Qt's.
    return QMarginsF(margins) / m_window->devicePixelRatioF();
}

QMarginsF expectedFrameMargins(QWidget *window)
{
    return FrameQuestion(window).answer();
}

} // namespace window_manager
