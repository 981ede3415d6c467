// What the pages show belongs to the detector connected now: a detector that was read, then
// unplugged and replaced on the same link by another detector (or by itself with settings
// changed meanwhile), is shown and written to only once it has been read.
#include "core/instrument/alarm_checks.h"
#include "download_fixture.h"
#include "ui/main/status_lamp.h"
#include "widgets/flex_grid.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest/QTest>

#include <ostream>

namespace tq::test {
namespace {

// A detector's identity and settings as the simulator serves them; the levels as the pages
// show them.
struct Detector {
    QString serialNo;
    QString stationId; // an entry of the simulator's station list
    QString userId;
    int intervalSeconds;
    QString warning;
    QString alarm;
};

const Detector kFirstDetector{"6200A1234567", "BOILER ROOM", "SAFETY TEAM", 60, "10.0", "50.0"};

struct ReplugCase {
    const char *name;
    Detector plugged; // the detector that answers on the link after the replug
};

void PrintTo(const ReplugCase &c, std::ostream *os) {
    *os << c.name;
}

class ConnectedDetectorTest : public DownloadWindowTest,
                              public ::testing::WithParamInterface<ReplugCase> {
protected:
    // The simulator's settings with `detector`'s identity, interval and levels.
    QString settingsOf(const Detector &detector) {
        QFile file(Simulator::settingsFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
        const auto field = [](const QString &text, int width) {
            return QJsonArray{text.leftJustified(width)};
        };
        settings[QStringLiteral("IN,R")] = field(detector.serialNo, 20);
        settings[QStringLiteral("HN,R")] = field(detector.serialNo, 20);
        settings[QStringLiteral("XZ,R")] = field(detector.userId, 16);
        settings[QStringLiteral("XS,R,****")] =
            QJsonArray{QStringLiteral("****"), detector.stationId.leftJustified(16)};
        settings[QStringLiteral("XP,R")] = QJsonArray{
            QString::number(detector.intervalSeconds, 16).toUpper().rightJustified(4, '0')};
        settings[QStringLiteral("A1,R")] = QJsonArray{detector.warning.rightJustified(5)};
        settings[QStringLiteral("A2,R")] = QJsonArray{detector.alarm.rightJustified(5)};
        const QString out = path(detector.serialNo + QStringLiteral(".json"));
        writeFile(out, QJsonDocument(settings).toJson());
        return out;
    }

    void plugIn(const Detector &detector) {
        sim = std::make_unique<Simulator>(
            QStringList{QStringLiteral("--settings"), settingsOf(detector),
                        QStringLiteral("--link"), link(), QStringLiteral("--image"), FullImage()});
        ASSERT_FALSE(sim->device().isEmpty());
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }, 30000));
        settle();
    }
    void readDetector() {
        press(DownCommand::InstrumentInformation);
        ASSERT_TRUE(screenHas(5415, kLogGreen));
        window->cmdInst_Click(MenuButton::Set);
    }

    // Every text of the Download, Instrument Information and Set pages that shows what was
    // read from a detector, the Set page's station list and interval included.
    QStringList detectorTexts() const {
        const DownloadPage &download = window->downloadPage();
        const auto &info = *window->findChild<InstrumentInfoPage *>();
        const SetPage &set = window->setPage();
        QStringList texts;
        for (StatusLabel label :
             {StatusLabel::SerialNo, StatusLabel::StationId, StatusLabel::UserId})
            texts << download.lblStatus[label]->text();
        for (InstLabel label : {InstLabel::SerialNo, InstLabel::StationId, InstLabel::UserId})
            texts << info.lblInst[label]->text();
        for (QLineEdit *box : set.txtOption)
            texts << box->text();
        texts << set.cmbStation->currentText() << set.cmbInterval->currentText()
              << set.vfgOption->TextMatrix(2, kWarningColumn)
              << set.vfgOption->TextMatrix(2, kAlarmColumn) << info.vfgInstSensor->TextMatrix(2, 1)
              << info.vfgInstSensor->TextMatrix(2, 2);
        for (QString &text : texts)
            text = text.trimmed();
        return texts;
    }
    // What detectorTexts() holds when the pages show `d`.
    static QStringList textsOf(const Detector &d) {
        const QStringList identity{d.serialNo, d.stationId, d.userId};
        return identity + identity + identity +
               QStringList{d.stationId, QString::number(d.intervalSeconds),
                           d.warning,   d.alarm,
                           d.warning,   d.alarm};
    }
    // Texts in one line, for a test's message.
    static std::string join(const QStringList &texts) {
        return texts.join(QStringLiteral(" | ")).toStdString();
    }
    // The Set page's detector clock as the window's next tick shows it.
    QString detectorClock() const {
        window->setPage().tmrInter_Timer();
        return window->setPage().lblOption[SetLabel::DetectorClock]->text();
    }
    // Nothing read from a detector shows: the pages show their layout without one, and no
    // detector clock.
    void expectNothingShown() const {
        EXPECT_TRUE(detectorClock().isEmpty()) << detectorClock().toStdString();
        const QStringList texts = detectorTexts();
        for (const QString &value :
             {kFirstDetector.serialNo, kFirstDetector.stationId, kFirstDetector.userId})
            EXPECT_FALSE(texts.contains(value)) << value.toStdString() << " in " << join(texts);
        EXPECT_EQ(join(texts.mid(texts.size() - 4)), join(QStringList(4, QStringLiteral("-----"))));
        EXPECT_EQ(window->setPage().cmbInterval->currentText(), QStringLiteral("300"));
    }
    QColor lamp(Lamp which) const { return window->downloadPage().shpStatus[which]->colors().fill; }
    // What the simulated detector keeps as of its last commit, for a read command.
    QString committed(const char *code, int field = 0) const {
        return sim->state()[QStringLiteral("committed")][QLatin1String(code)]
            .toArray()
            .at(field)
            .toString();
    }
};

