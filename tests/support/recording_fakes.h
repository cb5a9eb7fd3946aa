#pragma once

// Stand-ins for the desktop's services, recording what the program asks of
// them. The core's tests and the window's tests share them.

#include "services/alert_sound.h"
#include "services/message_boxes.h"
#include "services/shell.h"
#include "services/tray_icon.h"
#include "services/window_manager.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

namespace testing_support {

class RecordingShell final : public services::Shell {
public:
    // A refusal is answered at once: the program does not care when it comes.
    void open(const QByteArray &address, std::function<void()> onFailure) override
    {
        opened.append(address);
        if (onOpen)
            onOpen(address);
        if (!accepts)
            onFailure();
    }

    // The addresses as text, for tests that name them as text.
    QStringList openedText() const
    {
        QStringList texts;
        for (const QByteArray &address : opened)
            texts.append(QString::fromUtf8(address));
        return texts;
    }

    QByteArrayList opened;
    bool accepts = true;
    std::function<void(const QByteArray &)> onOpen;
};

struct ShownBox {
    enum Kind { Question, Notice };
    Kind kind;
    QString text;
};

// Records every box and answers the questions with the preset answers in
// turn, then with `answer`. onShow runs while the box is up, to look at the
// program the way the user sees it behind the box.
class ScriptedMessageBoxes final : public services::MessageBoxes {
public:
    bool ask(const QString &question) override
    {
        record({ShownBox::Question, question});
        if (answers.empty())
            return answer;
        const bool next = answers.front();
        answers.erase(answers.begin());
        return next;
    }

    void tell(const QString &message) override { record({ShownBox::Notice, message}); }

    std::vector<ShownBox> shown;
    std::vector<bool> answers;
    bool answer = false;
    std::function<void(const ShownBox &)> onShow;

private:
    void record(const ShownBox &box)
    {
        shown.push_back(box);
        if (onShow)
            onShow(box);
    }
};

class RecordingSound final : public services::AlertSound {
public:
    void play(const QString &path) override
    {
        played.append(path);
        if (onPlay)
            onPlay();
    }

    QStringList played;
    std::function<void()> onPlay;
};

class FakeTray final : public services::TrayIcon {
public:
    void askAvailable(QObject *, std::function<void(bool)> answer) override { answer(available); }
    void add() override
    {
        ++adds;
        shown = draws;
    }
    void remove() override
    {
        ++removes;
        shown = false;
    }
    bool isShown() const override { return shown; }
    bool isDrawn() override { return shown && available; }
    void setGestureHandler(GestureHandler handler) override { m_handler = std::move(handler); }
    void setMenu(QMenu *offered) override { menu = offered; }

    // The user's gesture on the icon, as the tray host reports it.
    void perform(services::TrayGesture gesture)
    {
        ASSERT_TRUE(m_handler) << "nobody listens to the icon's gestures";
        m_handler(gesture);
    }

    bool available = true;
    // False: a notification area where nothing draws the icon, which
    // therefore stays away.
    bool draws = true;
    bool shown = false;
    int adds = 0;
    int removes = 0;
    QMenu *menu = nullptr;

private:
    GestureHandler m_handler;
};

// Records the window manager's calls by name, in their order, and answers
// its questions as set. The frame question is answered with `frame`; the
// frame reported once the window shows is handed on by reportFrame().
class RecordingWindowManager final : public services::WindowManager {
public:
    std::unique_ptr<FrameQuestion> askFrame(QWidget *) override
    {
        calls.append(QStringLiteral("askFrame"));
        return std::make_unique<AnsweredQuestion>(frame);
    }
    void whenFrameDiffers(QWidget *, const QMarginsF &expected,
                          std::function<void(const QMarginsF &)> changed) override
    {
        calls.append(QStringLiteral("whenFrameDiffers"));
        m_expected = expected;
        m_frameChanged = std::move(changed);
    }
    void startNormal(QWidget *) override { calls.append(QStringLiteral("startNormal")); }
    void startMinimised(QWidget *) override { calls.append(QStringLiteral("startMinimised")); }
    void bringToDesktopInUse(QWidget *) override { calls.append(QStringLiteral("bringToDesktopInUse")); }
    void leaveTaskList() override { calls.append(QStringLiteral("leaveTaskList")); }
    void rejoinTaskList() override { calls.append(QStringLiteral("rejoinTaskList")); }
    bool questionsStayAboveTheirWindow() override
    {
        calls.append(QStringLiteral("questionsStayAboveTheirWindow"));
        return questionsStayAbove;
    }

    // The window manager's frame once the window has shown: passed on only
    // where it differs from the one the window expected, as the real one does.
    void reportFrame(const QMarginsF &shown)
    {
        ASSERT_TRUE(m_frameChanged) << "nobody watches the frame";
        if (shown != m_expected)
            std::exchange(m_frameChanged, nullptr)(shown);
    }

    QStringList calls;
    QMarginsF frame;
    bool questionsStayAbove = false;

private:
    class AnsweredQuestion final : public FrameQuestion {
    public:
        explicit AnsweredQuestion(QMarginsF answer)
            : m_answer(answer)
        {
        }
        QMarginsF answer() const override { return m_answer; }

    private:
        QMarginsF m_answer;
    };

    QMarginsF m_expected;
    std::function<void(const QMarginsF &)> m_frameChanged;
};

// A program directory of its own for each test, removed afterwards.
class ProgramDirectory {
public:
    ProgramDirectory() { EXPECT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Writes the file, or removes it when there are no bytes to give it.
    void setFile(const QString &name, const std::optional<QByteArray> &bytes) const
    {
        QFile::remove(filePath(name));
        if (bytes)
            write(name, *bytes);
    }

    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    QStringList entries() const
    {
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace testing_support
