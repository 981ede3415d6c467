/*
 * Gives each StoredLogsTest a new log database in its temporary folder, which is made the program
 * folder, and adds Log_head rows to it through one connection that the test keeps. SetUp must run
 * before store, which uses the connection SetUp opens.
 */
#include "stored_logs.h"

#include "core/log_schema.h"
#include "core/program_state.h"
#include "program_folder.h"

#include <QDir>

namespace tq::test {

// The program folder is set to the temporary folder before the database is created there and
// opened.
void StoredLogsTest::SetUp() {
    UseProgramFolder(dir.path());
    CreateLogDatabase(databasePath());
    m_db = std::make_unique<Database>(databasePath());
}

qint64 StoredLogsTest::store(const HeadRow &row) {
    // A seqNo of 0 takes Log_head's next key, its largest plus one; any other seqNo is stored as
    // given.
    const qint64 seqNo = row.seqNo ? row.seqNo : m_db->nextKey(QStringLiteral("Log_head"));
    QStringList placeholders;
    QVariantList params;
    // TextBytes go in as a text of exactly their bytes; an invalid QVariant as Null.
    const auto bind = [&](const QVariant &v) {
        const bool textBytes = v.metaType() == QMetaType::fromType<TextBytes>();
        placeholders << (textBytes ? QStringLiteral("Cast(? As Text)") : QStringLiteral("?"));
        params << (textBytes ? QVariant(v.value<TextBytes>().bytes) : v.isValid() ? v : QVariant());
    };
    // This order must match the column list of the Insert below, with one placeholder for each
    // value.
    for (const QVariant &v : {QVariant(seqNo), row.serial, row.station, row.user, row.folder,
                              QVariant(row.type), row.names, row.dates, row.sampling})
        bind(v);
    m_db->execute(QStringLiteral("Insert Into Log_head (SeqNo, SerialNo, StationID, UserID, "
                                 "FolderID, Types, Names, Dates, Sampling) Values (%1)")
                      .arg(placeholders.join(QStringLiteral(", "))),
                  params);
    return seqNo;
}

} // namespace tq::test
