#include "ui/instrument/set_page.h"

#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/instrument/alarm_checks.h"
#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"
#include "ui/instrument/detector_values.h"
#include "ui/instrument/frmFsDialog.h"
#include "ui/instrument/page_colors.h"
#include "widgets/dialogs.h"
#include "widgets/display_font.h"
#include "widgets/flex_grid.h"
#include "widgets/settings_color.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

namespace tq {

namespace {

constexpr qint16 kSlot = 0;
constexpr int kGasRow = kFirstGasRow;
constexpr int kIntervalItem300 = 5;
const QStringList kIntervalItems{QStringLiteral("10"), QStringLiteral("20"),  QStringLiteral("30"),
                                 QStringLiteral("60"), QStringLiteral("180"), QStringLiteral("300"),
                                 QStringLiteral("600")};
const QString kDashes = QStringLiteral("-----");
const QColor kLogGreen{0, 192, 0};
const QColor kLogRed{255, 0, 0};

// The most characters an identifier box takes.
constexpr int idLimit(IdBox box) {
    return box == IdBox::SerialNo ? 20 : 16;
}

QStringList headings(std::initializer_list<int> ids) {
    QStringList out;
    for (int id : ids)
        out.append(LoadMessage(id));
    return out;
}

// A refusal, opened, not waited for: the page's values are edited while a run holds the link.
void critical(int id, const QString &text, int title) {
    OpenMessage({id, text, LoadMessage(title), BoxIcon::Critical, BoxButtons::Ok});
}

void critical(int id, int title) {
    critical(id, LoadMessage(id), title);
}

} // namespace

bool AnyChangeFlag(const clsInstrument &i) {
    for (int n = 0; n < clsInstrument::kOptionCount; ++n)
        if (i.changeFlag(static_cast<clsInstrument::Option>(n)))
            return true;
    for (int n = 0; n < clsInstrument::kTextCount; ++n)
        if (i.changeFlag(static_cast<clsInstrument::TextOption>(n)))
            return true;
    for (int n = 0; n < clsInstrument::kGasFlagCount; ++n)
        if (i.gasChangeFlag(static_cast<clsInstrument::GasFlag>(n), kSlot))
            return true;
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
        if (i.Change_StationList(n))
            return true;
    return i.Change_FlowLevel();
}

SetPage::SetPage(QGroupBox *frame, clsInstrument &instrument, uclPvif &link, WindowHooks hooks)
    : QWidget(frame), m_frame(frame), m_instrument(instrument), m_link(link),
      m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("SetPage"));
    buildControls();
    cmbInterval->addItems(kIntervalItems);
    cmbIntermittence->addItems({QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"),
                                QStringLiteral("180"), QStringLiteral("240"),
                                QStringLiteral("300")});
    // One gas slot: the color buttons of further slots, the intermittence time and the
    // Default Set command are never offered.
    for (DisplayButton unused : {DisplayButton::GraphColorSlot1, DisplayButton::GraphColorSlot2,
                                 DisplayButton::GraphColorSlot3})
        cmdOptionDisp[unused]->setVisible(false);
    lblOption[SetLabel::IntermittenceCaption]->setVisible(false);
    cmbIntermittence->setVisible(false);
    cmdOption[SetCommand::DefaultSet]->setVisible(false);
    // The station list takes the station box's place; the box is never shown, so it takes
    // no focus and no key behind the list. Tab goes through the rows as they are shown.
    txtOption[IdBox::StationId]->setVisible(false);
    setTabOrder(txtOption[IdBox::SerialNo], cmbStation);
    setTabOrder(cmbStation, txtOption[IdBox::UserId]);
    connect(cmbStation, &QComboBox::activated, this, &SetPage::cmbStation_Click);
    connect(cmbInterval, &QComboBox::activated, this, &SetPage::cmbInterval_Click);
    for (IdBox box : AllIndices<IdBox>())
        connect(txtOption[box], &QLineEdit::textEdited, this,
                [this, box] { txtOption_Change(box); });
    for (SetCommand command : AllIndices<SetCommand>())
        connect(cmdOption[command], &QPushButton::clicked, this,
                [this, command] { cmdOption_Click(command); });
    for (DisplayButton button :
         {DisplayButton::Font, DisplayButton::GraphColorSlot0, DisplayButton::DetailSettings})
        connect(cmdOptionDisp[button], &QPushButton::clicked, this,
                [this, button] { cmdOptionDisp_Click(button); });
    connect(vfgOption, &FlexGrid::BeforeEdit, this, &SetPage::vfgOption_BeforeEdit);
    connect(vfgOption, &FlexGrid::ValidateEdit, this, &SetPage::vfgOption_ValidateEdit);
    vfgOption->SetEditable(true);
}

