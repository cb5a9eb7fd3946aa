// Saving the target minutes into licz.txt, as the save on every platform
// promises it: only into a plain file, and two copies of the program saving
// at once both succeed. Driven through the program files, as the program
// saves. What the POSIX save promises besides: test_file_save_posix.cpp.

#include "files/program_files.h"

#include "qt_printers.h"
#include "recording_fakes.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/wait.h>
#include <unistd.h>
#endif

using files::ProgramFiles;
using testing_support::ProgramDirectory;

namespace {

class FileSaveTest : public testing::Test {
protected:
    ProgramDirectory dir;
    ProgramFiles files{dir.path()};
};

TEST_F(FileSaveTest, SaveOverADirectoryNamedLiczTxtFailsAndLeavesIt)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("licz.txt")));
    const auto result = files.saveTargetMinutes(QStringLiteral("30"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("licz.txt"))).isDir());
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("licz.txt")});
}

#ifdef __linux__
// Two copies of the program closing at the same moment: neither save may
// break the other's, and the file holds one of the two values.
TEST_F(FileSaveTest, TwoCopiesSavingAtOnceBothSucceed)
{
    const auto saveMany = [this](const char *target) {
        const pid_t child = ::fork();
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < 300; ++i)
                failures += ProgramFiles(dir.path()).saveTargetMinutes(QString::fromUtf8(target)).ok ? 0 : 1;
            ::_exit(failures > 0 ? 1 : 0);
        }
        return child;
    };
    const pid_t first = saveMany("30");
    const pid_t second = saveMany("31");
    for (pid_t child : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const QByteArray saved = dir.read(QStringLiteral("licz.txt"));
    EXPECT_TRUE(saved == " 30 \r\n" || saved == " 31 \r\n") << saved.constData();
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("licz.txt")});
}
#endif

} // namespace
