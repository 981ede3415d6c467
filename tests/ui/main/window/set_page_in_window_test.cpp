#include "core/gas_format.h"
#include "core/instrument/alarm_checks.h"
#include "download_fixture.h"
#include "ui/instrument/frmFsDialog.h"
#include "ui/instrument/page_colors.h"
#include "widgets/flex_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest/QTest>

namespace tq::test {
namespace {

class SetPageTest : public DownloadWindowTest {
protected:
    SetPage &page() { return window->setPage(); }
    FlexGrid &grid() { return *window->setPage().vfgOption; }
    QStringList gasRow() {
        QStringList out;
        for (int col = 0; col < grid().Cols(); ++col)
            out << grid().TextMatrix(2, col);
        return out;
    }
    // Connected and the settings read, every flag then cleared.
    void readDetector(const Setup &setup = {}) {
        connect(setup);
        press(DownCommand::InstrumentInformation);
        window->LinkInstrument().ClearChangeFlags();
        dialogs.shown.clear();
    }
    // The writes since `count` commands: each went after a serial-number read that proved the
    // detector, which the detector swap tests look at.
    QStringList sentSince(int count) { return WritingCommands(sim->commands().mid(count)); }
    // The frames the detector received for one click of a command, byte for byte.
    QStringList sentBy(SetCommand command) {
        const int before = int(sim->commands().size());
        page().cmdOption[command]->click();
        return sentSince(before);
    }
    // Identifiers that the boxes refuse to take typed: serial number "SN/01", station ID
    // "ST.A" (which the station list does not hold) and user ID "T.SATO".
    Setup heldIdentifiers() {
        QFile file(Simulator::settingsFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
        settings[QStringLiteral("IN,R")] = QJsonArray{QStringLiteral("SN/01")};
        settings[QStringLiteral("XS,R,****")] =
            QJsonArray{QStringLiteral("****"), QStringLiteral("ST.A")};
        settings[QStringLiteral("XZ,R")] = QJsonArray{QStringLiteral("T.SATO")};
        const QString path = dir.filePath(QStringLiteral("sim_settings.json"));
        writeFile(path, QJsonDocument(settings).toJson());
        return {.simulatorOptions = {QStringLiteral("--settings"), path}};
    }
    // The window active, so that keys and Tab reach the widget with the focus.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Opens the editor on a cell of the gas row and types into it; Return when `enter`.
    void typeInto(int col, const QString &text, bool enter = true) {
        // A closed editor goes first, so that this edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!grid().Editing()) {
            grid().SetRow(2);
            grid().SetCol(col);
            grid().EditCell();
        }
        auto *editor = grid().findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The level the simulated detector holds for a read command ("A1,R").
    QString held(const char *code) const {
        return sim->state()[QStringLiteral("settings")][QLatin1String(code)]
            .toArray()
            .at(0)
            .toString();
    }
};

TEST_F(SetPageTest, TheBlankLayoutChangesNoSetting) {
    load();
    clsInstrument &link = window->LinkInstrument();
    link.setIntervals(120);
    link.ClearChangeFlags();
    window->cmdInst_Click(MenuButton::Set);
    EXPECT_EQ(gasRow().mid(1), QStringList(5, QStringLiteral("-----")));
    EXPECT_EQ(grid().TextMatrix(0, 1), LoadMessage(5672));
    EXPECT_EQ(window->setPage().cmbInterval->currentText(), QStringLiteral("300"));
    EXPECT_EQ(link.Intervals(), 120) << "filling stores nothing";
    EXPECT_FALSE(link.Change_Interval());
    EXPECT_FALSE(link.Change_StationID());
    EXPECT_FALSE(window->setPage().cmdOption[SetCommand::Update]->isEnabled());
    EXPECT_TRUE(window->setPage().txtOption[IdBox::SerialNo]->text().isEmpty());
}

TEST_F(SetPageTest, TheDetectorLayoutGraysAndMarks) {
    readDetector();
    clsInstrument &link = window->LinkInstrument();
    link.setStelTwaOnOff(0);
    link.setWarning(0, link.GasFullScale(0));
    link.setAlarm(0, 0);
    link.setIntervals(120);
    link.ClearChangeFlags();
    window->cmdInst_Click(MenuButton::Set);
    EXPECT_EQ(grid().TextMatrix(0, 5), LoadMessage(5647));
    EXPECT_EQ(grid().CellBackColor(2, kStelColumn), grid().BackColorFixed());
    EXPECT_EQ(grid().CellBackColor(2, kTwaColumn), grid().BackColorFixed());
    EXPECT_EQ(grid().CellBackColor(2, kWarningColumn), PageColors::Red);
    EXPECT_EQ(grid().CellBackColor(2, kAlarmColumn), PageColors::Red);
    EXPECT_EQ(window->setPage().cmbInterval->currentText(), QStringLiteral("120"));
    EXPECT_EQ(link.Intervals(), 120);
    EXPECT_FALSE(link.Change_Interval());
    EXPECT_TRUE(window->setPage().cmdOption[SetCommand::Update]->isEnabled());
    EXPECT_TRUE(window->setPage().cmdOption[SetCommand::Calibration]->isHidden());

    bool cancel = false;
    page().vfgOption_BeforeEdit(2, kStelColumn, cancel);
    EXPECT_TRUE(cancel) << "a grayed cell opens no editor";
    cancel = false;
    page().vfgOption_BeforeEdit(1, kWarningColumn, cancel);
    EXPECT_TRUE(cancel) << "nor does a heading";
    cancel = false;
    page().vfgOption_BeforeEdit(2, kWarningColumn, cancel);
    EXPECT_FALSE(cancel);
}

TEST_F(SetPageTest, IdentifierBoxesStoreTheirWholeFilteredText) {
    readDetector();
    window->cmdInst_Click(MenuButton::Set);
    QLineEdit *user = window->setPage().txtOption[IdBox::UserId];
    user->clear();
    QTest::keyClicks(user, QStringLiteral("ab.c*-d"));
    EXPECT_EQ(user->text(), QStringLiteral("ABC*-D"));
    EXPECT_EQ(window->LinkInstrument().UserID(), QStringLiteral("ABC*-D"));
    EXPECT_TRUE(window->LinkInstrument().Change_UserID());

    // A paste takes the same path: filtered, upper case, cut at the limit.
    QLineEdit *serial = window->setPage().txtOption[IdBox::SerialNo];
    serial->clear();
    serial->insert(QStringLiteral("abcdefghij.klmnopqrstuvwxyz"));
    page().txtOption_Change(IdBox::SerialNo);
    EXPECT_EQ(serial->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(window->LinkInstrument().SerialNo(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

// Identifiers read from the detector may hold characters that the boxes refuse to take
// typed. A refused key changes nothing; a key typed after such a text adds to it, and Update
// sends the text as the box shows it.
TEST_F(SetPageTest, TypingKeepsTheIdentifiersTheDetectorHolds) {
    using Text = clsInstrument::TextOption;
    struct Case {
        IdBox box;
        Text setting;
        const char *held;  // what the detector holds
        const char *write; // the write command Update sends the typed text with
        int width;         // the text's width in it
    };
    const std::vector<Case> cases = {
        {IdBox::SerialNo, Text::SerialNo, "SN/01", "IN,W,", 20},
        {IdBox::StationId, Text::StationID, "ST.A", "XS,W,****,", 16},
        {IdBox::UserId, Text::UserID, "T.SATO", "XZ,W,", 16},
    };
    readDetector(heldIdentifiers());
    window->cmdInst_Click(MenuButton::Set);
    clsInstrument &link = window->LinkInstrument();
    ASSERT_FALSE(AnyChangeFlag(link));

    for (const Case &c : cases) {
        QLineEdit *box = page().txtOption[c.box];
        const QString held = QString::fromLatin1(c.held);
        EXPECT_EQ(box->text(), held) << c.held;
        box->setCursorPosition(int(box->text().size()));
        QTest::keyClick(box, '.');
        EXPECT_EQ(box->text(), held) << c.held;
        EXPECT_EQ(link.text(c.setting), held) << c.held;
        EXPECT_FALSE(link.changeFlag(c.setting)) << c.held;
        QTest::keyClick(box, 'x');
        EXPECT_EQ(box->text(), held + 'X') << c.held;
        EXPECT_EQ(link.text(c.setting), held + 'X') << c.held;
    }
    const int before = int(sim->commands().size());
    page().cmdOption[SetCommand::Update]->click();
    const QStringList sent = sentSince(before);
    for (const Case &c : cases) {
        const QString typed = QString::fromLatin1(c.held) + 'X';
        EXPECT_TRUE(sent.contains(QString::fromLatin1(c.write) + typed.leftJustified(c.width)))
            << c.write << " in " << sent.join(' ').toStdString();
        EXPECT_EQ(page().txtOption[c.box]->text(), typed) << c.held;
    }
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
}

// A key the box refuses, typed over a selection, changes nothing: the text stays, selected
// again, and Update sends nothing for it. An accepted key typed over it replaces it.
TEST_F(SetPageTest, ARefusedKeyOverASelectionChangesNothing) {
    readDetector(heldIdentifiers());
    window->cmdInst_Click(MenuButton::Set);
    activate();
    clsInstrument &link = window->LinkInstrument();
    struct Case {
        IdBox box;
        const char *held;
    };
    const Case cases[] = {{IdBox::SerialNo, "SN/01"}, {IdBox::UserId, "T.SATO"}};
    for (const Case &c : cases) {
        QLineEdit *box = page().txtOption[c.box];
        box->setFocus();
        for (const char *refused : {".", "/", ","}) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(refused));
            EXPECT_EQ(box->text(), QString::fromLatin1(c.held)) << refused;
            EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.held)) << refused;
        }
    }
    EXPECT_FALSE(AnyChangeFlag(link));
    EXPECT_EQ(sentBy(SetCommand::Update), QStringList());
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309}));

