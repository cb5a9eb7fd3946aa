#include "files/background_reads.h"

#include "files/text_file.h"

#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace files {

// Shared by the reads' threads and the object that asked: a thread that
// answers after the object is gone finds no receiver and drops its answer.
struct BackgroundReads::Mailbox {
    std::mutex mutex;
    QObject *receiver = nullptr;

    void post(std::function<void()> answer)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(answer), Qt::QueuedConnection);
    }
};

namespace {

QByteArray firstLineOrAdmin(const QString &path)
{
    return readFirstLine(path).value_or(missingValue);
}

} // namespace

BackgroundReads::BackgroundReads(const ProgramFiles &programFiles)
    : m_programFiles(programFiles)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->receiver = &m_receiver;
}

BackgroundReads::~BackgroundReads()
{
    const std::lock_guard<std::mutex> lock(m_mailbox->mutex);
    m_mailbox->receiver = nullptr;
}

void BackgroundReads::readFirstLineOrAdmin(const QString &fileName, std::function<void(const QByteArray &)> use)
{
    if (m_waiting.contains(fileName))
        return;
    m_waiting.insert(fileName);
    const quint64 ticket = m_nextTicket++;
    auto answer = [this, ticket, fileName, use = std::move(use)](const QByteArray &line) {
        deliver(ticket, [this, fileName, use, line] {
            m_waiting.remove(fileName);
            use(line);
        });
    };
    const QString path = m_programFiles.pathOf(fileName);
    try {
        std::thread([path, mailbox = m_mailbox, answer]() {
            mailbox->post([answer, line = firstLineOrAdmin(path)] { answer(line); });
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had (the user's process limit): read here, as the
        // only way left to the file's line.
        answer(firstLineOrAdmin(path));
    }
}

void BackgroundReads::deliver(quint64 ticket, std::function<void()> answer)
{
    m_answered.emplace(ticket, std::move(answer));
    // An answer may ask for another read, which may itself answer here at
    // once: take each one out before calling it.
    for (auto next = m_answered.find(m_nextToAnswer); next != m_answered.end();
         next = m_answered.find(m_nextToAnswer)) {
        const auto call = std::move(next->second);
        m_answered.erase(next);
        ++m_nextToAnswer;
        call();
    }
}

} // namespace files
