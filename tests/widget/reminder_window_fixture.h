#pragma once

// The real window with recording stand-ins for the desktop's services and a
// temporary folder as its program directory.

#include "window/reminder_window.h"

#include "qt_printers.h"
#include "recording_fakes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace widget_tests {

using services::TrayGesture;
using testing_support::FakeTray;
using testing_support::RecordingShell;
using testing_support::RecordingSound;
using testing_support::RecordingWindowManager;
using testing_support::ScriptedMessageBoxes;
using testing_support::ShownBox;

// What QCoreApplication::exec() returns when the window never ended it.
constexpr int loopNotEnded = 99;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    QString path(const QString &name) const { return directory.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    // Creates the window as the program does at start, but not yet shown.
    window::ReminderWindow &create(const QString &programDirectory = {})
    {
        form = std::make_unique<window::ReminderWindow>(window::ReminderWindowServices{
            .shell = shell,
            .messageBoxes = boxes,
            .sound = sound,
            .trayIcon = tray,
            .windowManager = windowManager,
            .programDirectory = programDirectory.isNull() ? directory.path() : programDirectory,
        });
        return *form;
    }

    // Creates the window and shows it centred, as the program starts.
    window::ReminderWindow &start(const QString &programDirectory = {})
    {
        create(programDirectory);
        form->showCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no control named ") + name);
        return found;
    }

    QTimer *timer() const { return control<QTimer>("tickTimer"); }
    QString elapsedMinutesText() const { return control<QLabel>("elapsedMinutesLabel")->text(); }
    QString secondsText() const { return control<QLabel>("secondsLabel")->text(); }

    // A left click in the middle of the button, as the user makes it.
    void click(const char *buttonName) const
    {
        QTest::mouseClick(control<QPushButton>(buttonName), Qt::LeftButton);
    }

    // Waits until the desktop was asked to open `count` addresses: a link
    // whose file is read first opens once the read answers.
    void waitOpened(qsizetype count = 1) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.opened.size() >= count; }, 20000))
            << "opened " << shell.opened.size() << " of " << count;
    }

    // One event of the tick timer per count, delivered at once.
    void tick(int count = 1) const
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QMetaObject::invokeMethod(timer(), "timeout"));
    }

    // Runs the application's event loop with the action as its first event;
    // returns the loop's exit status once something ends it.
    static int runEventLoopWith(std::function<void()> action)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(loopNotEnded); });
        guard.start(10000);
        QTimer::singleShot(0, qApp, std::move(action));
        return QCoreApplication::exec();
    }

    QTemporaryDir directory;
    RecordingShell shell;
    ScriptedMessageBoxes boxes;
    RecordingSound sound;
    FakeTray tray;
    RecordingWindowManager windowManager;
    std::unique_ptr<window::ReminderWindow> form; // last: it holds the fakes
};

} // namespace widget_tests