    for (const Case &c : cases) {
        QLineEdit *box = page().txtOption[c.box];
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("k"));
        EXPECT_EQ(box->text(), QStringLiteral("K")) << c.held;
    }
    dialogs.shown.clear();
    EXPECT_EQ(sentBy(SetCommand::Update),
              (QStringList{QStringLiteral("XZ,W,K               "),
                           QStringLiteral("IN,W,K                   "), QStringLiteral("DW,W,")}));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
    EXPECT_EQ(sim->state()[QStringLiteral("settings")][QStringLiteral("XZ,R")].toArray().at(0),
              QStringLiteral("K               "));
}

// The page refilled while the person types in one of its boxes (the automatic mode reads a
// docked detector meanwhile) leaves them the keys there: the next keys land in the box, not
// in the control after the page's frame.
TEST_F(SetPageTest, ARefillKeepsTheKeysInTheBoxTypedIn) {
    readDetector();
    window->cmdInst_Click(MenuButton::Set);
    activate();
    for (IdBox id : {IdBox::SerialNo, IdBox::UserId}) {
        QLineEdit *box = page().txtOption[id];
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("ab"));
        page().ShowSettings();
        EXPECT_EQ(QApplication::focusWidget(), box) << int(id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k 2"));
        EXPECT_EQ(box->text(), QStringLiteral("K 2")) << int(id);
    }
}

