/*
 * Gives a constant no, so callers cannot count on stacking.
 */
#include "desktop/window_stacking.h"

namespace runtime {

bool questionsStayAboveTheirWindow()
{
    return false;
}

} // namespace runtime
