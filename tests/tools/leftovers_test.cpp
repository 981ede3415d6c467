// A process killed while it writes a file leaves nothing beside the file (at most the one
// name the next write of it removes), and the next opening of the program folder removes what
// the program leaves there. Run out of process with the preloaded library of disk faults.
#include "test_support.h"
#include "tools/tool_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <cstring>
#include <functional>

namespace tq {
namespace {

// Runs a program in `folder`; the exit code, or -1 when a signal ended it.
int run(const QString &folder, const char *program, const QStringList &arguments,
        const QProcessEnvironment &added = {}) {
    return test::RunTool(QLatin1String(program), arguments,
                         {.folder = folder, .environment = added})
        .exitCode;
}

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

struct Kind {
    const char *name;
    const char *program;
    const char *target;
    // A write that comes part-way through the file (the settings go out in one).
    int partWay;
    // The arguments that write the target of the folder.
    std::function<QStringList(const QString &folder)> arguments;
};

const Kind kKinds[] = {
    {"settings", "save_file", "TQ6200.ini", 1,
     [](const QString &folder) {
         return QStringList{QStringLiteral("settings"), folder};
     }},
    {"export", "save_file", "out.csv", 3,
     [](const QString &folder) {
         return QStringList{QStringLiteral("export"), QDir(folder).filePath("out.csv"),
                            QStringLiteral("20000")};
     }},
    {"pdf", "print_pdf", "out.pdf", 2,
     [](const QString &folder) {
         return QStringList{QStringLiteral("interval-graph"), QDir(folder).filePath("out.pdf")};
     }},
};

class LeftoverTest : public test::TempFolderTest {};

// Killed at the first write, part-way, when the file is linked in place as a new one, or
// when it is linked under its one other name before that replaces the old file: the target
// is the old file or the whole new one, and only the last kill leaves the other name, which
// the next write removes.
TEST_F(LeftoverTest, AKilledWriteLeavesNoNamedTemporary) {
    const struct {
        const char *variable;
        int count;
        bool existing;
    } kills[] = {
        {"TQ_KILL_AFTER_WRITES", 1, true},
        {"TQ_KILL_AFTER_WRITES", 0, true}, // part-way
        {"TQ_KILL_AFTER_RENAMES", 1, false},
        {"TQ_KILL_AFTER_RENAMES", 1, true},
    };
    for (const Kind &kind : kKinds) {
        // The whole file, as a run that is not killed writes it.
        const QString reference = path(QStringLiteral("%1-whole").arg(kind.name));
        QDir().mkpath(reference);
        ASSERT_EQ(run(reference, kind.program, kind.arguments(reference)), 0) << kind.name;
        for (const auto &kill : kills) {
            const QString folder = path(QStringLiteral("%1-%2-%3-%4")
                                            .arg(kind.name, kill.variable)
                                            .arg(kill.count)
                                            .arg(kill.existing));
            SCOPED_TRACE(folder.toStdString());
            QDir().mkpath(folder);
            const QString target = QDir(folder).filePath(kind.target);
            const QString transient =
                QStringLiteral(".") + kind.target + QStringLiteral(".tq-writing");
            if (kill.existing)
                test::writeFile(target, "old");
            QProcessEnvironment env = test::DiskFaults(folder);
            env.insert(QString::fromLatin1(kill.variable),
                       QString::number(kill.count > 0 ? kill.count : kind.partWay));
            ASSERT_EQ(run(folder, kind.program, kind.arguments(folder), env), -1) << "not killed";

            const bool linkedAside =
                kill.existing && std::strcmp(kill.variable, "TQ_KILL_AFTER_RENAMES") == 0;
            QStringList expected{kind.target};
            if (linkedAside)
                expected.prepend(transient);
            EXPECT_EQ(filesIn(folder), expected);
            if (kill.existing) {
                EXPECT_EQ(test::readFile(target), "old");
            } else if (std::strcmp(kind.name, "pdf") != 0) { // a PDF dates itself
                // Whole: as many lines as the reference (which names another folder).
                EXPECT_EQ(test::readFile(target).count('\n'),
                          test::readFile(QDir(reference).filePath(kind.target)).count('\n'));
            }

            ASSERT_EQ(run(folder, kind.program, kind.arguments(folder)), 0);
            EXPECT_EQ(filesIn(folder), QStringList{kind.target});
            EXPECT_NE(test::readFile(target), "old");
        }
    }
}

// The opening of the program folder removes the program's own leftovers and nothing else.
TEST_F(LeftoverTest, TheOpeningRemovesTheProgramsOwnLeftovers) {
    const QString image = test::BuildImage(QStringLiteral("erased"));
    QFile::copy(image, path(QStringLiteral("erased.bin")));
    const QStringList ours{"TQ6200.DAT.part",
                           "TQ6200.ini.a1B2c3",
                           ".TQ6200.ini.tq-writing",
                           ".out.csv.tq-writing",
                           "Data/26/03/CO_1.Dat.Xy12Z9",
                           "TQ6200.mdb.9c0ffee1d2a3b4c5.tmp",
                           "TQ6200.mdb.9c0ffee1d2a3b4c5.tmp-journal"};
    const QStringList others{"erased.bin",
                             "TQ6200.ini",
                             "out.csv",
                             "TQ6200.ini.bak",
                             "other.part",
                             "Data/26/03/CO_1.Dat",
                             "Data/26/03/notes.txt",
                             "TQ6200.mdb.tmp",
                             "TQ6200.mdb.old.tmp",
                             "TQ6200.mdb.9c0ffee.tmp.bak",
                             "other.mdb.9c0ffee.tmp"};
    for (const QStringList &names : {ours, others})
        for (const QString &name : names) {
            QDir().mkpath(QFileInfo(path(name)).path());
            if (!QFile::exists(path(name)))
                test::writeFile(path(name), "x");
        }
    ASSERT_EQ(run(dir.path(), "tq6200-import", {QStringLiteral("erased.bin")}), 0);
    for (const QString &name : ours)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
}

// A kill at any write while a new database is made leaves it under its temporary name, with
// SQLite's journal, or nothing at all; the next opening removes it and makes the database.
TEST_F(LeftoverTest, TheNextOpeningRemovesADatabaseWhoseMakingWasKilled) {
    const QString image = test::BuildImage(QStringLiteral("erased"));
    const QRegularExpression temporary(
        QStringLiteral("^TQ6200\\.mdb\\.[0-9a-f]+\\.tmp(-journal)?$"));
    QStringList seen; // the temporary files that some kill left, in a folder of their own
    for (int writes = 1;; ++writes) {
        const QString folder = path(QString::number(writes));
        SCOPED_TRACE(folder.toStdString());
        QDir().mkpath(folder);
        const QString database = QDir(folder).filePath(QStringLiteral("TQ6200.mdb"));
        QProcessEnvironment env = test::DiskFaults(folder);
        env.insert(QStringLiteral("TQ_KILL_AFTER_WRITES"), QString::number(writes));
        // Past the making of the database, the kill finds it in place or does not come.
        if (run(folder, "tq6200-import", {image}, env) != -1 || QFileInfo::exists(database))
            break;
        const QStringList left = filesIn(folder).filter(temporary);
        if (!left.isEmpty())
            seen << left.join(QLatin1Char(' '));

        ASSERT_EQ(run(folder, "tq6200-import", {image}), 0);
        EXPECT_EQ(filesIn(folder).filter(temporary), QStringList());
        EXPECT_EQ(test::Sqlite(database, QStringLiteral("Select Count(*) From Log_head")),
                  QStringLiteral("0"));
    }
    // The kills landed inside the making, some while its journal was there.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_FALSE(seen.filter(QStringLiteral("-journal")).isEmpty())
        << seen.join(QLatin1String(", ")).toStdString();
}

} // namespace
} // namespace tq
