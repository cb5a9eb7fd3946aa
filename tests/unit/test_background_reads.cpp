// The program's one-line files read off the asking thread: each answer comes
// back on that thread, a file asked for again while its read is out is read
// once, answers keep the order of their asking, and an answer that comes after its asker is gone is dropped.

#include "files/background_reads.h"
#include "files/program_files.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "recording_fakes.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

struct Answer {
    QByteArray line;
    bool onAskingThread = false;
};

class BackgroundReadsTest : public testing::Test {
protected:
    BackgroundReadsTest() { eventLoop(); }

    std::function<void(const QByteArray &)> recordInto(QList<Answer> &answers)
    {
        return [&answers](const QByteArray &line) {
            answers.append({line, QThread::currentThread() == QCoreApplication::instance()->thread()});
        };
    }

    ProgramDirectory dir;
    files::ProgramFiles programFiles{dir.path()};
    files::BackgroundReads reads{programFiles};
};

TEST_F(BackgroundReadsTest, EachFileAnswersOnTheAskingThreadWithItsFirstLineOrAdmin)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\nsecond\r\n");
    QList<Answer> goTxt;
    QList<Answer> polTxt;
    reads.readFirstLineOrAdmin(QStringLiteral("go.txt"), recordInto(goTxt));
    reads.readFirstLineOrAdmin(QStringLiteral("pol.txt"), recordInto(polTxt));

    ASSERT_TRUE(runEventsUntil([&] { return goTxt.size() + polTxt.size() == 2; }));
    EXPECT_EQ(goTxt.at(0).line, QByteArray("http://trelk.example"));
    EXPECT_EQ(polTxt.at(0).line, QByteArray("admin"));
    EXPECT_TRUE(goTxt.at(0).onAskingThread);
    EXPECT_TRUE(polTxt.at(0).onAskingThread);
}

TEST_F(BackgroundReadsTest, AFileAskedForAgainBeforeItsAnswerIsReadOnceAndAnsweredOnce)
{
    dir.write(QStringLiteral("pol.txt"), "first\r\n");
    QList<Answer> first;
    QList<Answer> repeated;
    // The answer comes through the event loop, so it cannot have come
    // between the two clicks.
    reads.readFirstLineOrAdmin(QStringLiteral("pol.txt"), recordInto(first));
    reads.readFirstLineOrAdmin(QStringLiteral("pol.txt"), recordInto(repeated));
    ASSERT_TRUE(runEventsUntil([&] { return !first.isEmpty(); }));

    // Answered, the file is read afresh at the next click.
    dir.write(QStringLiteral("pol.txt"), "second\r\n");
    reads.readFirstLineOrAdmin(QStringLiteral("pol.txt"), recordInto(first));
    ASSERT_TRUE(runEventsUntil([&] { return first.size() == 2; }));
    EXPECT_EQ(first.at(0).line, QByteArray("first"));
    EXPECT_EQ(first.at(1).line, QByteArray("second"));
    EXPECT_TRUE(repeated.isEmpty());
}

TEST_F(BackgroundReadsTest, AnswersComeInTheOrderTheyWereAskedFor)
{
    // Many reads at once: their threads end in any order, their answers may not.
    QStringList asked;
    QStringList answered;
    for (int file = 0; file < 40; ++file) {
        const QString name = QStringLiteral("id%1.txt").arg(file);
        dir.write(name, name.toLatin1() + "\r\n");
        asked.append(name);
        reads.readFirstLineOrAdmin(name, [&answered](const QByteArray &line) {
            answered.append(QString::fromLatin1(line));
        });
    }

    ASSERT_TRUE(runEventsUntil([&] { return answered.size() == asked.size(); }));
    EXPECT_EQ(answered, asked);
}

TEST_F(BackgroundReadsTest, AnAnswerAfterTheAskerIsGoneIsDropped)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\n");
    QList<Answer> answers;
    auto gone = std::make_unique<files::BackgroundReads>(programFiles);
    gone->readFirstLineOrAdmin(QStringLiteral("go.txt"), recordInto(answers));
    gone.reset();

    // Whenever the forgotten read's thread answers, before or after the
    // asker went, its answer reaches nobody; a later read still answers.
    QList<Answer> laterAnswers;
    reads.readFirstLineOrAdmin(QStringLiteral("go.txt"), recordInto(laterAnswers));
    ASSERT_TRUE(runEventsUntil([&] { return !laterAnswers.isEmpty(); }));
    EXPECT_TRUE(answers.isEmpty());
}

} // namespace
