#include "core/database_gate.h"

#include "core/storage_fault.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace tq {

namespace {

// One file as a verdict saw it; all zero when there was none.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    friend bool operator==(const FileState &a, const FileState &b) {
        const auto same = [](const timespec &x, const timespec &y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
               a.size == b.size && same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};

FileState stateOf(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {.exists = true,
            .device = status.st_dev,
            .inode = status.st_ino,
            .size = status.st_size,
            .modified = status.st_mtim,
            .changed = status.st_ctim};
}

// The database file and the two files beside it that SQLite reads as part of it: its
// write-ahead log and its rollback journal. The log's index (-shm) holds no page of its own.
using DatabaseState = std::array<FileState, 3>;

DatabaseState databaseStateOf(const QString &path) {
    return {stateOf(path), stateOf(path + QStringLiteral("-wal")),
            stateOf(path + QStringLiteral("-journal"))};
}

struct Verdict {
    DatabaseState judged;
    std::optional<UnusableDatabaseError> refusal; // none when it is sound
};

// By absolute path; everything runs on one thread.
QHash<QString, Verdict> &verdicts() {
    static QHash<QString, Verdict> kept;
    return kept;
}

QSet<QString> &gated() {
    static QSet<QString> files;
    return files;
}

// The file the judgement is reading now: its own connections pass.
QString &judging() {
    static QString path;
    return path;
}

QString keyOf(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

// How often a file that changes while it is judged is judged again before its last verdict is
// taken for this connection alone.
constexpr int kJudgements = 3;

} // namespace

RefusedDatabaseError::RefusedDatabaseError(const QString &path,
                                           const UnusableDatabaseError &refusal)
    : UnusableDatabaseError(refusal.fault(), refusal.message(),
                            UnusableDatabaseWords(path, refusal)) {}

void GateDatabase(const QString &path) {
    gated().insert(keyOf(path));
}

void RequireSoundDatabase(const QString &path) {
    const QString key = keyOf(path);
    // A journal played back into the file by one judgement leaves the file changed, also when
    // a later judgement of the changed file refuses it: its refusal must not say otherwise.
    bool playedBack = false;
    for (int judgement = 1;; ++judgement) {
        const DatabaseState before = databaseStateOf(path);
        if (const auto kept = verdicts().constFind(key);
            kept != verdicts().cend() && kept->judged == before) {
            if (kept->refusal)
                throw *kept->refusal;
            return;
        }
        std::optional<UnusableDatabaseError> refusal;
        const QString outer = std::exchange(judging(), key);
        try {
            playedBack |= JudgeLogDatabase(path);
        } catch (const UnusableDatabaseError &e) {
            refusal = e;
            playedBack |= e.changed();
            refusal->setChanged(playedBack);
        } catch (...) {
            judging() = outer;
            throw;
        }
        judging() = outer;
        // The verdict holds for the file it read: one that changed meanwhile (a journal the
        // judgement rolled back, another program's write) is judged again as it lies now.
        const bool unchanged = databaseStateOf(path) == before;
        if (unchanged)
            verdicts().insert(key, {before, refusal});
        if (unchanged || judgement == kJudgements) {
            if (refusal)
                throw *refusal;
            return;
        }
    }
}

void PassDatabaseGate(const QString &path) {
    if (gated().isEmpty())
        return;
    const QString key = keyOf(path);
    if (!gated().contains(key) || judging() == key)
        return;
    try {
        RequireSoundDatabase(path);
    } catch (const UnusableDatabaseError &e) {
        throw RefusedDatabaseError(path, e);
    }
}

} // namespace tq