TEST_P(ConnectedDetectorTest, ShownAndWrittenToOnlyOnceReadOnThisConnection) {
    const Detector &plugged = GetParam().plugged;
    DownloadSetup setup;
    setup.link = link();
    connect(setup);
    ASSERT_NO_FATAL_FAILURE(readDetector());
    ASSERT_EQ(join(detectorTexts()), join(textsOf(kFirstDetector)));
    ASSERT_EQ(writingSetCommands().size(), 3u);
    EXPECT_FALSE(detectorClock().isEmpty());

    // While the converter is out its lamp is off and the log says why; nothing of the
    // detector read before stays on the pages.
    ASSERT_NO_FATAL_FAILURE(unplug());
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOffColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOffColors.fill);
    EXPECT_TRUE(screenHas(30325, kLogRed));
    expectNothingShown();
    EXPECT_TRUE(writingSetCommands().empty());

    // Plugged in with the other detector state: connected, and still nothing shown or
    // written until it is read.
    ASSERT_NO_FATAL_FAILURE(plugIn(plugged));
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOnColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOnColors.fill);
    EXPECT_EQ(downloadCommands(), kFirstCommands);
    expectNothingShown();
    EXPECT_TRUE(writingSetCommands().empty());
    const qsizetype heard = sim->commands().size();
    for (SetCommand command : {SetCommand::Update, SetCommand::DateTimeSet})
        window->setPage().cmdOption[command]->click();
    settle(200);
    EXPECT_EQ(sim->commands().size(), heard);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Read: the pages show it, and Update writes what was changed on it and nothing else.
    ASSERT_NO_FATAL_FAILURE(readDetector());
    EXPECT_EQ(join(detectorTexts()), join(textsOf(plugged)));
    ASSERT_EQ(writingSetCommands().size(), 3u);
    EXPECT_FALSE(detectorClock().isEmpty());
    QLineEdit *user = window->setPage().txtOption[IdBox::UserId];
    user->clear();
    QTest::keyClicks(user, QStringLiteral("NEW CREW"));
    const qsizetype before = sim->commands().size();
    window->setPage().cmdOption[SetCommand::Update]->click();
    // The filled page chose the detector's own station from its list, which Update writes
    // back as it was read.
    EXPECT_EQ(join(WritingCommands(sim->commands().mid(before))),
              join({QStringLiteral("XZ,W,NEW CREW        "),
                    QStringLiteral("XS,W,****,") + plugged.stationId.leftJustified(16),
                    QStringLiteral("DW,W,")}));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
    EXPECT_EQ(committed("XS,R,****", 1), plugged.stationId.leftJustified(16));
    EXPECT_EQ(committed("XZ,R"), QStringLiteral("NEW CREW        "));
    EXPECT_EQ(committed("A1,R"), plugged.warning.rightJustified(5));
}

// A converter not plugged in at start: the port lamp is off, without a word; plugged in, its
// port opens by itself, the lamp goes on and the detector connects.
class AbsentConverterTest : public DownloadWindowTest {};

TEST_F(AbsentConverterTest, ThePortLampIsOffUntilTheConverterIsPluggedIn) {
    const QString link = path(QStringLiteral("ttyTQ6200"));
    qputenv("TQ6200_SERIAL_PORT", link.toUtf8());
    writeSettings("Timeout\t2\r\nRetry\t3\r\n");
    window = makeWindow();
    ASSERT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
    window->show();
    settle(300);
    const auto lamp = [this](Lamp which) {
        return window->downloadPage().shpStatus[which]->colors().fill;
    };
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOffColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOffColors.fill);
    EXPECT_TRUE(screenLines().empty());

    sim = std::make_unique<Simulator>(
        QStringList{QStringLiteral("--link"), link, QStringLiteral("--image"), FullImage()});
    ASSERT_FALSE(sim->device().isEmpty());
    EXPECT_TRUE(waitFor([&] { return window->uclPV7130().Connected(); }, 30000));
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOnColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOnColors.fill);
    EXPECT_FALSE(screenHas(30325, kLogRed));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replugs, ConnectedDetectorTest,
                         ::testing::Values(ReplugCase{"AnotherDetector",
                                                      {"6200B7654321", "TANK YARD A",
                                                       "FIELD CREW B", 180, "20.0", "40.0"}},
                                           ReplugCase{"TheSameDetectorChangedMeanwhile",
                                                      {"6200A1234567", "PUMP HOUSE", "NIGHT SHIFT",
                                                       30, "15.0", "35.0"}}),
                         [](const ::testing::TestParamInfo<ReplugCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tq::test
