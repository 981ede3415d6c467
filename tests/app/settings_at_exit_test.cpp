// The settings file meets a full disk when the program ends: the program still ends, with
// status 0 and its lock released, the old file stays whole, and its one box says so in the
// words of the active language: the file and the full disk, never the system's text.
#include "core/messages.h"
#include "core/settings_file.h"
#include "program_process.h"

#include <QStorageInfo>

#include <csignal>

namespace tq {
namespace {

using SettingsAtExitTest = test::ProgramProcessTest;

TEST_F(SettingsAtExitTest, AFullDiskAtExitIsToldInWordsAndTheOldFileStays) {
    const test::SmallDisk disk(path(QStringLiteral("work")), QStringLiteral("1m"));
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here";
    const QString settings = path(QStringLiteral("work/TQ6200.ini"));
    const QByteArray old = "Execute Count\t7\r\nRetry\t4\r\n";
    test::writeFile(settings, old);
    QProcess *program = start(QStringLiteral("messages.log"));
    // The start-up has ended once the window's first showing wrote the serial log.
    ASSERT_TRUE(waitFor(
        [&] { return QFileInfo(path(QStringLiteral("work/SerialLog.log"))).size() > 0; }, 30000));
    disk.leaveRoom(0);
    ASSERT_LT(QStorageInfo(path(QStringLiteral("work"))).bytesAvailable(), 4096);

    // A termination signal ends the program as Exit does, without the question.
    ASSERT_EQ(::kill(pid_t(program->processId()), SIGTERM), 0);
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("work/TQ6200.LCK"))));
    EXPECT_EQ(test::readFile(settings), old);
    const QString file = QDir::toNativeSeparators(QFileInfo(settings).canonicalFilePath());
    EXPECT_EQ(messages(QStringLiteral("messages.log")),
              QStringLiteral("%1\t%2\n")
                  .arg(kSettingsNotSavedMessage)
                  .arg(LoadMessage(kSettingsNotSavedMessage, {file, LoadMessage(30015)})));
}

} // namespace
} // namespace tq
