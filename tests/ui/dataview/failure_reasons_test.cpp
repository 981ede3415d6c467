// Every failure a person is told of names its cause in words of the message table, in the
// active language: the Data page's, the Data View's and the export's boxes, the import's
// screen lines, the image file on a full disk and a deletion whose commit meets a full disk.
// What the database or the system said never reaches a person.
#include "catalog/log_deletion.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/flash_layout.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "export/command/answered_export.h"
#include "import/import_pipeline.h"
#include "link/image_draft.h"
#include "link/told_failure.h"
#include "print/frmPrint.h"
#include "program_folder.h"
#include "recording_surface.h"
#include "test_support.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/main/import_lines.h"
#include "ui/main/window/scripted_dialogs.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace tq {
namespace {

// Texts of the database and its driver that a person must never read.
const char *const kDriverWords[] = {"select",    "insert", "commit",          "pragma",
                                    "statement", "sqlite", "unable to fetch", "Log_Head",
                                    "Column",    "errno",  "Unknown error"};

// The text holds nothing of the database's own words; in Japanese no English word either
// (file paths, numbers and the detector's name aside).
void ExpectNoDriverText(const QString &text) {
    for (const char *word : kDriverWords)
        EXPECT_FALSE(text.contains(QLatin1String(word), Qt::CaseInsensitive))
            << word << " in: " << text.toStdString();
    if (!test::japaneseLocale())
        return;
    QString words = text;
    words.remove(QRegularExpression(QStringLiteral("\\S*/\\S*|TQ-6200")));
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
        << text.toStdString();
}

// The text names `reason`, in words.
void ExpectToldInWords(const QString &text, int reason) {
    EXPECT_TRUE(text.contains(LoadMessage(reason)))
        << text.toStdString() << "\nlacks: " << LoadMessage(reason).toStdString();
    ExpectNoDriverText(text);
}

// How the store is damaged before a path runs.
struct StoreFault {
    const char *name;
    std::function<void(const QString &database)> make;
    int reason;
};

const StoreFault kStoreFaults[] = {
    {"a file that is no database",
     [](const QString &database) {
         test::writeFile(database, QByteArray("these are no logs\n").repeated(512));
     },
     30017},
    {"a database without the log tables",
     [](const QString &database) { test::Sqlite(database, QStringLiteral("Create Table t(a)")); },
     30029},
};

class FailureReasonsTest : public test::TempFolderTest {
public:
    QString file(const QString &name) const { return path(name); }
    test::ScriptedDialogs dialogs;
    test::FakePrinters printers;

protected:
    void SetUp() override { test::UseProgramFolder(dir.path()); }
    QString serialLog() const {
        return QString::fromUtf8(test::readFile(path(QStringLiteral("SerialLog.log"))));
    }
};

// A box a failure path shows; its message id.
struct BoxPath {
    const char *name;
    int box;
    std::function<void(FailureReasonsTest &)> run;
};

void BuildLogTree(FailureReasonsTest &) {
    QWidget frame;
    LogSelection selection;
    DataPage page(&frame, selection, {});
    page.setLogTreeStale(true);
    page.BuildLogTree();
}

void OpenAlarmTrend(FailureReasonsTest &) {
    frmIntermittence window;
    QTimer::singleShot(0, &window, [&] { window.cmdBrowse[BrowseCommand::Return]->click(); });
    window.Show({1, LogType::AlarmTrend, {}}, {});
}

void ExportEventList(FailureReasonsTest &test) {
    ExportCommand command;
    ExportSource source;
    source.logType = LogType::AlarmEvents;
    source.seqNo = 1;
    source.store = ProgramStoreContext();
    test.dialogs.chosen = {test.file(QStringLiteral("events.csv")), 1};
    command.Run(source);
}

void PrintEventList(FailureReasonsTest &) {
    frmPrint print(ProgramStoreContext(), PrintLook{});
    PrintRequest request;
    request.DataType = LogType::AlarmEvents;
    request.SeqNo = 1;
    print.GoPrinter(request);
}

TEST_F(FailureReasonsTest, BoxesNameTheStoresFaultInWords) {
    const BoxPath paths[] = {
        {"log tree", 30001, BuildLogTree},
        {"alarm trend window", 30201, OpenAlarmTrend},
        {"export of an event list", 30101, ExportEventList},
        {"printout of an event list", 30102, PrintEventList},
    };
    for (const StoreFault &fault : kStoreFaults) {
        SCOPED_TRACE(fault.name);
        QFile::remove(Globals().DatabasePath);
        fault.make(Globals().DatabasePath);
        for (const BoxPath &box : paths) {
            SCOPED_TRACE(box.name);
            dialogs.shown.clear();
            box.run(*this);
            ASSERT_FALSE(dialogs.shown.isEmpty());
            EXPECT_EQ(dialogs.shown.first().messageId, box.box);
            ExpectToldInWords(dialogs.shown.first().text, fault.reason);
        }
    }
    // What the database said is kept for whoever looks into the failure.
    EXPECT_TRUE(serialLog().contains(QStringLiteral("no such table"))) << serialLog().toStdString();
}

TEST_F(FailureReasonsTest, AnEntryWithoutItsValueIsToldInWordsAndItsColumnInTheSerialLog) {
    CreateLogDatabase(Globals().DatabasePath);
    ASSERT_TRUE(RunImports(test::BuildImage(QStringLiteral("events_basic")),
                           std::make_shared<clsInstrument>(), ProgramStoreContext())
                    .EveryImportSucceeded());
    const QString seqNo = test::Sqlite(Globals().DatabasePath,
                                       QStringLiteral("Update Alarm_Event Set Alarm_Type=Null;"
                                                      "Select Min(SeqNo) From Log_Head Where "
                                                      "Types = 5"));
    ExportCommand command;
    ExportSource source;
    source.logType = LogType::AlarmEvents;
    source.seqNo = seqNo.toLongLong();
    source.store = ProgramStoreContext();
    dialogs.chosen = {path(QStringLiteral("events.csv")), 1};
    EXPECT_EQ(test::AnsweredExport(command, source), ExportOutcome::Failed);
    ASSERT_EQ(dialogs.ids(), QList<int>{30101});
    const QString text = dialogs.shown.first().text;
    EXPECT_TRUE(text.contains(LoadMessage(30104, {QStringLiteral("1"), LoadMessage(30107)})))
        << text.toStdString();
    ExpectToldInWords(text, 30107);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Alarm_Type"))) << serialLog().toStdString();
}

// An import whose logs the database refuses for a reason of its own (not of the storage)
// says so under its failure line, and goes on to the next.
TEST_F(FailureReasonsTest, AnImportTheDatabaseRefusesSaysSoInWords) {
    CreateLogDatabase(Globals().DatabasePath);
    test::Sqlite(Globals().DatabasePath,
                 // An index whose expression overflows refuses every row; a trigger would
                 // have the file refused before the import, as another program's.
                 QStringLiteral("Create Index refuse On Alarm_Event("
                                "Abs(-9223372036854775807 - 1) + SeqNo)"));
    QStringList screen;
    QStringList serial;
    ImportLineWriter lines({[&](const QString &text, const QColor &) { screen << text; },
                            [&](const QString &text) { serial << text; }, [] { return false; },
                            [] { return Date::now(); }});
    const ImportRun run =
        RunImports(test::BuildImage(QStringLiteral("events_basic")),
                   std::make_shared<clsInstrument>(), ProgramStoreContext(), ReadImageFile, &lines);
    EXPECT_TRUE(run.storeFailure.isEmpty());
    const qsizetype failed =
        screen.indexOf(LoadMessage(ImportLinesOf(LogFamily::AlarmEvent).failed));
    ASSERT_GE(failed, 0) << screen.join(QLatin1Char('\n')).toStdString();
    // How many of its logs are stored, then why the others are not.
    ASSERT_LT(failed + 2, screen.size());
    EXPECT_EQ(screen.at(failed + 1),
              LoadMessage(30397, {QStringLiteral("0"), QStringLiteral("2")}));
    ExpectToldInWords(screen.at(failed + 2), 30026);
    for (const QString &line : screen)
        ExpectNoDriverText(line);
    EXPECT_TRUE(serial.join(QLatin1Char('\n')).contains(QStringLiteral("integer overflow")));
}

// The image file on a full disk (a file-size limit that even root cannot pass): its reason
// is the full disk, as the download's screen line tells it.
TEST_F(FailureReasonsTest, AnImageFileOnAFullDiskSaysTheDiskIsFull) {
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    FillImageFile(image);
    struct Write {
        const char *name;
        std::function<void(ImageDraft &)> write;
    };
    const Write writes[] = {
        {"erased image", [](ImageDraft &draft) { FillImageFile(draft.path()); }},
        {"copy of the last image", [](ImageDraft &draft) { draft.copyImage(); }},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.name);
        ImageDraft draft(image);
        const test::FileSizeLimit full(100 * 1024);
        try {
            write.write(draft);
            ADD_FAILURE() << "the draft was written whole";
        } catch (const TqError &error) {
            ExpectToldInWords(LoadMessage(30030, {image, ToldFailure(error, 30029, dir.path())}),
                              30015);
        }
    }
    EXPECT_FALSE(serialLog().contains(QStringLiteral("Unknown error")));
}

// A commit that meets a full disk is told as the database's full disk it is, never as a
// refusal.
TEST_F(FailureReasonsTest, ACommitOnAFullDiskIsAFullDisk) {
    const QString mountPoint = path(QStringLiteral("small"));
    QDir().mkpath(mountPoint);
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=1m"), QStringLiteral("tmpfs"), mountPoint});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    });
    const QString database = mountPoint + QStringLiteral("/TQ6200.mdb");
    CreateLogDatabase(database);
    Database db(database);
    db.execute(QStringLiteral("Create Table filler(b)"));
    try {
        Transaction transaction(db);
        // Pages that stay in memory until the commit writes them to its log.
        for (int i = 0; i < 12; ++i)
            db.execute(QStringLiteral("Insert Into filler Values (?)"),
                       {QString(120 * 1024, QLatin1Char('x'))});
        transaction.commit();
        GTEST_SKIP() << "the commit found room";
    } catch (const DatabaseError &error) {
        ExpectToldInWords(DeletionFailureReason(error), 30091);
    }
}

} // namespace
} // namespace tq
