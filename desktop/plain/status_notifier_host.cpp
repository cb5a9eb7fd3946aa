/*
 * Reports no watcher, calling back before it returns, and no item either.
 */
#include "desktop/status_notifier_host.h"

namespace desktop {

void askStatusNotifierWatcher(QObject *, std::function<void(WatcherAnswer)> answer)
{
    answer(WatcherAnswer::NoWatcher);
}

bool statusNotifierItemOfThisProcess()
{
    return false;
}

} // namespace desktop
