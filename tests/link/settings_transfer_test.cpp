// Settings transfer against a scripted detector on a fake port.
#include "link_fixture.h"

#include <gmock/gmock.h>

namespace tq::test {
namespace {

using ::testing::HasSubstr;

// A detector that echoes every write as it was sent (what a detector that keeps the value
// does) unless `echo` says otherwise (a null text: no answer), acknowledges the commit and answers
// reads from `reads`. `commands` holds what it received but the serial-number reads that prove it
// before each write, which `frames` holds too.
class SettingsTransfer : public LinkFixture {
protected:
    QStringList commands;
    QStringList frames;
    std::function<QString(const QString &)> echo = [](const QString &command) { return command; };
    QMap<QString, QString> reads;

    void SetUp() override {
        LinkFixture::SetUp();
        connectDetector();
        serial->onWrite = [this](const QByteArray &frame) {
            const QString command = commandOf(frame);
            frames << command;
            if (!reads.contains(command) && answersSerialRead(frame))
                return;
            commands << command;
            if (command == QLatin1String("DW,W,"))
                serial->reply(MakeFrame(QStringLiteral("DW,W,\x06")));
            else if (command.mid(3, 1) == QLatin1String("W") && !echo(command).isNull())
                serial->reply(MakeFrame(echo(command)));
            else if (reads.contains(command))
                serial->reply(MakeFrame(reads.value(command)));
        };
        instrument.ClearChangeFlags();
    }
};

struct UploadCase {
    const char *name;
    std::function<void(clsInstrument &)> change;
    QStringList sent;
};

class Upload : public SettingsTransfer, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(Upload, SendsTheFlaggedSettingsThenCommits) {
    GetParam().change(instrument);
    EXPECT_TRUE(SettingsDue(instrument));
    EXPECT_TRUE(link.SetInstrument(&instrument));
    EXPECT_EQ(commands, GetParam().sent + QStringList{"DW,W,"});
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("---Instrument Upload Finished---"));
    // Flags of what was written are cleared: a second upload sends nothing.
    commands.clear();
    EXPECT_FALSE(SettingsDue(instrument));
    EXPECT_FALSE(link.SetInstrument(&instrument));
    EXPECT_TRUE(commands.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Upload,
    ::testing::Values(
        UploadCase{"OneStation",
                   [](clsInstrument &i) { i.setStationList(10, QStringLiteral("PUMP")); },
                   {"XS,W,000A,PUMP            "}},
        UploadCase{"HexAndNegativeDecimal",
                   [](clsInstrument &i) {
                       i.setLcdBackLight(255);
                       i.setAlarmMode(-1);
                   },
                   {"AP,W,-1", "XT,W,00FF"}},
        UploadCase{
            "ConfirmationInHex", [](clsInstrument &i) { i.setConfermation(16); }, {"XB,W,0010"}},
        UploadCase{"BumpSettingsTogether",
                   [](clsInstrument &i) { i.setBumpThreshold(3); },
                   {"BU,W,2,3,0,1"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Every change flag raised alone: due exactly when the upload writes something for it (a
// flag raised by reading a value that is never written, such as the gas's decimals, is not).
TEST_F(SettingsTransfer, DueExactlyWhenTheUploadWrites) {
    using Flagged = std::pair<std::string, std::function<void(clsInstrument &)>>;
    std::vector<Flagged> flags;
    for (int n = 0; n < clsInstrument::kOptionCount; ++n)
        flags.push_back({"option " + std::to_string(n), [n](clsInstrument &i) {
                             i.setChangeFlag(static_cast<clsInstrument::Option>(n), true);
                         }});
    for (int n = 0; n < clsInstrument::kTextCount; ++n)
        flags.push_back({"text " + std::to_string(n), [n](clsInstrument &i) {
                             i.setChangeFlag(static_cast<clsInstrument::TextOption>(n), true);
                         }});
    for (int n = 0; n < clsInstrument::kGasFlagCount; ++n)
        flags.push_back({"gas " + std::to_string(n), [n](clsInstrument &i) {
                             i.setGasChangeFlag(static_cast<clsInstrument::GasFlag>(n), 0, true);
                         }});
    for (qint16 n : {0, 1, 255})
        flags.push_back({"station " + std::to_string(n),
                         [n](clsInstrument &i) { i.setChange_StationList(n, true); }});
    flags.push_back({"flow level", [](clsInstrument &i) { i.setChange_FlowLevel(true); }});
    flags.push_back({"gas decimals read", [](clsInstrument &i) { i.setGasPoint(0, 1); }});
    int due = 0;
    for (const auto &[what, raise] : flags) {
        instrument.ClearChangeFlags();
        instrument.setChange_FlowLevel(false);
        raise(instrument);
        commands.clear();
        const bool expected = SettingsDue(instrument);
        link.SetInstrument(&instrument);
        EXPECT_EQ(expected, !commands.isEmpty()) << what;
        due += expected ? 1 : 0;
    }
    EXPECT_GT(due, 0);
    EXPECT_LT(due, int(flags.size()));
}

// Each write goes right after a serial-number read answered by the detector meant: the first
// read names it. Another serial number answering gets nothing written, and ends the connection
// so that it connects as the new detector it is.
TEST_F(SettingsTransfer, EachWriteFollowsAReadOfTheSerialNumberMeant) {
    instrument.setUserID(QStringLiteral("U1"));
    instrument.setStationList(3, QStringLiteral("PUMP"));
    EXPECT_TRUE(link.SetInstrument(&instrument));
    EXPECT_EQ(frames, (QStringList{"IN,R,", "XZ,W,U1              ", "IN,R,",
                                   "XS,W,0003,PUMP            ", "IN,R,", "DW,W,"}));

    QSignalSpy another(&link, &uclPvif::AnotherDetectorAnswered);
    reads = {{"IN,R,", "IN,R,6200B7654321"}};
    frames.clear();
    instrument.setUserID(QStringLiteral("U2"));
    EXPECT_FALSE(link.SetInstrument(&instrument));
    EXPECT_EQ(frames, QStringList{"IN,R,"});
    ASSERT_EQ(another.count(), 1);
    EXPECT_EQ(another[0][0].toString(), QStringLiteral("6200A1234567"));
    EXPECT_EQ(another[0][1].toString(), QStringLiteral("6200B7654321"));
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(instrument.Change_UserID());
}

// A write whose answer did not come goes again as a new request, after a read that proves the
// detector again: another one put in place meanwhile gets nothing.
TEST_F(SettingsTransfer, AWriteSentAgainIsProvenAgain) {
    link.setTimerEnabled(true);
    uclPvifProbe::fastTicks(link);
    int unanswered = 1;
    echo = [&](const QString &command) { return unanswered-- > 0 ? QString() : command; };
    instrument.setUserID(QStringLiteral("U1"));
    EXPECT_TRUE(link.SetInstrument(&instrument));
    const QString written = QStringLiteral("XZ,W,U1              ");
    EXPECT_EQ(frames, (QStringList{"IN,R,", written, "IN,R,", written, "IN,R,", "DW,W,"}));

    frames.clear();
    echo = [this](const QString &) {
        reads = {{"IN,R,", "IN,R,6200B7654321"}};
        return QString();
    };
    instrument.setUserID(QStringLiteral("U2"));
    EXPECT_FALSE(link.SetInstrument(&instrument));
    // Then only the polls for the detector now on the line.
    EXPECT_EQ(frames.mid(0, 3), (QStringList{"IN,R,", "XZ,W,U2              ", "IN,R,"}));
    EXPECT_EQ(frames.filter(QStringLiteral(",W,")), QStringList{"XZ,W,U2              "});
    EXPECT_FALSE(link.Connected());
}

TEST_F(SettingsTransfer, LongUserIdIsSentCutToSixteen) {
    instrument.setUserID(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    link.SetInstrument(&instrument);
    EXPECT_EQ(commands.value(0), QStringLiteral("XZ,W,ABCDEFGHIJKLMNOP"));
}

TEST_F(SettingsTransfer, NothingFlaggedSendsNothing) {
    EXPECT_FALSE(link.SetInstrument(&instrument));
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("---Instrument Upload Finished---"));
}

TEST_F(SettingsTransfer, FailedWriteStopsTheUpload) {
    echo = [](const QString &command) {
        return command.startsWith(QLatin1String("AP,W,")) ? QStringLiteral("AP,W,7") : command;
    };
    instrument.setAlarmMode(1);
    instrument.setLcdBackLight(3);
    EXPECT_FALSE(link.SetInstrument(&instrument));
    EXPECT_EQ(commands, QStringList(3, QStringLiteral("AP,W,1"))); // Retry 2
    EXPECT_TRUE(instrument.Change_AlarmMode());
    EXPECT_TRUE(instrument.Change_LcdBackLight());
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("---Instrument Upload Failed---"));
}

TEST_F(SettingsTransfer, LevelWhoseEchoDiffersIsTriedThreeTimes) {
    echo = [](const QString &command) {
        return command.startsWith(QLatin1String("A1,W,")) ? QStringLiteral("A1,W, 10.5") : command;
    };
    instrument.setWarning(0, 10.0f);
    instrument.setAlarm(0, 50.0f);
    EXPECT_TRUE(link.SetInstrument(&instrument));
    EXPECT_EQ(commands.count(QStringLiteral("A1,W,   10")), 3);
    EXPECT_EQ(commands.count(QStringLiteral("A2,W,   50")), 1);
    EXPECT_TRUE(instrument.Change_Warn(0));
    EXPECT_FALSE(instrument.Change_Alarm(0));
}

TEST_F(SettingsTransfer, ReadStopsAtTheFirstUnansweredCommand) {
    reads = {{"VP,R,", "VP,R,321"},
             {"XZ,R,", "XZ,R,ME"},
             {"XS,R,****", "XS,R,****,HALL"},
             {"IN,R,", "IN,R,SN1"},
             {"HC,R,", "HC,R,240305140709"}};
    link.setTimerEnabled(true);
    uclPvifProbe::fastTicks(link);
    EXPECT_FALSE(link.GetInstrument(&instrument));
    EXPECT_EQ(commands.last(), QStringLiteral("BS,R,"));
    EXPECT_EQ(commands.count(QStringLiteral("BS,R,")), 3);
    EXPECT_EQ(instrument.RomNumber(), 321);
    EXPECT_EQ(instrument.StationID(), QStringLiteral("HALL"));
    EXPECT_EQ(instrument.SysDate(), Date::fromParts(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(instrument.SpecNo(), QString());
}

TEST_F(SettingsTransfer, IdentityReadSendsFourCommands) {
    reads = {{"VP,R,", "VP,R,321"},
             {"XZ,R,", "XZ,R,ME"},
             {"XS,R,****", "XS,R,****,HALL"},
             {"IN,R,", "IN,R,SN1"}};
    EXPECT_TRUE(link.GetRomNo(&instrument));
    EXPECT_EQ(commands, (QStringList{"VP,R,", "XZ,R,", "XS,R,****", "IN,R,"}));
}

TEST_F(SettingsTransfer, FailedGasReadLeavesNoGas) {
    reads = {{"GJ,R,", "GJ,R,TOO SHORT"}};
    instrument.setGasEnabled(0, true);
    EXPECT_FALSE(link.GetGasInfo(&instrument));
    EXPECT_FALSE(instrument.GasEnabled(0));
    EXPECT_EQ(link.Status(), LinkStatus::Idle);
}

TEST_F(SettingsTransfer, NoSettingsObjectSendsNothing) {
    EXPECT_FALSE(link.GetInstrument(nullptr));
    EXPECT_FALSE(link.SetInstrument(nullptr));
    EXPECT_FALSE(link.GetLatestHistory(nullptr));
    EXPECT_TRUE(commands.isEmpty());
}

} // namespace
} // namespace tq::test
