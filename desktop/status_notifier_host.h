#pragma once

#include <functional>

class QObject;

namespace desktop {

// What the desktop's StatusNotifierWatcher said when asked whether a host
// draws its items: there is none on the session bus (or no bus), it answered
// with or without a host, or it owns its name but did not answer within a
// second (its panel hangs).
enum class WatcherAnswer { NoWatcher, NoHost, Host, Silent };

// Asks the watcher without waiting: `answer` runs in the event loop once the
// bus answers, or once a second has passed without an answer. Nothing runs
// once `context` is gone.
void askStatusNotifierWatcher(QObject *context, std::function<void(WatcherAnswer)> answer);

// Whether the watcher lists a StatusNotifierItem of this process: the sure
// sign that Qt (or the platform theme) chose the D-Bus tray over an XEmbed
// one once the icon shows. Qt's rule for that choice differs between its
// versions (a host registered, or only a watcher), so the program looks at
// the outcome. Waits up to a quarter second for the watcher to hear of it;
// asked only of a watcher that has just answered.
bool statusNotifierItemOfThisProcess();

} // namespace desktop
