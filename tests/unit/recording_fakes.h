#pragma once

// Stand-ins for the desktop services, recording what the core asks of them.

#include "runtime/message_boxes.h"
#include "runtime/shell.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <utility>
#include <vector>

namespace testing_support {

class RecordingShell : public runtime::Shell {
public:
    // A refusal is answered at once: the core does not care when it comes.
    void open(const QByteArray &address, std::function<void()> onFailure) override
    {
        opened.append(address);
        if (onOpen)
            onOpen(address);
        if (!accepts)
            onFailure();
    }

    QByteArrayList opened;
    bool accepts = true;
    std::function<void(const QByteArray &)> onOpen;
};

struct ShownMessage {
    QString prompt;
    int style = -1;
};

class ScriptedMessageBoxes : public runtime::MessageBoxes {
public:
    int show(const QString &prompt, runtime::MessageStyle style) override
    {
        shown.push_back({prompt, style});
        if (onShow)
            onShow(prompt, style);
        return style == runtime::StyleOk ? runtime::AnswerOk : answer;
    }

    std::vector<ShownMessage> shown;
    int answer = runtime::AnswerNo;
    std::function<void(const QString &, int)> onShow;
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
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace testing_support