// The station box lies behind the station list and is never shown: Tab passes it by, the
// keys typed in its place go to the list, and the station ID stays as held.
TEST_F(SetPageTest, TheHiddenStationBoxTakesNoFocusAndNoKey) {
    readDetector(heldIdentifiers());
    window->cmdInst_Click(MenuButton::Set);
    activate();
    QLineEdit *stationBox = page().txtOption[IdBox::StationId];
    EXPECT_FALSE(stationBox->isVisible());
    page().txtOption[IdBox::SerialNo]->setFocus();
    QList<QWidget *> reached;
    for (int n = 0; n < 60; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_FALSE(reached.contains(stationBox));
    EXPECT_TRUE(reached.contains(page().txtOption[IdBox::UserId]));
    ASSERT_EQ(reached.first(), page().cmbStation) << "the list follows the serial number";

    page().txtOption[IdBox::SerialNo]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
    EXPECT_EQ(stationBox->text(), QStringLiteral("ST.A"));
    EXPECT_EQ(page().cmbStation->currentText(), QStringLiteral("ST.A"));
    EXPECT_EQ(window->LinkInstrument().StationID(), QStringLiteral("ST.A"));
    EXPECT_EQ(sentBy(SetCommand::Update), QStringList());
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309}));
}

// A detector read as the window reads it, no edit made: the first Update writes the station
// ID that the filling of the page took from the list, when the list holds it; after that
// nothing is due: Update sends no frame, shows no result box and tells no failure.
TEST_F(SetPageTest, UpdateWithNothingDueSendsNothingAndTellsNoFailure) {
    struct Case {
        const char *what;
        bool listed; // the station list holds the detector's station ID
        QStringList firstUpdate;
    };
    const Case cases[] = {
        {"station listed",
         true,
         {QStringLiteral("XS,W,****,BOILER ROOM     "), QStringLiteral("DW,W,")}},
        {"station not listed", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect(c.listed ? Setup{} : heldIdentifiers());
        press(DownCommand::InstrumentInformation);
        window->cmdInst_Click(MenuButton::Set);
        dialogs.shown.clear();
        EXPECT_EQ(sentBy(SetCommand::Update), c.firstUpdate);
        EXPECT_EQ(dialogs.ids().last(), c.listed ? 5311 : 5309);
        dialogs.shown.clear();
        EXPECT_EQ(sentBy(SetCommand::Update), QStringList());
        ASSERT_EQ(dialogs.ids(), (QList<int>{5309}));
        EXPECT_FALSE(screenHasText(30301));
        EXPECT_TRUE(screenHas(5429, kLogGreen));
        window.reset();
        sim.reset();
    }
}

TEST_F(SetPageTest, UpdateSendsTheFlaggedSettingsThenCommits) {
    readDetector();
    window->cmdInst_Click(MenuButton::Set);
    window->LinkInstrument().ClearChangeFlags();
    QLineEdit *user = window->setPage().txtOption[IdBox::UserId];
    user->clear();
    QTest::keyClicks(user, QStringLiteral("u9"));
    const int before = int(sim->commands().size());
    window->setPage().cmdOption[SetCommand::Update]->click();
    const QStringList sent = sentSince(before);
    ASSERT_EQ(sent.size(), 2) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("XZ,W,U9")));
    EXPECT_EQ(sent[1], QStringLiteral("DW,W,"));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
    EXPECT_TRUE(screenHas(5428, kLogGreen));
    EXPECT_TRUE(screenHas(5429, kLogGreen));
    EXPECT_FALSE(window->LinkInstrument().Change_UserID());

    // Nothing flagged: nothing sent, and no failure.
    dialogs.shown.clear();
    window->setPage().cmdOption[SetCommand::Update]->click();
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309}));
    EXPECT_FALSE(screenHasText(30301));
}

