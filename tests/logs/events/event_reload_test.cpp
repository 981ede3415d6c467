/*
 * Checks how the alarm, trouble and power event logs are rebuilt from Log_Head by setSeqNo
 * followed by ReLoad. It covers which head and gas columns come back, what Null columns turn into,
 * how identifiers are trimmed, and the cleared state left when the head row or the database file
 * is missing. Rows are written either by Update of a decoded block or directly in SQL through the
 * execute helper.
 */
#include "event_fixtures.h"

#include "core/database.h"
#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsPowerEvent.h"
#include "logs/events/clsTroubleEvent.h"
#include "logs/trend/log_items.h"

#include <QFile>

namespace tq::test {
namespace {

using H = LogHeaderItem;
using G = GasInfoItem;

class EventReloadTest : public EventDatabaseTest {
protected:
    // Each call opens its own Database on dbPath for a single statement.
    void execute(const QString &sql, const QVariantList &params = {}) {
        Database db(dbPath);
        db.execute(sql, params);
    }
};

TEST_F(EventReloadTest, AStoredAlarmLogReloadsItsHeadAndGas) {
    auto stored = std::make_shared<clsAlarmEvent>();
    stored->setContext(store);
    EventBlockSpec layout;
    layout.user = "O'Neil";
    // One record, so exactly one Alarm_Event row is stored under head 1.
    layout.records = {{0x70, 0x00}};
    const QByteArray block = EventBlock(layout);
    qint32 st = 0;
    stored->SetHeader(block, st);
    st += 2;
    stored->SetData(block, st);
    stored->Update();

    clsAlarmEvent log;
    log.setContext(store);
    log.setSeqNo(1);
    ASSERT_TRUE(log.ReLoad());
    EXPECT_EQ(log.GasBaseInfo(qint32(H::Names)).toString(), QStringLiteral("Alarm Events"));
    EXPECT_EQ(log.GasBaseInfo(qint32(H::UserID)).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(log.GasBaseInfo(qint32(H::FolderID)).toString(), QStringLiteral("-----"));
    // The alarm head reloads with an Interval of 60, while LogNo is not read back.
    EXPECT_EQ(log.GasBaseInfo(qint32(H::Interval)).toInt(), 60);
    EXPECT_EQ(log.GasBaseInfo(qint32(H::LogNo)).toInt(), 0); // never reloaded
    EXPECT_EQ(log.GasListInfo(0, qint32(G::Name)).toString(), QStringLiteral("CH4"));
    EXPECT_FLOAT_EQ(log.GasListInfo(0, qint32(G::Warning)).toFloat(), 10.0f);
    EXPECT_FLOAT_EQ(log.GasListInfo(0, qint32(G::Stel)).toFloat(), -101.0f); // not read
    EXPECT_EQ(log.GasListInfo(0, qint32(G::Unit)).toString(), QString());    // not read
    // ReLoad fills in the head and gas information only; it reads no entries.
    EXPECT_EQ(log.DataCount(), 0); // the entries stay in the database
}

// Reads a head row of the store whose columns are all Null.
template <typename Log> void expectNullDefaults(const StoreContext &store, bool readsPowerColumns) {
    Log log;
    log.setContext(store);
    log.setSeqNo(5);
    // Each class must accept a head whose Types is Null.
    ASSERT_TRUE(log.ReLoad());
    EXPECT_EQ(log.GasBaseInfo(qint32(H::Names)).toString(), QStringLiteral("Name None"));
    // A head stored without a date has none: never the moment it is reloaded.
    EXPECT_EQ(log.GasBaseInfo(qint32(H::Dates)).template value<Date>(), Date::noDate());
    EXPECT_EQ(log.GasBaseInfo(qint32(H::UserID)).toString(), QString(16, '-'));
    EXPECT_EQ(log.GasBaseInfo(qint32(H::SerialNo)).toString(), QString(20, '-'));
    EXPECT_EQ(log.GasBaseInfo(qint32(H::FolderID)).toString(), QStringLiteral("00/00"));
    EXPECT_EQ(log.GasBaseInfo(qint32(H::Interval)).toInt(), 0);
    EXPECT_FLOAT_EQ(log.GasListInfo(0, qint32(G::Full)).toFloat(), -101.0f);
    EXPECT_EQ(log.GasListInfo(0, qint32(G::Point)).toInt(), -101);
    EXPECT_EQ(log.GasListInfo(0, qint32(G::MaxDate)).template value<Date>(), Date::noDate());
    EXPECT_TRUE(log.GasListInfo(0, qint32(G::Enable)).toBool());
    // Range items: -101 where the class reads them, the cleared 0 where it does not.
    EXPECT_EQ(log.GasBaseInfo(qint32(H::LEL_lo)).toInt(), readsPowerColumns ? -101 : 0);
}

TEST_F(EventReloadTest, NullColumnsGiveTheirDefaults) {
    // Only SeqNo is set, so every other column, Types included, is Null.
    execute("Insert Into Log_Head (SeqNo) Values (5)");
    expectNullDefaults<clsAlarmEvent>(store, false);
    expectNullDefaults<clsTroubleEvent>(store, false);
    expectNullDefaults<clsPowerEvent>(store, true);
}

TEST_F(EventReloadTest, IdentifiersAreTrimmedOrDashed) {
    // Surrounding spaces are trimmed, and a value made only of spaces becomes 16 dashes, like an
    // empty one.
    execute("Insert Into Log_Head (SeqNo, UserID, StationID) Values (3, '  Bob  ', '   ')");
    clsTroubleEvent log;
    log.setContext(store);
    log.setSeqNo(3);
    ASSERT_TRUE(log.ReLoad());
    EXPECT_EQ(log.header().UserID, QStringLiteral("Bob"));
    EXPECT_EQ(log.header().StationID, QString(16, '-'));
}

TEST_F(EventReloadTest, AMissingHeadRowIsReportedAndLeavesNoEarlierLog) {
    execute("Insert Into Log_Head (SeqNo, Names, UserID) Values (1, 'Alarm Events', 'Ann')");
    clsAlarmEvent log;
    log.setContext(store);
    log.setSeqNo(1);
    ASSERT_TRUE(log.ReLoad());
    log.setSeqNo(99);
    // SeqNo 99 has no head: ReLoad returns false, keeps 99, and drops the Ann and Alarm Events it
    // loaded before.
    EXPECT_FALSE(log.ReLoad());
    EXPECT_EQ(log.SeqNo(), 99);
    EXPECT_EQ(log.header().Names, QString());
    EXPECT_EQ(log.header().UserID, QString(16, '-'));
}

TEST_F(EventReloadTest, AMissingDatabaseChangesNothingAndFailsNothing) {
    // ReLoad on a removed database file returns false without throwing.
    QFile::remove(dbPath);
    clsPowerEvent log;
    log.setContext(store);
    log.setSeqNo(1);
    EXPECT_FALSE(log.ReLoad());
}

} // namespace
} // namespace tq::test
