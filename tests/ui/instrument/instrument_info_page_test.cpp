/*
 * Tests InstrumentInfoPage, which shows a detector's identity labels, a calibration grid and an
 * alarm-level grid inside a group-box frame. It also tests ChooseSource, which picks the page's
 * case. SetUp gives the default settings a CH4 gas, shown when no instrument is known, and gives
 * `link` a calibrated CO channel with alarm levels. ShowInstrument sets the frame title for each
 * source and fills both grids; only Connected adds a sixth column with the calibration due state.
 */
#include "ui/instrument/instrument_info_page.h"

#include "core/instrument/calibration_due.h"
#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "ui/instrument/calibrated_gas.h"
#include "ui/instrument/page_colors.h"
#include "ui/main/window/scripted_dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>

namespace tq {
namespace {

class InstrumentInfoPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals().LimitDays = 7;
        clsInstrument &d = Globals().DefaultSettings;
        d.setGasName(0, QStringLiteral("CH4"));
        d.setGasUnit(0, QStringLiteral("%LEL"));
        d.setGasFullScale(0, 100);
        d.setGasPoint(0, 0);
        frame = new QGroupBox(&window);
        link.setSerialNo(QStringLiteral("SN1"));
        link.setStationID(QStringLiteral("ST1"));
        link.setUserID(QStringLiteral("U1"));
        link.setRomNumber(42);
        test::SetCalibratedGas(link, {.name = QStringLiteral("CO"),
                                      .unit = QStringLiteral("ppm"),
                                      .fullScale = 500,
                                      .point = 1,
                                      .calibBefore = 48.5f});
        link.setWarning(0, 25);
        link.setAlarm(0, 50);
        // A Stel of -101 shows as "-----" in the level grid.
        link.setStel(0, -101);
        link.setTwa(0, 10);
        page = new InstrumentInfoPage(frame, link);
    }

    QStringList row(const FlexGrid &grid, int r) const {
        QStringList out;
        for (int col = 0; col < grid.Cols(); ++col)
            out.append(grid.TextMatrix(r, col));
        return out;
    }
    FlexGrid &cal() { return *page->vfgInst; }
    FlexGrid &levels() { return *page->vfgInstSensor; }

    test::ScriptedDialogs dialogs;
    QWidget window;
    clsInstrument link;
    QGroupBox *frame = nullptr;
    InstrumentInfoPage *page = nullptr;
};

TEST_F(InstrumentInfoPageTest, ChoosesItsCase) {
    using S = InstrumentInfoPage::Source;
    // A true first argument gives StoredData whatever the link status. Otherwise only an Idle
    // status with the third argument true gives Connected.
    EXPECT_EQ(InstrumentInfoPage::ChooseSource(true, LinkStatus::Reset, false), S::StoredData);
    EXPECT_EQ(InstrumentInfoPage::ChooseSource(false, LinkStatus::Reset, true), S::NoInstrument);
    EXPECT_EQ(InstrumentInfoPage::ChooseSource(false, LinkStatus::Idle, false), S::NoInstrument);
    EXPECT_EQ(InstrumentInfoPage::ChooseSource(false, LinkStatus::Idle, true), S::Connected);
}

