// The program run as a person runs it: one copy at a time, the database lock, a start
// after a copy was killed, a start where the database driver cannot be used.
#include "core/messages.h"
#include "program_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace tq {
namespace {

using ProgramStartTest = test::ProgramProcessTest;

TEST_F(ProgramStartTest, ASecondCopyIsRefusedAndAKilledCopyDoesNotBlockTheNext) {
    QProcess *first = start(QStringLiteral("first.log"));
    ASSERT_TRUE(waitForLock());

    QProcess *second = start(QStringLiteral("second.log"));
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(messages(QStringLiteral("second.log")).startsWith(QStringLiteral("99\t")));

    first->kill();
    first->waitForFinished(5000);
    // Both locks of the killed copy stay behind; the next copy takes them over.
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("work/TQ6200.LCK"))));
    QProcess *third = start(QStringLiteral("third.log"));
    QThread::msleep(4000);
    EXPECT_EQ(third->state(), QProcess::Running);
    EXPECT_TRUE(messages(QStringLiteral("third.log")).isEmpty());
    EXPECT_TRUE(messages(QStringLiteral("first.log")).isEmpty());
}

// A database driver that cannot be loaded, or that opens no database: the program says so in
// words of the user's language that name the driver, never Qt's or SQLite's, ends, and makes
// neither the data folder nor the database.
TEST_F(ProgramStartTest, ADriverThatCannotBeUsedIsNamedAndNothingIsMade) {
    struct Case {
        const char *fault; // TQ_DRIVER_FAULT of the driver-fault library
        int words;
    };
    for (const Case c : {Case{"UNLOADABLE", 30074}, Case{"", 30075}}) {
        for (const char *locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(std::string(c.fault) + " " + locale);
            QProcessEnvironment env;
            env.insert(QStringLiteral("LD_PRELOAD"),
                       QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("libtq_driver_faults.so")));
            env.insert(QStringLiteral("TQ_DRIVER_FAULT"), QLatin1String(c.fault));
            env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
            const QString log = QStringLiteral("driver-%1-%2.log").arg(c.words).arg(locale);
            QProcess *program = start(log, env);
            ASSERT_TRUE(program->waitForFinished(10000));
            EXPECT_NE(program->exitCode(), 0);
            EXPECT_EQ(messages(log),
                      QStringLiteral("301\t") +
                          test::MessageIn(locale, c.words, {QStringLiteral("QSQLITE")}) +
                          QLatin1Char('\n'));
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("work/TQ6200.mdb"))));
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("work/Data"))));
        }
    }
}

} // namespace
} // namespace tq
