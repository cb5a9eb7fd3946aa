#pragma once

#include <functional>
#include <thread>

namespace process {

// Runs `save` once if, while this guard lives, a library ends the process
// through exit() from the guard's thread: Qt when the X connection breaks.
// Made last and gone first, the guard is disarmed before the program's own
// end.
class SaveAtExit {
public:
    explicit SaveAtExit(std::function<void()> save);
    ~SaveAtExit();
    SaveAtExit(const SaveAtExit &) = delete;
    SaveAtExit &operator=(const SaveAtExit &) = delete;

private:
    static void saveIfArmed();

    std::function<void()> m_save;
    std::thread::id m_thread;
};

} // namespace process