TEST_F(InstrumentInfoPageTest, NoInstrumentShowsTheDefaultGas) {
    page->ShowInstrument(link, InstrumentInfoPage::Source::NoInstrument);
    EXPECT_EQ(frame->title(), LoadMessage(5057));
    EXPECT_EQ(page->lblInst[InstLabel::SerialNo]->text(), QString());
    EXPECT_EQ(cal().Cols(), 6);
    // Point 0 prints the full scale without decimals, as in "CH4(100%LEL)"; the CO channel with
    // point 1 prints "500.0".
    EXPECT_EQ(row(cal(), 2), (QStringList{"CH4(100%LEL)", "", "-----", "-----", "-----", ""}));
    EXPECT_EQ(row(levels(), 2), (QStringList{"CH4(100%LEL)", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(row(levels(), 1),
              (QStringList{LoadMessage(5640), LoadMessage(5642), LoadMessage(5643),
                           LoadMessage(5644), LoadMessage(5645)}));
}

TEST_F(InstrumentInfoPageTest, StoredDataHasFiveColumnsAndNoDueColumn) {
    link.setCalibDate(0, dialogs.now.addDays(-200));
    page->ShowInstrument(link, InstrumentInfoPage::Source::StoredData);
    EXPECT_EQ(frame->title(), LoadMessage(5058));
    EXPECT_EQ(page->lblInst[InstLabel::SerialNo]->text(), QStringLiteral("SN1"));
    // The ROM number is padded to five digits even though its label is hidden for stored data.
    EXPECT_EQ(page->lblInst[InstLabel::RomNumber]->text(), QStringLiteral("00042"));
    EXPECT_TRUE(page->lblInst[InstLabel::RomNumber]->isHidden());
    EXPECT_EQ(cal().Cols(), 5);
    EXPECT_EQ(row(cal(), 2), (QStringList{"CO(500.0ppm)", FormatValidDate(link.CalibDate(0)),
                                          "48.5", "50.0", "50.0"}));
    EXPECT_EQ(row(levels(), 2), (QStringList{"CO(500.0ppm)", "25.0", "50.0", "-----", "10.0"}));
}

TEST_F(InstrumentInfoPageTest, ConnectedDueCellByState) {
    struct Case {
        const char *what;
        double daysAgo;
        QString text;
        QColor color;
    };
    // With calibrations due every 90 days and LimitDays 7: 10 days ago leaves 80 days, shown
    // plainly. 85.5 days ago leaves 4.5 days, shown as 4 on orange. 91 days ago is overdue, shown
    // on red.
    const std::vector<Case> cases = {
        {"in time", 10, QStringLiteral("80"), QColor()},
        {"85.5 days ago: 4 left, orange", 85.5, LoadMessage(5638, {4}), PageColors::Orange},
        {"91 days ago: overdue", 91, LoadMessage(5637), PageColors::Red},
    };
    for (const Case &c : cases) {
        // Fractional days become seconds; for example 85.5 × 86400 = 7387200.
        link.setCalibDate(0, dialogs.now.addSeconds(-qint64(c.daysAgo * 86400)));
        page->ShowInstrument(link, InstrumentInfoPage::Source::Connected);
        EXPECT_EQ(frame->title(), LoadMessage(5059)) << c.what;
        EXPECT_EQ(cal().TextMatrix(2, 5), c.text) << c.what;
        EXPECT_EQ(cal().CellBackColor(2, 5), c.color) << c.what;
    }
    // With no calibration date, both the date cell and the due cell are empty.
    link.setCalibDate(0, Date::noDate());
    page->ShowInstrument(link, InstrumentInfoPage::Source::Connected);
    EXPECT_EQ(cal().TextMatrix(2, 1), QString());
    EXPECT_EQ(cal().TextMatrix(2, 5), QString());

    // A disabled gas dashes its whole calibration row, while the level grid still shows its
    // warning value.
    link.setGasEnabled(0, false);
    page->ShowInstrument(link, InstrumentInfoPage::Source::Connected);
    EXPECT_EQ(row(cal(), 2),
              (QStringList{"CO(500.0ppm)", "-----", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(levels().TextMatrix(2, 1), QStringLiteral("25.0"));
}

// The page fills its frame: the status frame at the top left with its labels in the middle,
// the calibration grid beside it and the alarm-level grid below, all inside the frame.
TEST_F(InstrumentInfoPageTest, LaysItselfOutInItsFrame) {
    frame->resize(TwipsToPixelsX(10000), TwipsToPixelsY(7000));
    // layOut takes the frame size in twips, matching the frame resized above.
    page->layOut(10000, 7000, QStringLiteral("EN"));
    EXPECT_EQ(page->geometry(), frame->rect());
    const QRect status = page->fraInst->geometry();
    const QRect labels = page->fraInstCeneter->geometry();
    EXPECT_NEAR(labels.center().x(), status.width() / 2, 1);
    EXPECT_NEAR(labels.center().y(), status.height() / 2, 1);
    EXPECT_GT(page->vfgInst->x(), status.right());
    EXPECT_GT(page->vfgInstSensor->y(), status.bottom());
    for (const QWidget *control :
         {static_cast<QWidget *>(page->fraInst), static_cast<QWidget *>(page->vfgInst),
          static_cast<QWidget *>(page->vfgInstSensor)})
        EXPECT_TRUE(page->rect().contains(control->geometry()))
            << control->objectName().toStdString();
    const FlexGrid &grid = *page->vfgInst;
    // Column 0 takes 19% of the grid's inner width, that is the width minus both frame borders,
    // within 1.5 pixels.
    EXPECT_NEAR(grid.columnWidth(0), (grid.width() - 2 * grid.frameWidth()) * 0.19, 1.5);
}

} // namespace
} // namespace tq
