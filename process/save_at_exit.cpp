#include "process/save_at_exit.h"

#include <cstdlib>
#include <utility>

namespace process {
namespace {

// A plain pointer: static destruction has nothing of it to undo, whenever
// the exit handler runs among the destructors.
SaveAtExit *armed = nullptr;

} // namespace

SaveAtExit::SaveAtExit(std::function<void()> save)
    : m_save(std::move(save))
    , m_thread(std::this_thread::get_id())
{
    // Registered once, after what the program made before it; exit() runs
    // it before their destructors.
    static const bool registered = std::atexit(saveIfArmed) == 0;
    if (registered)
        armed = this;
}

SaveAtExit::~SaveAtExit()
{
    armed = nullptr;
}

void SaveAtExit::saveIfArmed()
{
    // Another thread's exit() would race with the window's thread.
    SaveAtExit *guard = std::exchange(armed, nullptr);
    if (guard && guard->m_thread == std::this_thread::get_id())
        guard->m_save();
}

} // namespace process
