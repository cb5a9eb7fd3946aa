#pragma once

#include "files/program_files.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace files {

// Reads the program's one-line files on threads of their own and hands each
// first line back on the thread that asked, through its event loop: a file
// on a share that stops answering holds up its own read, never the window.
class BackgroundReads {
public:
    explicit BackgroundReads(const ProgramFiles &programFiles);
    // A read still waiting on its file is forgotten: its answer is dropped.
    ~BackgroundReads();
    BackgroundReads(const BackgroundReads &) = delete;
    BackgroundReads &operator=(const BackgroundReads &) = delete;

    // Calls `use` with the file's first line, or "admin", once it is read.
    // Answers come in the order they were asked for, so that pages clicked
    // one after the other open in that order whichever read ends first.
    // Asked again for a file whose read has not answered yet, it starts no
    // second read and drops the second `use`: a click repeated on a share
    // that hangs opens the page once, when the share answers, and a share
    // that never answers holds one thread for each file, not one a click.
    void readFirstLineOrAdmin(const QString &fileName, std::function<void(const QByteArray &)> use);

private:
    struct Mailbox;

    const ProgramFiles &m_programFiles;
    QObject m_receiver;
    std::shared_ptr<Mailbox> m_mailbox;
    QSet<QString> m_waiting;
    // The answers in the order they were asked for; an answer that comes
    // before an earlier one waits for it.
    std::map<quint64, std::function<void()>> m_answered;
    quint64 m_nextTicket = 0;
    quint64 m_nextToAnswer = 0;

    void deliver(quint64 ticket, std::function<void()> answer);
};

} // namespace files
