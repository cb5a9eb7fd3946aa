/*
 * Answers false: a question is not promised to stay on top.
 */
#include "desktop/window_stacking.h"

namespace desktop {

bool questionsStayAboveTheirWindow()
{
    return false;
}

} // namespace desktop
