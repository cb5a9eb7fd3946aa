#include "desktop/status_notifier_host.h"

namespace desktop {

bool statusNotifierHostRegistered()
{
    return false;
}

void askStatusNotifierHostRegistered(QObject *, std::function<void(bool)> answer)
{
    answer(false);
}

bool statusNotifierItemOfThisProcess()
{
    return false;
}

} // namespace desktop