void SetPage::selectQuietly(QComboBox *box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

void SetPage::ShowSettings() {
    // A level still being typed belongs to the values that are now replaced.
    if (vfgOption->Editing())
        vfgOption->FinishEditing(true);
    // Hiding the frame moves the keys out of it: whoever is typing in one of its boxes as
    // the page is refilled (the automatic mode reads a docked detector meanwhile) gets them
    // back there, or the next keys would reach another control.
    QWidget *const focused = m_frame->window()->focusWidget();
    const QPointer<QWidget> typingIn = m_frame->isAncestorOf(focused) ? focused : nullptr;
    const bool wasVisible = !m_frame->isHidden();
    m_frame->setVisible(false);
    const QScopedValueRollback updating(m_gridUpdating, true);
    const bool detector = m_link.Status() != LinkStatus::Reset && m_instrument.CommFlags();

    {
        const QSignalBlocker quiet(cmbStation);
        cmbStation->clear();
        for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
            cmbStation->addItem(m_instrument.StationList(n));
    }
    // A read detector's station ID that its list does not hold is shown as held.
    const int found =
        showHeld(cmbStation, clsInstrument::kStationCount, m_instrument.StationID(), detector);
    if (detector && found >= 0)
        cmbStation_Click(found);

    vfgOption->setVisible(true);
    cmdOptionDisp[DisplayButton::FramDump]->setVisible(false);
    cmdOption[SetCommand::Calibration]->setVisible(false);
    if (detector) {
        showId(IdBox::SerialNo, m_instrument.SerialNo());
        showId(IdBox::StationId, m_instrument.StationID());
        showId(IdBox::UserId, m_instrument.UserID());
        showInterval(m_instrument.Intervals());
        fillDetectorGrid();
    } else {
        for (IdBox box : AllIndices<IdBox>())
            showId(box, QString());
        showInterval(kIntervalItems[kIntervalItem300].toShort());
        selectQuietly(cmbIntermittence, kIntervalItem300);
        fillBlankGrid();
    }
    FlexGrid &grid = *vfgOption;
    grid.SetCellAlignment(1, 1, grid.Rows() - 1, grid.Cols() - 1, FlexAlign::CenterCenter);
    grid.SetRedraw(true);
    m_frame->setVisible(wasVisible);
    if (typingIn && typingIn->isVisibleTo(m_frame->window()) && typingIn->isEnabled())
        typingIn->setFocus();
}

void SetPage::showId(IdBox box, const QString &text) {
    txtOption[box]->setText(text);
    m_idShown[box] = text;
}

void SetPage::showInterval(qint16 seconds) {
    showHeld(cmbInterval, int(kIntervalItems.size()), QString::number(seconds), true);
}

int SetPage::showHeld(QComboBox *box, int listed, const QString &held, bool addUnlisted) {
    while (box->count() > listed)
        box->removeItem(box->count() - 1);
    // The last entry naming the value wins, blanks around either aside.
    int found = -1;
    for (int n = 0; n < listed; ++n)
        if (box->itemText(n).trimmed() == held.trimmed())
            found = n;
    int shown = found;
    if (found < 0 && addUnlisted) {
        box->addItem(held);
        shown = box->count() - 1;
    }
    selectQuietly(box, shown);
    return found;
}

// The alarm grid's frame: two heading rows (the first merged) over the gas row.
void SetPage::prepareGrid(const QStringList &firstHeading, bool fillFirstHeading) {
    FlexGrid &grid = *vfgOption;
    grid.SetRedraw(false);
    grid.Clear();
    grid.SetRows(3);
    grid.SetCols(6);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetMergeCells(FlexMerge::RestrictRows);
    grid.SetMergeRow(0, true);
    SetGridRow(grid, 0, 0, fillFirstHeading, firstHeading);
    SetGridRow(grid, 1, 0, false, headings({5648, 5650, 5651, 5652, 5653, 5654}));
    grid.SetCellAlignment(0, 1, 0, 1, FlexAlign::CenterCenter);
}

void SetPage::fillDetectorGrid() {
    prepareGrid({QString(), LoadMessage(5647)}, true);
    FlexGrid &grid = *vfgOption;
    const clsInstrument &i = m_instrument;
    const qint16 decimals = i.GasPoint(kSlot);
    SetGridRow(grid, kGasRow, 0, false,
               {MakeGasTitle(i.GasName(kSlot), i.GasUnit(kSlot), i.GasFullScale(kSlot), decimals),
                FormatGasValue(i.Warning(kSlot), decimals),
                FormatGasValue(i.Alarm(kSlot), decimals), FormatGasValue(i.Stel(kSlot), decimals),
                FormatGasValue(i.Twa(kSlot), decimals),
                FormatGasValue(i.AutoCalib(kSlot), decimals)});
    if (i.StelTwaOnOff() == 0) {
        grid.SetCellBackColor(kGasRow, kStelColumn, grid.BackColorFixed());
        grid.SetCellBackColor(kGasRow, kTwaColumn, grid.BackColorFixed());
    }
    if (!CheckAlarmOrder(i, kSlot)) {
        grid.SetCellBackColor(kGasRow, kWarningColumn, PageColors::Red);
        grid.SetCellBackColor(kGasRow, kAlarmColumn, PageColors::Red);
    }
}

void SetPage::fillBlankGrid() {
    const QString heading = LoadMessage(5672);
    prepareGrid({QString(), heading, heading, heading, heading}, false);
    FlexGrid &grid = *vfgOption;
    const clsInstrument &d = Globals().DefaultSettings;
    SetGridRow(
        grid, kGasRow, 0, true,
        {MakeGasTitle(d.GasName(kSlot), d.GasUnit(kSlot), d.GasFullScale(kSlot), d.GasPoint(kSlot)),
         kDashes});
}

void SetPage::cmbStation_Click(int index) {
    // The entry after the list is the station ID as held: choosing it changes nothing.
    if (index >= 0 && index < clsInstrument::kStationCount)
        m_instrument.setStationID(m_instrument.StationList(qint16(index)));
}

void SetPage::cmbInterval_Click(int index) {
    if (index >= 0)
        m_instrument.setIntervals(qint16(cmbInterval->itemText(index).toInt()));
}

void SetPage::txtOption_Change(IdBox id) {
    QLineEdit *box = txtOption[id];
    const TypedId typed =
        TypedIdText(m_idShown[id], box->text(), box->cursorPosition(), idLimit(id));
    if (typed.text != box->text()) {
        box->setText(typed.text);
        if (typed.selectionLength > 0)
            box->setSelection(typed.cursor, typed.selectionLength);
        else
            box->setCursorPosition(typed.cursor);
    }
    if (typed.refused)
        QApplication::beep();
    // A refused key leaves the box as it was, and the setting unchanged.
    if (typed.text == m_idShown[id])
        return;
    m_idShown[id] = typed.text;
    switch (id) {
    case IdBox::SerialNo:
        m_instrument.setSerialNo(typed.text);
        break;
    case IdBox::StationId:
        m_instrument.setStationID(typed.text);
        break;
    default:
        m_instrument.setUserID(typed.text);
        break;
    }
}

void SetPage::tmrInter_Timer() {
    if (m_frame->isHidden())
        return;
    const Date now = Now();
    QLabel *pcClock = lblOption[SetLabel::PcClock];
    QLabel *detectorClock = lblOption[SetLabel::DetectorClock];
    // The detector's clock is known only from a read on the connection that is up: before
    // it, and once the link went away, its place stays empty rather than show the PC's.
    const bool detectorRead = DetectorValuesCurrent(m_link, m_instrument);
    if (!detectorRead)
        detectorClock->clear();
    if (m_link.Status() != LinkStatus::Reset) {
        // Once a second, and at once when the detector's clock has just become known.
        if (now.totalSeconds() == m_clockTag && (!detectorRead || !detectorClock->text().isEmpty()))
            return;
        m_clockTag = now.totalSeconds();
    }
    pcClock->setText(now.generalDate());
    if (detectorRead)
        detectorClock->setText(now.addDays(-m_instrument.SysDateOffset().days()).generalDate());
}

// --- Commands -------------------------------------------------------------------------------

bool SetPage::checkBeforeUpdate() {
    if (!CheckAlarmOrder(m_instrument, kSlot)) {
        critical(5361, 5362);
        return false;
    }
    if (!CheckAutoCalRange(m_instrument, kSlot, m_instrument.AutoCalib(kSlot))) {
        critical(5380, 5381);
        return false;
    }
    if (!m_instrument.GasEnabled(kSlot)) {
        critical(5365, 5366);
        return false;
    }
    return true;
}

bool SetPage::askUpdate() {
    return ShowMessage({5309, LoadMessage(5309), LoadMessage(5310), BoxIcon::Question,
                        BoxButtons::YesNo}) == BoxAnswer::Yes;
}

void SetPage::runUpload(const std::function<bool()> &write, bool somethingToSend) {
    m_hooks.showProgress(true);
    m_link.AddLog(LoadMessage(5535, {Now().generalDate()}));
    m_hooks.addCommLogLine(LoadMessage(5428), kLogGreen);
    const bool ok = write();
    // Nothing due sends nothing and is no failure: no result box and no red line.
    const bool failed = !ok && somethingToSend;
    if (failed)
        m_hooks.addCommLogLine(LoadMessage(30301), kLogRed);
    else
        m_hooks.addCommLogLine(LoadMessage(5429), kLogGreen);
    m_hooks.showProgress(false);
    // Opened, not waited for: the run ends, and gives the link back, while it is read.
    if (failed)
        OpenMessage(
            {30301, LoadMessage(30301), LoadMessage(5312), BoxIcon::Critical, BoxButtons::Ok});
    else if (ok)
        OpenMessage(
            {5311, LoadMessage(5311), LoadMessage(5312), BoxIcon::Information, BoxButtons::Ok});
}

bool SetPage::finishGridEdit() {
    FlexGrid &grid = *vfgOption;
    if (!grid.Editing())
        return true;
    m_editRefused = false;
    grid.FinishEditing();
    return !m_editRefused && !grid.Editing();
}

bool SetPage::uploadSettings() {
    const bool ok = m_link.SetInstrument(&m_instrument);
    // The link keeps the flag of a level the detector answered with another value: that
    // level was not taken, and the upload is no success.
    using GasFlag = clsInstrument::GasFlag;
    for (GasFlag flag : {GasFlag::Warn, GasFlag::Alarm, GasFlag::AutoCal})
        if (m_instrument.gasChangeFlag(flag, kSlot))
            return false;
    return ok;
}

bool SetPage::writingAllowed() {
    int refusal = 0;
    if (m_hooks.linkHeld())
        refusal = 30330;
    else if (!DetectorValuesCurrent(m_link, m_instrument))
        refusal = 30331;
    if (refusal == 0)
        return true;
    // Opened, not waited for: the run that holds the link goes on while it is read.
    OpenMessage(
        {refusal, LoadMessage(refusal), LoadMessage(5310), BoxIcon::Warning, BoxButtons::Ok});
    return false;
}

void SetPage::cmdOption_Click(SetCommand command) {
    const bool writes = command == SetCommand::Update || command == SetCommand::DateTimeSet;
    if (!writes)
        return;
    // A click that arrived before the commands' enables caught up with a run, or with a
    // detector lost, is refused before anything is asked. A value still being typed is
    // judged next; a refused one stops the command.
    if (!writingAllowed() || !finishGridEdit())
        return;
    if (command == SetCommand::Update && !checkBeforeUpdate())
        return;
    // While the question was open the link kept reporting: the detector may have gone, or
    // another one answered, and then it is sent nothing.
    if (!askUpdate() || !writingAllowed())
        return;
    if (command == SetCommand::Update) {
        if (!m_hooks.runOnLink([this] {
                runUpload([this] { return uploadSettings(); }, SettingsDue(m_instrument));
            }))
            return;
        // The page shows what the detector now holds, not what was typed; this refill
        // flags no station ID for the next Update.
        const bool stationFlag = m_instrument.Change_StationID();
        ShowSettings();
        m_instrument.setChange_StationID(stationFlag);
    } else {
        m_hooks.runOnLink([this] {
            runUpload(
                [this] {
                    // The detector clock shows the PC time only once the detector took it.
                    const bool ok = m_link.SetDateTime(Now());
                    if (ok)
                        m_instrument.setSysDateOffset(Date());
                    return ok;
                },
                true);
        });
    }
}

void SetPage::cmdOptionDisp_Click(DisplayButton clicked) {
    // Each button waits for its chooser or dialog, which would stall a run that holds the
    // link: a click that arrived before the enables caught up asks nothing.
    if (m_hooks.linkHeld && m_hooks.linkHeld()) {
        m_hooks.addCommLogLine(LoadMessage(30330), kLogRed);
        return;
    }
    QPushButton *button = cmdOptionDisp[clicked];
    if (clicked == DisplayButton::Font) {
        const QFont font = CurrentDialogs().ChooseFont(button->font());
        // A size at which the window would cut captions is refused, and nothing changes.
        if (!FontSizeAccepted(font.pointSizeF())) {
            const auto points = [](double size) { return QString::number(size, 'g', 7); };
            OpenMessage({30340,
                         LoadMessage(30340, {points(font.pointSizeF()), points(kSmallestFontSize),
                                             points(kLargestFontSize)}),
                         LoadMessage(5202), BoxIcon::Critical, BoxButtons::Ok});
            return;
        }
        button->setFont(font);
        button->setText(FontCaption(font));
        fitDisplayButtons();
        Globals().DisplayFont = FontSettingsOf(font, Globals().DisplayFont);
    } else if (clicked == DisplayButton::GraphColorSlot0) {
        const QColor color =
            CurrentDialogs().ChooseColor(button->palette().color(QPalette::Button));
        showTrendColor(color);
        const qint32 value = ColorToSettings(color);
        Globals().GraphColors[0] = value;
        m_hooks.trendColorChosen(0, value);
    } else if (clicked == DisplayButton::DetailSettings) {
        // The dialog edits a copy and writes back only what changed, flagged for Update.
        frmFsDialog dialog(window());
        dialog.setInstrument(&m_instrument);
        dialog.exec();
        ShowSettings();
    }
}

// --- Grid editing -----------------------------------------------------------------------------

void SetPage::vfgOption_BeforeEdit(int row, int col, bool &cancel) {
    if (m_gridUpdating) {
        cancel = true;
        return;
    }
    const QScopedValueRollback updating(m_gridUpdating, true);
    FlexGrid &grid = *vfgOption;
    grid.SetRow(row);
    grid.SetCol(col);
    if (grid.CellBackColor(row, col) == grid.BackColorFixed() || row < kFirstGasRow)
        cancel = true;
}

void SetPage::vfgOption_ValidateEdit(int row, int col, bool &cancel) {
    if (m_gridUpdating)
        return;
    FlexGrid &grid = *vfgOption;
    AlarmEdit edit;
    {
        const QScopedValueRollback updating(m_gridUpdating, true);
        edit = EditAlarmValue(m_instrument, qint16(row - kFirstGasRow), col, grid.EditText());
        cancel = edit.cancel;
    }
    m_editRefused = edit.cancel;
    if (edit.cancel) {
        // A refused text never stays in the cell: it closes on what the detector is to
        // hold, and the box tells why.
        grid.FinishEditing(true);
        CheckOptionGrid();
        CheckOptionRow();
        tellRefusal(col, edit);
        return;
    }
    CheckOptionGrid();
    CheckOptionRow();
    // Marking the edited cell puts the cell's old text back into the open editor: the
    // editor gets the text to store afterwards.
    grid.SetEditText(edit.editText);
}

void SetPage::tellRefusal(int col, const AlarmEdit &edit) {
    const QString column = vfgOption->TextMatrix(1, col);
    const qint16 decimals = m_instrument.GasPoint(kSlot);
    const ValueRange range = AcceptedRange(m_instrument, kSlot, col);
    const QString low = FormatGasValue(range.low, decimals);
    const QString high = FormatGasValue(range.high, decimals);
    int id = range.low > range.high ? 30323 : 30320;
    QString text;
    switch (edit.refusal) {
    case AlarmRefusal::Blank:
        id = 30321;
        text = LoadMessage(id, {column});
        break;
    case AlarmRefusal::NotANumber:
    case AlarmRefusal::TooFine:
        id = edit.refusal == AlarmRefusal::NotANumber ? 30322 : 30324;
        text = LoadMessage(id, {column, edit.editText});
        break;
    default:
        text = LoadMessage(id, {column, low, high});
        break;
    }
    const int title = col == kAutoCalColumn ? 5381 : 5362;
    critical(id, text, title);
}

void SetPage::CheckOptionGrid() {
    FlexGrid &grid = *vfgOption;
    const QColor order = CheckAlarmOrder(m_instrument, kSlot) ? QColor() : PageColors::Red;
    grid.SetCellBackColor(kGasRow, kWarningColumn, order);
    grid.SetCellBackColor(kGasRow, kAlarmColumn, order);
    grid.SetCellBackColor(kGasRow, kAutoCalColumn,
                          CheckAutoCalRange(m_instrument, kSlot, m_instrument.AutoCalib(kSlot))
                              ? QColor()
                              : PageColors::Red);
}

void SetPage::CheckOptionRow() {
    FlexGrid &grid = *vfgOption;
    for (int col = kWarningColumn; col <= kTwaColumn; ++col) {
        const std::optional<double> number = ParseNumber(grid.TextMatrix(kGasRow, col));
        if (number && !CheckAlarmValue(m_instrument, kSlot, float(*number), col))
            grid.SetCellBackColor(kGasRow, col, PageColors::Red);
    }
}

} // namespace tq