TEST_F(SetPageTest, DateTimeSetSendsTheClockAndZeroesTheOffsetWhenTaken) {
    readDetector();
    window->cmdInst_Click(MenuButton::Set);
    window->LinkInstrument().setSysDateOffset(Date(2.0));
    const int before = int(sim->commands().size());
    window->setPage().cmdOption[SetCommand::DateTimeSet]->click();
    const QStringList sent = sentSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("HC,W,")));
    EXPECT_EQ(sent[0].mid(5), dialogs.now.format(QStringLiteral("yyMMddhhmmss")));
    EXPECT_EQ(window->LinkInstrument().SysDateOffset(), Date());
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));

    // "No" changes nothing.
    window->LinkInstrument().setSysDateOffset(Date(2.0));
    dialogs.answers = {BoxAnswer::No};
    const int after = int(sim->commands().size());
    window->setPage().cmdOption[SetCommand::DateTimeSet]->click();
    EXPECT_EQ(int(sim->commands().size()), after);
    EXPECT_EQ(window->LinkInstrument().SysDateOffset(), Date(2.0));
}

TEST_F(SetPageTest, ChecksRefuseAnUpdateInTheirOrder) {
    readDetector();
    clsInstrument &link = window->LinkInstrument();
    link.setWarning(0, 60);
    link.setAlarm(0, 50);
    link.setGasEnabled(0, false);
    const int before = int(sim->commands().size());
    window->setPage().cmdOption[SetCommand::Update]->click();
    EXPECT_EQ(dialogs.ids(), QList<int>{5361});
    link.setWarning(0, 10);
    window->setPage().cmdOption[SetCommand::Update]->click();
    EXPECT_EQ(dialogs.ids().last(), 5365);
    EXPECT_EQ(int(sim->commands().size()), before);
}

struct FailedWriteCase {
    const char *name;
    bool lineLost; // the detector is gone, or it refuses the writes
};

