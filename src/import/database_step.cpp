#include "import/database_step.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "import/deletion_recovery.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace tq {

QString JoinFolder(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString DatabasePathUnder(const QString &dataLocation) {
    return JoinFolder(dataLocation, QStringLiteral("TQ6200.mdb"));
}

LockDatabaseResult LockDatabase(DatabaseLock &lock, const QString &dataLocation) {
    const QString dataFolder = JoinFolder(dataLocation, QStringLiteral("Data"));
    const QString databasePath = DatabasePathUnder(dataLocation);
    const auto result = [&](DatabaseLock::State state, const QString &message = {},
                            const QString &detail = {}) {
        return LockDatabaseResult{state, message, detail, dataFolder, databasePath, {}};
    };
    const auto failed = [&](const QString &detail) {
        return result(DatabaseLock::State::Failed, LoadMessage(301, {dataLocation}), detail);
    };

    if (!QFileInfo::exists(dataFolder) && !QDir().mkdir(dataFolder))
        return failed(dataFolder + QStringLiteral(": cannot make the folder"));
    if (!QFileInfo(dataFolder).isDir())
        return failed(dataFolder + QStringLiteral(": not a folder"));

    switch (lock.Take(LockPathFor(databasePath))) {
    case DatabaseLock::State::Locked:
        break;
    case DatabaseLock::State::Held:
        return result(DatabaseLock::State::Held,
                      LoadMessage(300, {lock.HolderComputer(), lock.HolderUser()}));
    default:
        return failed(lock.ErrorText());
    }

    // The steps on the database share one connection: a database that another program
    // holds is waited for once, and the first step that fails ends them.
    LockDatabaseResult locked = result(DatabaseLock::State::Locked);
    std::optional<DatabaseSession> session;
    const auto stopped = [&](const std::exception &e) {
        locked.databaseProblem = LoadMessage(
            30027, {QDir::toNativeSeparators(databasePath), StorageFailureReason(e, 30018)});
    };
    try {
        if (QFileInfo::exists(databasePath))
            session.emplace(databasePath);
    } catch (const std::exception &e) {
        stopped(e);
        return locked;
    }
    try {
        CreateLogDatabase(databasePath);
    } catch (const TqError &e) {
        session.reset();
        lock.Release();
        return failed(e.message());
    }
    try {
        if (!session)
            session.emplace(databasePath);
        // Logs that an import could not write through to the file (a full disk) wait in
        // the write-ahead log: they go into the file now.
        session->Checkpoint();
        // A deletion or an import that was interrupted is finished or undone before anything
        // reads the logs. What cannot be settled now stays named in its journal for the next
        // opening.
        RecoverDeletions(databasePath, dataFolder);
    } catch (const std::exception &e) {
        stopped(e);
    }
    return locked;
}

} // namespace tq
