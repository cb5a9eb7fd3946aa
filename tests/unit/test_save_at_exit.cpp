// The save that runs when a library ends the process with exit(): once, only
// while the guard lives, only on the guard's thread. Each case runs in a
// child process of its own; what the save writes on standard error shows
// whether it ran.

#include "process/save_at_exit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using process::SaveAtExit;

namespace {

void saveLine()
{
    std::fputs("saved\n", stderr);
}

} // namespace

TEST(SaveAtExitDeathTest, ExitWhileTheGuardLivesSavesOnce)
{
    EXPECT_EXIT(
        {
            SaveAtExit guard(saveLine);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^saved\n$");
}

TEST(SaveAtExitDeathTest, TheProgramsOwnEndDisarmsIt)
{
    EXPECT_EXIT(
        {
            {
                SaveAtExit guard(saveLine);
            }
            std::fputs("ended\n", stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^ended\n$");
}

TEST(SaveAtExitDeathTest, ExitFromAnotherThreadSavesNothing)
{
    EXPECT_EXIT(
        {
            SaveAtExit guard(saveLine);
            std::fputs("ended\n", stderr);
            std::thread([] { std::exit(4); }).join();
        },
        testing::ExitedWithCode(4), "^ended\n$");
}