// A write that fails: the failure in red and in a box, no result box. A detector that
// refused keeps every setting flagged for the next Update, and its clock offset; with the
// line lost, the settings typed go with the connection and nothing more can be written.
TEST_F(SetPageTest, AFailedWriteIsToldAndKeepsItsFlagsWhileConnected) {
    const FailedWriteCase cases[] = {{"refused", false}, {"line lost", true}};
    for (const FailedWriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        Setup setup;
        if (!c.lineLost)
            setup.simulatorOptions << QStringLiteral("--refuse-settings");
        readDetector(setup);
        window->cmdInst_Click(MenuButton::Set);
        clsInstrument &link = window->LinkInstrument();
        link.setUserID(QStringLiteral("U9"));
        link.setSerialNo(QStringLiteral("SN9"));
        if (c.lineLost)
            sim.reset();
        page().cmdOption_Click(SetCommand::Update);
        EXPECT_TRUE(screenHas(30301, kLogRed));
        EXPECT_FALSE(screenHasText(5429));
        EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 30301}));
        EXPECT_EQ(dialogs.shown.last().title, LoadMessage(5312));
        EXPECT_EQ(dialogs.shown.last().icon, BoxIcon::Critical);
        EXPECT_EQ(link.Change_UserID(), !c.lineLost);
        EXPECT_EQ(link.Change_SerialNo(), !c.lineLost);
        EXPECT_EQ(writingSetCommands().empty(), c.lineLost);

        // The same for the clock: the offset stays, as the detector did not take the time.
        // With the line lost and seen, the click is refused before anything is asked.
        link.setSysDateOffset(Date(2.0));
        dialogs.shown.clear();
        page().cmdOption_Click(SetCommand::DateTimeSet);
        EXPECT_EQ(dialogs.ids(), (c.lineLost ? QList<int>{30331} : QList<int>{5309, 30301}));
        EXPECT_EQ(link.SysDateOffset(), Date(2.0));
        window.reset();
        sim.reset();
        dialogs.shown.clear();
    }
}

// An edit through the grid: a refused text keeps the editor open, an accepted one is
// stored, flagged and shown with the gas's decimals.
TEST_F(SetPageTest, GridEditsStoreOnlyAcceptedValues) {
    readDetector();
    clsInstrument &link = window->LinkInstrument();
    link.setStelTwaOnOff(1);
    link.setGasDesit(0, 1);
    link.setWarning(0, 10);
    link.setAlarm(0, 50);
    link.setGasFullScale(0, 100);
    window->cmdInst_Click(MenuButton::Set);
    link.ClearChangeFlags();
    int validations = 0;
    QObject::connect(&grid(), &FlexGrid::ValidateEdit, window.get(),
                     [&validations](int, int, bool &) { ++validations; });
    auto commit = [this](const QString &text) {
        if (!grid().Editing()) {
            grid().SetRow(2);
            grid().SetCol(kWarningColumn);
            grid().EditCell();
        }
        auto *editor = grid().findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A closed editor goes, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    commit(QStringLiteral("60"));
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(grid().Editing()) << "above the alarm: refused, told, and not kept";
    EXPECT_EQ(dialogs.ids(), QList<int>{30320});
    EXPECT_EQ(grid().TextMatrix(2, kWarningColumn), FormatGasValue(10, link.GasPoint(0)));
    EXPECT_FLOAT_EQ(link.Warning(0), 10);
    EXPECT_FALSE(link.Change_Warn(0));
    commit(QStringLiteral("25"));
    EXPECT_FALSE(grid().Editing());
    EXPECT_FLOAT_EQ(link.Warning(0), 25);
    EXPECT_TRUE(link.Change_Warn(0));
    EXPECT_EQ(grid().TextMatrix(2, kWarningColumn), FormatGasValue(25, link.GasPoint(0)));
}

// Each refused text says why in a box titled as the Update check of its kind, and the
// cell closes on the value held; nothing is stored or flagged.
TEST_F(SetPageTest, RefusedValuesAreToldAndNeverKept) {
    readDetector();
    clsInstrument &link = window->LinkInstrument();
    link.setStelTwaOnOff(1);
    window->cmdInst_Click(MenuButton::Set);
    link.ClearChangeFlags();
    struct Case {
        int column;
        const char *typed;
        int message;
        int title;
        QString text; // the box's text
    };
    const QString levels = LoadMessage(5362);
    const auto range = [](int col, const char *low, const char *high) {
        return LoadMessage(30320, {LoadMessage(5649 + col), low, high});
    };
    const std::vector<Case> cases = {
        {kAlarmColumn, "150", 30320, 5362, range(kAlarmColumn, "10.0", "100.0")},
        {kWarningColumn, "60", 30320, 5362, range(kWarningColumn, "0.0", "50.0")},
        {kAlarmColumn, "", 30321, 5362, LoadMessage(30321, {LoadMessage(5651)})},
        {kTwaColumn, "x1", 30322, 5362, LoadMessage(30322, {LoadMessage(5653), "x1"})},
        {kAutoCalColumn, "5", 30320, 5381, range(kAutoCalColumn, "10.0", "100.0")},
    };
    const clsInstrument before = link;
    for (const Case &c : cases) {
        const QString shown = grid().TextMatrix(2, c.column);
        dialogs.shown.clear();
        typeInto(c.column, QString::fromLatin1(c.typed));
        EXPECT_FALSE(grid().Editing()) << c.typed;
        EXPECT_EQ(grid().TextMatrix(2, c.column), shown) << c.typed;
        ASSERT_EQ(dialogs.ids(), QList<int>{c.message}) << c.typed;
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].title, LoadMessage(c.title));
        EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
    }
    EXPECT_FALSE(AnyChangeFlag(link));
    EXPECT_FLOAT_EQ(link.Alarm(0), before.Alarm(0));
    EXPECT_FLOAT_EQ(link.AutoCalib(0), before.AutoCalib(0));
}

