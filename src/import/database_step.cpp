#include "import/database_step.h"

#include "core/leftover_files.h"

#include "core/database.h"
#include "core/database_gate.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "import/clean_end.h"
#include "import/deletion_recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tq {

namespace {

// Why a database could not be made in the data location, in words.
QString databaseFaultReason(DatabaseFault fault) {
    switch (fault) {
    case DatabaseFault::Full:
        return LoadMessage(30015);
    case DatabaseFault::ReadOnly:
        return LoadMessage(30042);
    case DatabaseFault::InputOutput:
        return LoadMessage(30016);
    default:
        return LoadMessage(30044);
    }
}

// Why the data folder or the lock file could not be made, from the failed call's errno: the
// storage's own reasons, but a read-only file system is the folder's, and a cause without
// words of its own is that files cannot be made there.
QString systemErrorReason(int error) {
    if (error == EROFS)
        return LoadMessage(30042);
    const QString reason = StorageFailureReason(TqError(ErrorKind::File, {}, error), 30044);
    return reason.isEmpty() ? LoadMessage(30044) : reason;
}

} // namespace

QString JoinFolder(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString DatabasePathUnder(const QString &dataLocation) {
    return JoinFolder(dataLocation, QStringLiteral("TQ6200.mdb"));
}

LockDatabaseResult LockDatabase(DatabaseLock &lock, const QString &dataLocation,
                                const QString &appFolder) {
    const QString dataFolder = JoinFolder(dataLocation, QStringLiteral("Data"));
    const QString databasePath = DatabasePathUnder(dataLocation);
    const auto result = [&](DatabaseLock::State state, const QString &message = {},
                            const QString &detail = {}) {
        return LockDatabaseResult{state, message, detail, dataFolder, databasePath, 0, {}};
    };
    // Message 301 names the data location; the reason follows on a line of its own.
    const auto failed = [&](const QString &reason, const QString &detail) {
        return result(DatabaseLock::State::Failed,
                      LoadMessage(301, {dataLocation}) + QStringLiteral("\r\n") + reason, detail);
    };

    // Without its driver no database can be read or made: said in words that name the driver,
    // before anything is made or taken.
    try {
        RequireDatabaseDriver();
    } catch (const TqError &e) {
        return result(DatabaseLock::State::Failed, e.message(), FailureDetail(e));
    }
    if (!QFileInfo(dataLocation).isDir())
        return failed(QFileInfo::exists(dataLocation)
                          ? LoadMessage(30043, {QDir::toNativeSeparators(dataLocation)})
                          : LoadMessage(30041),
                      dataLocation + QStringLiteral(": no such folder"));
    if (!QFileInfo::exists(dataFolder) &&
        ::mkdir(QFile::encodeName(dataFolder).constData(), 0777) != 0) {
        const int error = errno;
        return failed(systemErrorReason(error), dataFolder +
                                                    QStringLiteral(": cannot make the folder: ") +
                                                    QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!QFileInfo(dataFolder).isDir())
        return failed(LoadMessage(30043, {QDir::toNativeSeparators(dataFolder)}),
                      dataFolder + QStringLiteral(": not a folder"));

    // A lock file that is there already was left by a run that was killed (an earlier
    // version's too), or by a copy that is still running and refuses this one.
    const QString lockPath = LockPathFor(databasePath);
    const bool lockLeft = QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink();
    switch (lock.Take(lockPath)) {
    case DatabaseLock::State::Locked:
        break;
    case DatabaseLock::State::Held:
        return result(DatabaseLock::State::Held,
                      LoadMessage(300, {lock.HolderComputer(), lock.HolderUser()}));
    default:
        return failed(systemErrorReason(lock.SystemError()), lock.ErrorText());
    }

    // What a killed run left goes before anything is written. The data folder, which grows
    // with the logs, is walked only when the last run may not have ended as planned.
    const bool endedCleanly = TakeCleanEnd(databasePath) && !lockLeft;
    const Leftovers leftovers =
        RemoveLeftoverFiles(appFolder, databasePath, endedCleanly ? QString() : dataFolder);

    LockDatabaseResult locked = result(DatabaseLock::State::Locked);
    const auto stopped = [&](const std::exception &e) {
        // Another program's hold passes; any other fault stays until someone mends the file,
        // which is never replaced or removed here.
        const bool busy = FaultOf(e) == DatabaseFault::Busy;
        locked.databaseProblemMessage = busy ? 30027 : UnusableDatabaseMessage(e);
        locked.databaseProblem = busy ? LoadMessage(30027, {QDir::toNativeSeparators(databasePath),
                                                            StorageFailureReason(e, 30018)})
                                      : UnusableDatabaseWords(databasePath, e);
        locked.detail = FailureDetail(e);
    };
    // A database that is there is judged before anything is written to it, so one that
    // cannot be used stays as it is, its journal or its write-ahead log too.
    // An empty file becomes the new database, unless a write-ahead log beside it may hold
    // what it lost.
    const QFileInfo existing(databasePath);
    const bool empty = existing.isFile() && existing.size() == 0 &&
                       !QFileInfo::exists(databasePath + QStringLiteral("-wal")) &&
                       !QFileInfo(databasePath + QStringLiteral("-wal")).isSymLink();
    if (existing.exists() && !empty) {
        try {
            RequireSoundDatabase(databasePath);
        } catch (const std::exception &e) {
            // Nothing of this run opens a refused file until it is judged sound again.
            GateDatabase(databasePath);
            stopped(e);
            return locked;
        }
    }
    try {
        CreateLogDatabase(databasePath);
    } catch (const TqError &e) {
        lock.Release();
        return failed(databaseFaultReason(FaultOf(e)), e.message());
    }
    // From here every connection of the run to the database passes the judgement or its
    // verdict: a file put in its place, or a log beside it, is judged before it is read.
    GateDatabase(databasePath);
    try {
        // The steps on the database share one connection, which switches a database that an
        // earlier version left in WAL mode to a rollback journal.
        const DatabaseSession session(databasePath);
        // The indexes only make lookups fast: a database that cannot take them now (a full
        // disk) is still used.
        try {
            AddLogIndexes(databasePath);
        } catch (const TqError &) {
        }
        // A deletion or an import that was interrupted is finished or undone before anything
        // reads the logs. What cannot be settled now stays named in its journal for the next
        // opening.
        locked.leftoversSettled =
            RecoverDeletions(databasePath, dataFolder, leftovers.setAside).isEmpty() &&
            !leftovers.anyLeft;
    } catch (const std::exception &e) {
        stopped(e);
    }
    return locked;
}

} // namespace tq
