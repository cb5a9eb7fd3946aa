/*
 * Gives a fixed no, so callers cannot count on the stacking order.
 */
#include "window_manager/window_stacking.h"

namespace window_manager {

bool questionsStayAboveTheirWindow()
{
    return false;
}

} // namespace window_manager
