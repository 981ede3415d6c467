#include "core/storage_fault.h"

#include "core/errors.h"
#include "core/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace tq {
namespace {

// A file's failure is told by the cause behind its system call, in words of the message
// table; only a cause a person cannot act on keeps the failure's own text. A disk that fails
// or a read-only file system is the disk's fault, never the database's.
TEST(StorageFailureReasonTest, FileFailuresAreToldByTheirCause) {
    struct Case {
        int systemError;
        int message; // 0: the failure's own text
    };
    const Case cases[] = {
        {ENOSPC, 30015}, {EDQUOT, 30015},  {EFBIG, 30015},  {EIO, 30051},   {EROFS, 30042},
        {ENOENT, 30041}, {ENOTDIR, 30041}, {EACCES, 30042}, {EPERM, 30042}, {EINVAL, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.systemError);
        const TqError error(ErrorKind::File, QStringLiteral("Cannot write out.csv"), c.systemError);
        EXPECT_EQ(StorageFailureReason(error, 30029),
                  c.message ? LoadMessage(c.message) : ErrorText(error));
    }
}

// A file of the program's own is told by the cause of its failure too, in words that name no
// database, and a cause without words of its own is still words, never the system's text.
TEST(StorageFailureReasonTest, AFileOfTheProgramsOwnIsToldInWordsOfAFile) {
    struct Case {
        int systemError;
        int message;
    };
    const Case cases[] = {
        {ENOSPC, 30015},  {EDQUOT, 30015}, {EFBIG, 30015}, {EIO, 30051},
        {EROFS, 30042},   {EACCES, 30042}, {EPERM, 30042}, {ENOENT, 30041},
        {ENOTDIR, 30041}, {EISDIR, 30052}, {0, 30052},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.systemError);
        const TqError error(ErrorKind::File, QStringLiteral("Cannot write TQ6200.ini"),
                            c.systemError);
        EXPECT_EQ(FileWriteFailureReason(error), LoadMessage(c.message));
    }
}

// A file of the program's own that cannot be read is told by its cause in words of reading.
TEST(StorageFailureReasonTest, AFileOfTheProgramsOwnThatCannotBeReadIsToldInWords) {
    struct Case {
        int systemError;
        int message;
    };
    const Case cases[] = {
        {EIO, 30051},     {EACCES, 30047}, {EPERM, 30047}, {ENOENT, 30041},
        {ENOTDIR, 30041}, {EISDIR, 30048}, {0, 30048},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.systemError);
        const TqError error(ErrorKind::File, QStringLiteral("Cannot read TQ6200.DEL"),
                            c.systemError);
        EXPECT_EQ(FileReadFailureReason(error), LoadMessage(c.message));
    }
}

// A failure already in words keeps them, which name the file and whether it was read or
// written. A full disk, an input/output error or a read-only file system of a file in words
// is that file's, never the database's, and its words tell which disk it is.
TEST(StorageFailureReasonTest, AFailureInWordsKeepsThem) {
    for (const int systemError : {EACCES, ENOENT, EIO, EROFS, ENOSPC, EDQUOT, EFBIG}) {
        SCOPED_TRACE(systemError);
        const WordedError error(ErrorKind::File, QStringLiteral("words"),
                                QStringLiteral("TQ6200.DEL: the system's text"), systemError);
        EXPECT_EQ(StorageFailureReason(error, 30029), QStringLiteral("words"));
        EXPECT_TRUE(IsStorageFault(error) || systemError == EACCES || systemError == ENOENT);
    }
}

TEST(StorageFailureReasonTest, ADatabaseFailureOfNoKnownFaultIsTheCallersWords) {
    const TqError error(ErrorKind::Database, QStringLiteral("constraint failed"));
    EXPECT_EQ(StorageFailureReason(error, 30029), LoadMessage(30029));
}

// The database's own faults keep the database's words: its full disk is told apart from that
// of a file the words name.
TEST(StorageFailureReasonTest, TheDatabasesFaultsAreToldAsTheDatabases) {
    for (const auto &[fault, message] :
         {std::pair{DatabaseFault::ReadOnly, 30014}, std::pair{DatabaseFault::InputOutput, 30016},
          std::pair{DatabaseFault::Full, 30091}}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(StorageFailureReason(DatabaseError(fault, QStringLiteral("attempt")), 30029),
                  LoadMessage(message));
    }
}

} // namespace
} // namespace tq
