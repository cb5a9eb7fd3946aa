#pragma once

// An event loop for the core's tests, which run without a window: the
// program's reads of its files answer through one.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// The test's application object, made on first use.
inline QCoreApplication &eventLoop()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Handles events until `done` holds or a bound for a busy machine passes;
// returns whether it holds.
inline bool runEventsUntil(const std::function<bool()> &done)
{
    eventLoop();
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace testing_support