// Warning 60 over an Alarm just lowered to 45, and an Alarm of 150 still in its editor when
// Update is pressed: neither reaches the detector, neither is claimed, and after Update the
// cells show what the detector holds.
TEST_F(SetPageTest, UpdateSendsOnlyAcceptedValuesAndShowsWhatTheDetectorHolds) {
    readDetector();
    window->cmdInst_Click(MenuButton::Set);
    window->LinkInstrument().ClearChangeFlags();
    typeInto(kAlarmColumn, QStringLiteral("45"));
    typeInto(kWarningColumn, QStringLiteral("60"));
    EXPECT_EQ(dialogs.ids(), QList<int>{30320});

    // A refused value in an open editor stops both commands before their question.
    for (QPushButton *command : {window->setPage().cmdOption[SetCommand::Update],
                                 window->setPage().cmdOption[SetCommand::DateTimeSet]}) {
        const int before = int(sim->commands().size());
        dialogs.shown.clear();
        typeInto(kAlarmColumn, QStringLiteral("150"), false);
        ASSERT_TRUE(grid().Editing());
        command->click();
        EXPECT_EQ(dialogs.ids(), QList<int>{30320});
        EXPECT_FALSE(grid().Editing());
        EXPECT_EQ(int(sim->commands().size()), before);
    }
    EXPECT_EQ(grid().TextMatrix(2, kAlarmColumn), QStringLiteral("45.0"));

    // An acceptable value in an open editor goes out with the rest.
    dialogs.shown.clear();
    typeInto(kWarningColumn, QStringLiteral("20"), false);
    const int before = int(sim->commands().size());
    window->setPage().cmdOption[SetCommand::Update]->click();
    const QStringList sent = sentSince(before);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("A1,W, 20.0"), QStringLiteral("A2,W, 45.0"),
                                 QStringLiteral("DW,W,")}));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
    EXPECT_EQ(held("A1,R"), QStringLiteral(" 20.0"));
    EXPECT_EQ(held("A2,R"), QStringLiteral(" 45.0"));
    EXPECT_EQ(gasRow().mid(kWarningColumn, 2),
              (QStringList{QStringLiteral("20.0"), QStringLiteral("45.0")}));
}

