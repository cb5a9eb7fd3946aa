/*
 * Answers no to both questions without asking the desktop anything.
 */
#include "runtime/desktop/status_notifier_host.h"

namespace runtime {

bool statusNotifierHostRegistered()
{
    return false;
}

bool statusNotifierItemOfThisProcess()
{
    return false;
}

} // namespace runtime
