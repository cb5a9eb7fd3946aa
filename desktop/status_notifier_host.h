#pragma once

#include <functional>

class QObject;

namespace desktop {

// Whether the desktop draws tray icons as StatusNotifierItems: a watcher on
// the session bus with a host registered. False where there is no session
// bus.
bool statusNotifierHostRegistered();

// Asks the same without waiting: `answer` runs in the event loop once the
// bus answers, with false for no answer within a second. Nothing runs once
// `context` is gone.
void askStatusNotifierHostRegistered(QObject *context, std::function<void(bool)> answer);

// Whether the watcher lists a StatusNotifierItem of this process: the sure
// sign that Qt (or the platform theme) chose the D-Bus tray over an XEmbed
// one once the icon shows. Qt's rule for that choice differs between its
// versions (a host registered, or only a watcher), so the program looks at
// the outcome. Waits up to a quarter second for the watcher to hear of it.
bool statusNotifierItemOfThisProcess();

} // namespace desktop