// A detector interval the list lacks and a station ID its list does not hold are shown as
// held, and nothing is flagged for it.
TEST_F(SetPageTest, AnIntervalOrStationOutsideTheListsIsShownAsHeld) {
    QFile file(Simulator::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    settings[QStringLiteral("XP,R")] = QJsonArray{QStringLiteral("0078")};
    settings[QStringLiteral("XS,R,****")] =
        QJsonArray{QStringLiteral("****"), QStringLiteral("NOT LISTED      ")};
    const QString path = dir.filePath(QStringLiteral("sim_settings.json"));
    writeFile(path, QJsonDocument(settings).toJson());
    readDetector({{QStringLiteral("--settings"), path}});
    window->cmdInst_Click(MenuButton::Set);
    EXPECT_EQ(window->setPage().cmbInterval->currentText(), QStringLiteral("120"));
    // Both as an entry of their own after the list, chosen as any entry is (a placeholder
    // would show it grayed, as if it were a hint).
    QComboBox *station = window->setPage().cmbStation;
    EXPECT_EQ(station->count(), clsInstrument::kStationCount + 1);
    EXPECT_EQ(station->currentIndex(), clsInstrument::kStationCount);
    EXPECT_EQ(station->currentText(), QStringLiteral("NOT LISTED"));
    EXPECT_TRUE(station->placeholderText().isEmpty());
    EXPECT_FALSE(window->LinkInstrument().Change_Interval());
    EXPECT_FALSE(window->LinkInstrument().Change_StationID());
    // Choosing the held entries again changes nothing.
    page().cmbStation_Click(station->currentIndex());
    page().cmbInterval_Click(window->setPage().cmbInterval->currentIndex());
    EXPECT_EQ(window->LinkInstrument().StationID(), QStringLiteral("NOT LISTED"));
    EXPECT_FALSE(window->LinkInstrument().Change_Interval());
    EXPECT_FALSE(window->LinkInstrument().Change_StationID());

    // A listed interval and station chosen afterwards leave no stale entry at the next fill.
    window->setPage().cmbInterval->setCurrentIndex(0);
    page().cmbInterval_Click(0);
    station->setCurrentIndex(3);
    page().cmbStation_Click(3);
    page().ShowSettings();
    EXPECT_EQ(window->setPage().cmbInterval->count(), 7);
    EXPECT_EQ(window->setPage().cmbInterval->currentText(), QStringLiteral("10"));
    EXPECT_EQ(station->count(), clsInstrument::kStationCount);
    EXPECT_EQ(station->currentIndex(), 3);
}

TEST_F(SetPageTest, TheSuffixIsKeptAsTyped) {
    load();
    window->downloadPage().txtSuffix->setText(QStringLiteral(" _A "));
    window->downloadPage().txtSuffix_Validate();
    EXPECT_EQ(Globals().FactoryRecordSuffix, QStringLiteral(" _A "));
}

TEST_F(SetPageTest, FontAndColorKeptAcrossASettingsWriteAndRead) {
    load();
    struct Chooser : ScriptedDialogs {
        QFont ChooseFont(const QFont &) override {
            QFont f(QStringLiteral("DejaVu Sans"), 10);
            f.setBold(true);
            return f;
        }
        QColor ChooseColor(const QColor &) override { return QColor(10, 20, 30); }
    };
    window.reset();
    {
        Chooser chooser;
        window = makeWindow();
        ASSERT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
        window->setPage().cmdOptionDisp_Click(DisplayButton::Font);
        window->setPage().cmdOptionDisp_Click(DisplayButton::GraphColorSlot0);
        QPushButton *font = window->setPage().cmdOptionDisp[DisplayButton::Font];
        EXPECT_EQ(font->text(), QStringLiteral("DejaVu Sans(10)"));
        EXPECT_TRUE(font->font().bold());
        EXPECT_EQ(window->setPage().cmdOptionDisp[DisplayButton::GraphColorSlot0]->palette().color(
                      QPalette::Button),
                  QColor(10, 20, 30));
        window->SaveDisplaySettings();
        window.reset();
    }
    Globals() = ProgramState();
    window = makeWindow();
    ASSERT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
    EXPECT_EQ(window->setPage().cmdOptionDisp[DisplayButton::Font]->text(),
              QStringLiteral("DejaVu Sans(10)"));
    EXPECT_EQ(window->setPage().cmdOptionDisp[DisplayButton::GraphColorSlot0]->palette().color(
                  QPalette::Button),
              QColor(10, 20, 30));
}

TEST_F(SetPageTest, DetailSettingsEditsTheWindowsInstrumentThenRefillsThePage) {
    load();
    clsInstrument &link = window->LinkInstrument();
    window->cmdInst_Click(MenuButton::Set);
    link.ClearChangeFlags();
    for (const bool ok : {false, true}) {
        bool found = false;
        QTimer::singleShot(0, window.get(), [&found, ok] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<frmFsDialog *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                found = true;
                dialog->vfgStation()->SetTextMatrix(0, 1, QStringLiteral("EAST"));
                ok ? dialog->cmdOK_Click() : dialog->cmdCancel_Click();
            }
        });
        window->setPage().cmdOptionDisp[DisplayButton::DetailSettings]->click();
        ASSERT_TRUE(found);
        EXPECT_EQ(link.StationList(0),
                  ok ? QStringLiteral("EAST") : QStringLiteral("----------------"));
        EXPECT_EQ(link.Change_StationList(0), ok);
        EXPECT_EQ(window->setPage().cmbStation->itemText(0), link.StationList(0));
    }
}

} // namespace
} // namespace tq::test
