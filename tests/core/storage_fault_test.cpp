#include "core/storage_fault.h"

#include "core/errors.h"
#include "core/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tq {
namespace {

// A file's failure is told by the cause behind its system call, in words of the message
// table; only a cause a person cannot act on keeps the failure's own text.
TEST(StorageFailureReasonTest, FileFailuresAreToldByTheirCause) {
    struct Case {
        int systemError;
        int message; // 0: the failure's own text
    };
    const Case cases[] = {
        {ENOSPC, 30015}, {EDQUOT, 30015},  {EFBIG, 30015},  {EIO, 30016},   {EROFS, 30014},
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

TEST(StorageFailureReasonTest, ADatabaseFailureOfNoKnownFaultIsTheCallersWords) {
    const TqError error(ErrorKind::Database, QStringLiteral("constraint failed"));
    EXPECT_EQ(StorageFailureReason(error, 30029), LoadMessage(30029));
}

} // namespace
} // namespace tq
