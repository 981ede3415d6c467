#pragma once

#include "core/messages.h"
#include "fixture_images.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace tq::test {

// A test that works in a fresh temporary folder of its own.
class TempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The bytes of small numbers, each taken modulo 256 (0xFF and -1 give the same byte).
QByteArray bytes(std::initializer_list<int> values);
// The bytes of a text, up to its terminating NUL.
QByteArray bytes(const char *text);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// The database's file and every file beside it named after it (its journal, its write-ahead
// log and that log's index), by name, with what each holds.
QMap<QString, QByteArray> DatabaseFiles(const QString &database);

// While it lives, files this process writes cannot grow past `bytes` (a full disk that
// even root cannot write past).
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    long m_previous = 0;
    bool m_previousUnlimited = true;
    void (*m_previousHandler)(int) = nullptr;
};

// The environment that makes a program started with it (added to its own) fail the disk
// below `folder`: libtq_disk_faults.so beside the tests preloaded, every write there from the
// `fullDiskAfter`-th on failing with ENOSPC when that is 0 or more. The library's other
// faults (TQ_KILL_AFTER_RENAMES, TQ_KILL_AFTER_WRITES) are added by the caller.
QProcessEnvironment DiskFaults(const QString &folder, long fullDiskAfter = -1);

// The trace the disk-fault library appends to the file TQ_TRACE names: one line per file
// removed or put in place below its folder, per sync of a folder there and per write to a
// terminal, in the order the program made them.
QStringList SyncTrace(const QString &traceFile);
// What the first `end` lines of a trace leave to a power cut of the database at `database`
// and of the trend files of `dataFolder`, in words; empty when nothing: after the last
// removal of the database's rollback journal (which ends a commit) its folder was synced,
// and every trend file put in place was followed by a sync of its folder before the next
// such removal (the commit of the rows that name it).
QString LeftToAPowerCut(const QStringList &trace, qsizetype end, const QString &database,
                        const QString &dataFolder);

// A tmpfs of `size` (as mount takes it: "1m", "512k") mounted on the existing `folder` while
// it lives, so that it fills for real. Mounting needs root (CI runs as root): a test skips
// where mounted() is false.
class SmallDisk {
public:
    SmallDisk(const QString &folder, const QString &size);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Fills the disk with a file of its own ("filler" in the folder), which replaces the one
    // of an earlier call, until `room` bytes are left.
    void leaveRoom(qint64 room) const;
    // The room taken back: that file removed.
    void removeFiller() const;

private:
    QString filler() const;
    QString m_folder;
    bool m_mounted = false;
};

// Another program, sqlite3, holding `database` for `seconds` or until it goes: a write under
// an exclusive lock, which keeps readers out as well as writers, or a read, which keeps
// writers out only.
class HeldDatabase {
public:
    enum class Hold { Writing, Reading };
    HeldDatabase(const QString &database, int seconds, Hold hold = Hold::Writing);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;
    // Whether it took the database (it is given 10 s to).
    bool holding() const { return m_holding; }

private:
    QTemporaryDir m_signs; // where it says that it holds: its output comes only at its end
    QProcess m_process;
    bool m_holding = false;
};

// True when the test process runs with a Japanese locale (LC_ALL pinned by the test run).
bool japaneseLocale();

// The text of message `id` in the language of `locale` (as LC_ALL gives it to a program the
// test runs), with its marks expanded; nullptr: the test's own language (LoadMessage).
QString MessageIn(const char *locale, int id, std::initializer_list<MessageParam> params = {});

// After a run in programFolder: expects it to have marked a clean end exactly when `marked`,
// as the next opening tells it. The mark stands, no lock file is left, and `runAgain` (the
// next run, which checks its own outcome) does not walk the data folder: a half-written
// trend file planted before it stays.
void ExpectCleanEnd(const QString &programFolder, bool marked,
                    const std::function<void()> &runAgain);

// Runs the sqlite3 tool on a database and returns its trimmed output.
QString Sqlite(const QString &database, const QString &sql);
// The statements that make Log_head anew with its rows, SeqNo declared as `declaration`
// ("INT" as Create Table As declares it, "" without a type) and every other column as the
// program declares it.
QString LogHeadKeyedAs(const QString &declaration);
// The statements by which another program merges a second program folder into Log_head with
// Create Table As: every log again as the detector otherSerialNo's, under the same SeqNos, in
// a Log_head whose SeqNo has no key.
QString LogHeadMergedByCreateTableAs(const QString &otherSerialNo);

// Runs the sqlite3 tool on a database in WAL mode and ends as a killed program does: the log of
// what `sql` committed stays beside the file, not moved into it, and that log's index is
// gone (as after a copy).
void SqliteLeavingItsLog(const QString &database, const QString &sql);
// Runs the sqlite3 tool on a copy of `database` and leaves at `target` what a kill in the midst
// of the transaction of `sql` leaves: the file with some of the transaction's pages written
// into it, and beside it the hot journal that undoes them.
void SqliteLeavingItsJournal(const QString &database, const QString &sql, const QString &target);
// Puts beside `database` (a whole file in WAL mode, without a log) the write-ahead log of an
// unrelated database that the sqlite3 tool made: one committed frame, on page `page` (from 4 up
// to two before the file's last), whose commit counts exactly the file's pages.
void WriteForeignLog(const QString &database, qint64 page);
// The logs of each kind and the rows of each detail table of `database`, as one text.
QString LogRowCounts(const QString &database);

// What the logs stored in `database` hold as the image gave them: each log's kind, number and
// count, the dates and values of every row under it, and the bytes of every trend file under
// `dataFolder`, whatever its name; nothing of the detector's identity or of the store itself.
QString StoredLogContent(const QString &database, const QString &dataFolder);
// What the import tool (tq6200-import, beside the test) stores from `image` in a fresh
// folder, as StoredLogContent: the reference a download of that image is compared with. A
// text saying so when the import failed.
QString ReferenceImportContent(const QString &image);
// The 512-byte blocks of the dump file `dump` that are neither the same block of the image file
// `image` nor erased (a block the download did not ask for), as "size differs" when the files
// differ in length: empty when every block read is the detector's own.
QString BlocksNotTheImages(const QString &dump, const QString &image);

// The SeqNo of every event or snapshot log head that has no detail row, comma-separated:
// empty in a database where no log was half stored.
QString LogsWithoutDetails(const QString &database);

// Builds a flash image with the image builder and returns the image's path. The description
// is the JSON text itself, a description file's path or a fixture name ("events_basic").
// Each description is built once per test run; the images must not be changed.
QString BuildImage(const QString &description);
// One description from several fixtures: their areas together, a later fixture's area
// replacing an earlier one's ({"corrupt_gas_slot", "alarm_basic"} takes the alarm logs of
// the second).
QString CombinedFixtures(const QStringList &fixtures);

} // namespace tq::test
