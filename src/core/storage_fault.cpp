#include "core/storage_fault.h"

#include "core/database_gate.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"

#include <QDir>

#include <cerrno>
#include <utility>

namespace tq {

namespace {

DatabaseFault faultOfSystemError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DatabaseFault::Full;
    case EIO:
        return DatabaseFault::InputOutput;
    case EROFS:
        return DatabaseFault::ReadOnly;
    default:
        return DatabaseFault::Other;
    }
}

// What a file was refused for.
enum class FileUse { Read, Write };

// A file the system refused for a cause a person can mend: a missing folder (30041), no right
// to write (30042) or to read (30047); 0 for any other cause.
int mendableCauseMessage(int systemError, FileUse use = FileUse::Write) {
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return 30041;
    case EACCES:
    case EPERM:
        return use == FileUse::Read ? 30047 : 30042;
    default:
        return 0;
    }
}

// Why a file of the program's own could not be read or written, in words (see
// FileWriteFailureReason and FileReadFailureReason).
QString fileFailureReason(const std::exception &error, FileUse use) {
    const auto *failure = dynamic_cast<const TqError *>(&error);
    const int systemError = failure ? failure->systemError() : 0;
    switch (faultOfSystemError(systemError)) {
    case DatabaseFault::Full:
        return LoadMessage(30015);
    case DatabaseFault::InputOutput:
        return LoadMessage(30051);
    case DatabaseFault::ReadOnly: // the file system: the folder's, not the file's
        return LoadMessage(30042);
    default:
        break;
    }
    const int message = mendableCauseMessage(systemError, use);
    return LoadMessage(message ? message : (use == FileUse::Read ? 30048 : 30052));
}

} // namespace

DatabaseFault FaultOf(const std::exception &error) {
    if (const auto *database = dynamic_cast<const DatabaseError *>(&error))
        return database->fault();
    if (const auto *failure = dynamic_cast<const TqError *>(&error))
        return faultOfSystemError(failure->systemError());
    return DatabaseFault::Other;
}

bool IsStorageFault(const std::exception &error) {
    return FaultOf(error) != DatabaseFault::Other;
}

QString StorageFailureReason(const std::exception &error, int otherMessage) {
    static constexpr std::pair<DatabaseFault, int> kReasons[] = {
        {DatabaseFault::Busy, 30013},    {DatabaseFault::ReadOnly, 30014},
        {DatabaseFault::Full, 30091},    {DatabaseFault::InputOutput, 30016},
        {DatabaseFault::Corrupt, 30017}, {DatabaseFault::CannotOpen, 30018},
    };
    if (const auto *database = dynamic_cast<const DatabaseError *>(&error);
        database && !database->words().isEmpty())
        return database->words();
    const DatabaseFault fault = FaultOf(error);
    const auto *worded = dynamic_cast<const WordedError *>(&error);
    // A file or folder of the program's own that the disk failed, refused or had no room for (a
    // trend file, a month folder on a read-only or full file system) is the disk's fault, never
    // the database's: its words name it, so that the disk is known when Data is on another, or
    // the disk's words say why.
    const auto *failure = dynamic_cast<const TqError *>(&error);
    const bool ofDatabase = failure && failure->kind() == ErrorKind::Database;
    if (!ofDatabase && fault != DatabaseFault::Other)
        return worded ? ErrorText(error) : FileWriteFailureReason(error);
    for (const auto &[known, message] : kReasons)
        if (known == fault)
            return LoadMessage(message);
    if (ofDatabase)
        return LoadMessage(otherMessage);
    // Its words name the file and why already; a bare cause would lose which file it was,
    // and whether it was read or written.
    if (worded)
        return ErrorText(error);
    if (const int message = mendableCauseMessage(failure ? failure->systemError() : 0))
        return LoadMessage(message);
    return ErrorText(error);
}

QString FileWriteFailureReason(const std::exception &error) {
    return fileFailureReason(error, FileUse::Write);
}

QString FileReadFailureReason(const std::exception &error) {
    return fileFailureReason(error, FileUse::Read);
}

WordedError FolderNotMade(const QString &folder, const TqError &cause) {
    const int error = cause.systemError();
    const QString why =
        error == EEXIST || error == ENOTDIR ? LoadMessage(30392) : FileWriteFailureReason(cause);
    return WordedError(ErrorKind::File, LoadMessage(30391, {QDir::toNativeSeparators(folder), why}),
                       cause.message(), error);
}

WordedError NotSynced(Synced what, const QString &path, const TqError &cause) {
    const int message = what == Synced::Folder ? 30393 : 30394;
    return WordedError(
        ErrorKind::File,
        LoadMessage(message, {QDir::toNativeSeparators(path), FileWriteFailureReason(cause)}),
        QStringLiteral("Cannot sync %1: %2").arg(path, cause.message()), cause.systemError());
}

int UnusableDatabaseMessage(const std::exception &error) {
    const auto *unusable = dynamic_cast<const UnusableDatabaseError *>(&error);
    return unusable && unusable->changed() ? 30054 : 30040;
}

QString UnusableDatabaseWords(const QString &path, const std::exception &error) {
    // A connection refused at the gate says it in these words already.
    if (const auto *refused = dynamic_cast<const RefusedDatabaseError *>(&error))
        return refused->words();
    return LoadMessage(UnusableDatabaseMessage(error),
                       {QDir::toNativeSeparators(path), StorageFailureReason(error, 30018)});
}

QString WithoutStatement(const QString &message) {
    const qsizetype statement = message.lastIndexOf(QLatin1String(" ["));
    return statement > 0 && message.endsWith(QLatin1Char(']')) ? message.left(statement) : message;
}

QString ErrorTextWithoutStatement(const std::exception &error) {
    const auto *failure = dynamic_cast<const TqError *>(&error);
    if (failure && failure->kind() == ErrorKind::Database)
        return WithoutStatement(ErrorText(error));
    return ErrorText(error);
}

QString FailureDetail(const std::exception &error) {
    if (const auto *worded = dynamic_cast<const WordedError *>(&error))
        return worded->detail();
    return ErrorTextWithoutStatement(error);
}

} // namespace tq
