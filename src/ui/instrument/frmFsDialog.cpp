/*
 * Edits a detector's station list, and a hidden table of detail settings, on a working copy of an
 * instrument object, then writes back only what changed. On the first show, Form_Activate copies
 * the instrument into m_work, clears its change flags and fills both grids from it. While a name
 * is edited, the key and change handlers hold it to kStationNameLength characters, and after each
 * edit markName colours the cell red or white. CheckStationList later reads only those colours. OK
 * stores the grids into m_work through setters, which raise the change flags, and
 * CopyChangedSettings then copies the flagged values to the caller's instrument. Export and import
 * go through the station file helpers, and a failure shows their error message.
 */
#include "ui/instrument/frmFsDialog.h"

#include "core/id_helpers.h"
#include "core/instrument/station_file.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "ui/common/caption_button.h"
#include "ui/instrument/page_colors.h"
#include "widgets/dialogs.h"
#include "widgets/display_font.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace tq {

namespace {

using Option = clsInstrument::Option;

// Message that titles every box this dialog shows.
constexpr int kTitle = 5001;
// Caption over the station grid, also passed as the argument of the invalid-list message.
constexpr int kStationListCaption = 8038;
// Column 0 of the station grid holds the 1-based station numbers and column 1 the names.
constexpr int kNameCol = 1;
// In twips, like every size in this file.
constexpr double kNumberColWidth = 400;

// A row of the detail-settings table. The member is an option, or the minimum flow
// level when none. Text rows have no entries; list rows take theirs from `list` or,
// where they follow the language, from the messages.
struct SettingRow {
    int caption;
    std::optional<Option> member;
    const char *list = nullptr;
    // Zero ids are skipped, so a row with two messages leaves the third at zero; a row with
    // neither `list` nor messages is a text row.
    std::array<int, 3> listMessages{};
};

// Entry positions are the codes, so a stored 0 shows Off and 1 shows On.
const char *const kOffOn = "Off|On";

// clang-format off
const std::array<SettingRow, 21> kSettingRows{{
    {8004, Option::AlarmMode, nullptr, {8005, 8006}},
    {8009, Option::LogOverWrite, kOffOn},
    {8007, Option::CalLimit},
    {8010, Option::DispCalLimit, kOffOn},
    {8011, Option::CalCheck, nullptr, {8012, 8013, 8014}},
    {8036, Option::HcMode, "Auto|LEL|vol"},
    {8022, Option::AlarmO2, "H-L|L-LL"},
    {8027, Option::autoBackLight, kOffOn},
    {8023, Option::LcdBackLight},
    {8037, Option::AlarmOnOff, kOffOn},
    {8028, Option::StelTwaOnOff, kOffOn},
    {8029, Option::BumpTime, "30|45|60|90"},
    {8030, Option::BumpThreshold, "10|20|30|40|50"},
    {8032, Option::BumpFailCalTime, "90|120"},
    {8031, Option::BumpFailAfter, kOffOn},
    {8033, Option::LcBhMode, kOffOn},
    {8034, Option::BhTime, "30|45|60"},
    {8035, Option::LcBuzzer, kOffOn},
    {8019, Option::AutoZero, kOffOn},
    {8020, Option::DemandZero, kOffOn},
    {8026, std::nullopt},
}};
// clang-format on

const SettingRow *settingRow(int row) {
    // Grid row 0 is the heading, so grid row n uses table entry n - 1; row 21 is the flow-level
    // row. Any other row gives null, which GetRowCode turns into no code.
    return row >= 1 && row <= int(kSettingRows.size()) ? &kSettingRows[std::size_t(row - 1)]
                                                       : nullptr;
}

// The entries of a list row; runs of "|" count as one. Empty for a text row.
QStringList entries(const SettingRow &r) {
    // A list row's code is the entry's position, not the number shown: BumpTime stored as 2 shows
    // "60" from "30|45|60|90".
    if (r.list)
        return QString::fromLatin1(r.list).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Message entries keep their order, so AlarmMode's two messages become codes 0 and 1.
    QStringList out;
    for (int id : r.listMessages)
        if (id != 0)
            out.append(LoadMessage(id));
    return out;
}

qint32 memberValue(const clsInstrument &i, const SettingRow &r) {
    return r.member ? i.option(*r.member) : i.FlowLevel();
}

// Options are stored as qint16, so the value is cast; the flow level takes the full qint32.
void setMember(clsInstrument &i, const SettingRow &r, qint32 value) {
    if (r.member)
        i.setOption(*r.member, qint16(value));
    else
        i.setFlowLevel(value);
}

// The options the dialog may send back; the recording interval and the rest are the Set
// page's or nobody's.
constexpr std::array kCopiedOptions{
    Option::HcMode,         Option::AlarmMode,       Option::DispCalLimit, Option::CalLimit,
    Option::CalCheck,       Option::LogOverWrite,    Option::LcdBackLight, Option::autoBackLight,
    Option::AlarmOnOff,     Option::StelTwaOnOff,    Option::BumpTime,     Option::BumpThreshold,
    Option::BumpFailAfter,  Option::BumpFailCalTime, Option::LcBhMode,     Option::BhTime,
    Option::LcBuzzer,       Option::AlarmO2,         Option::AutoZero,     Option::DemandZero,
    Option::UseUserPassword};

using Text = clsInstrument::TextOption;
constexpr std::array kCopiedTexts{Text::UserID,      Text::StationID, Text::SerialNo,
                                  Text::DummySerial, Text::SpecType,  Text::UserPassword2};

// What the blank count's label shows for a name starting with `blanks` blanks.
QString leftSpaceText(int blanks) {
    // Three leading blanks give "(Left space 3)".
    return QStringLiteral("(Left space %1)").arg(blanks);
}

QPushButton *button(QWidget *parent, const char *name) {
    auto *b = new CaptionButton(parent);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to the station grid's editor; no button takes it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Each value is read only when its own flag is raised in `from`, so a setting untouched in the
// dialog keeps whatever `to` holds now.
void CopyChangedSettings(clsInstrument &to, const clsInstrument &from) {
    for (Option o : kCopiedOptions)
        if (from.changeFlag(o))
            to.setOption(o, from.option(o));
    for (Text t : kCopiedTexts)
        if (from.changeFlag(t))
            to.setText(t, from.text(t));
    // Each station has its own flag, so only the changed names are written.
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
        if (from.Change_StationList(n))
            to.setStationList(n, from.StationList(n));
    if (from.Change_FlowLevel())
        to.setFlowLevel(from.FlowLevel());

    using Gas = clsInstrument::GasFlag;
    // Only gas slot 0 is copied; changes flagged for other slots stay in `from`.
    constexpr qint16 slot = 0;
    if (from.Change_GasPoint(slot))
        to.setGasPoint(slot, from.GasPoint(slot));
    if (from.Change_GasEnable(slot))
        to.setGasEnabled(slot, from.GasEnabled(slot));
    using Value = clsInstrument::GasValue;
    // Each gas flag guards the one level value it is paired with here.
    for (auto [flag, value] : {std::pair{Gas::Warn, Value::Warning},
                               {Gas::Alarm, Value::Alarm},
                               {Gas::Stel, Value::Stel},
                               {Gas::Twa, Value::Twa}})
        if (from.gasChangeFlag(flag, slot))
            to.setGasValue(value, slot, from.gasValue(value, slot));
    if (from.Change_Zero(slot))
        to.setZero(slot, from.Zero(slot));
    if (from.Change_OverScale(slot))
        to.setOverScale(slot, from.OverScale(slot));
}

frmFsDialog::frmFsDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFsDialog"));
    setWindowTitle(LoadMessage(8025));
    // Design size; layOutControls enlarges it when the display font needs more room.
    setFixedSize(TwipsToPixelsX(6285), TwipsToPixelsY(7110));

    m_label3 = new QLabel(LoadMessage(kStationListCaption), this);
    m_label3->setObjectName(QStringLiteral("Label3_1"));
    m_vfgStation = new FlexGrid(this);
    m_vfgStation->setObjectName(QStringLiteral("vfgStation"));
    m_cmdStationExport = button(this, "cmdStationExport");
    m_cmdStationExport->setText(LoadMessage(8039));
    m_cmdStationImport = button(this, "cmdStationImport");
    m_cmdStationImport->setText(LoadMessage(8040));
    m_cmdOK = button(this, "cmdOK");
    m_cmdOK->setText(LoadMessage(7010));
    m_cmdCancel = button(this, "cmdCancel");
    m_cmdCancel->setText(LoadMessage(7011));
    m_lblSpaceCount = new QLabel(this);
    m_lblSpaceCount->setObjectName(QStringLiteral("lblSpaceCount"));
    m_vfgDatas = new FlexGrid(this);
    m_vfgDatas->setObjectName(QStringLiteral("vfgDatas"));
    // Though hidden, the grid is placed so that ShowSettingRows can size its columns from its
    // width: 60% of 2295 gives 1377 twips.
    m_vfgDatas->setVisible(false);

    place(m_vfgDatas, 4080, 1440, 2295, 2955);
    // The display font into every control, as every window of the program takes it.
    ApplyDisplayFont(*this, Globals().DisplayFont);
    // Laid out after the font is applied, since every size depends on it.
    layOutControls();

    connect(m_cmdOK, &QPushButton::clicked, this, &frmFsDialog::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFsDialog::cmdCancel_Click);
    connect(m_cmdStationExport, &QPushButton::clicked, this, &frmFsDialog::cmdStationExport_Click);
    connect(m_cmdStationImport, &QPushButton::clicked, this, &frmFsDialog::cmdStationImport_Click);
    connect(m_vfgStation, &FlexGrid::KeyPressEdit, this, &frmFsDialog::vfgStation_KeyPressEdit);
    connect(m_vfgStation, &FlexGrid::ChangeEdit, this, &frmFsDialog::vfgStation_ChangeEdit);
    connect(m_vfgStation, &FlexGrid::AfterEdit, this, &frmFsDialog::vfgStation_AfterEdit);
    // The space-count label follows the current cell and is emptied when the grid loses focus.
    connect(m_vfgStation, &FlexGrid::GotFocus, this, &frmFsDialog::currentCellChanged);
    connect(m_vfgStation, &FlexGrid::RowColChange, this, &frmFsDialog::currentCellChanged);
    connect(m_vfgStation, &FlexGrid::LostFocus, m_lblSpaceCount, &QLabel::clear);
}

void frmFsDialog::layOutControls() {
    // A button as its design size, or wider for its longest word and higher for its
    // wrapped caption.
    const auto button = [](QPushButton *b, double left, double top, double width, double height) {
        width = std::max(width, double(PixelsToTwipsX(b->minimumSizeHint().width())));
        // Placed once to fix the width, so that heightForWidth below measures the wrapped caption
        // at that width.
        place(b, left, top, width);
        place(b, left, top, width,
              std::max(height, double(PixelsToTwipsY(b->heightForWidth(b->width())))));
    };
    const auto textHeight = [](const QWidget *control, double design) {
        return std::max(design, double(PixelsToTwipsY(control->sizeHint().height())));
    };
    place(m_label3, 1560, 480, 3015, textHeight(m_label3, 315));
    // The grid moves down by what the caption above it grew.
    place(m_vfgStation, 1560, 780 + H(m_label3) - 315, 3015, 5235);
    button(m_cmdStationExport, 4800, 4800, 1095, 555);
    button(m_cmdStationImport, 4800, std::max(5460.0, B(m_cmdStationExport) + 105), 1095, 555);
    // The OK row sits below the grid and the import button, and never above 6480.
    const double bottomRow = std::max({6480.0, B(m_vfgStation) + 465, B(m_cmdStationImport) + 120});
    button(m_cmdOK, 240, bottomRow, 1572, 492);
    button(m_cmdCancel, std::max(2040.0, R(m_cmdOK) + 228), bottomRow, 1572, 492);
    // As wide as the most blanks a station name can start with need.
    const int widest =
        m_lblSpaceCount->fontMetrics().horizontalAdvance(leftSpaceText(kStationNameLength)) +
        std::max(m_lblSpaceCount->indent(), 0) + 2;
    // The label sits right of Cancel with a 240 gap, never left of 4800.
    place(m_lblSpaceCount, std::max(4800.0, R(m_cmdCancel) + 240), bottomRow,
          PixelsToTwipsX(widest), textHeight(m_lblSpaceCount, 255));
    // The dialog grows to the right and bottom edges of these controls plus margins, but never
    // shrinks below its design size.
    double right = 6285;
    double bottom = 7110;
    for (const QWidget *control : std::initializer_list<const QWidget *>{
             m_cmdStationExport, m_cmdStationImport, m_lblSpaceCount, m_cmdCancel}) {
        right = std::max(right, R(control) + 120);
        bottom = std::max(bottom, B(control) + 138);
    }
    setFixedSize(TwipsToPixelsX(right), TwipsToPixelsY(bottom));
}

void frmFsDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs only on the first show, so a dialog hidden and shown again keeps its edits.
    if (!m_activated)
        Form_Activate();
}

void frmFsDialog::Form_Activate() {
    m_activated = true;
    // Without an instrument, m_work keeps the state it already has.
    if (m_instrument)
        m_work = *m_instrument;
    // The copy starts with nothing marked, so OK sends back only what changed here.
    m_work.ClearChangeFlags();
    m_work.setChange_FlowLevel(false);
    ShowSettingRows();
    ShowStationList();
}

// --- Settings table -------------------------------------------------------------------

void frmFsDialog::ShowSettingRows() {
    FlexGrid &g = *m_vfgDatas;
    // Column 0 holds the caption and column 1 the shown value; column 2 holds the row's entries
    // joined with "|" and is given zero width.
    g.Clear();
    g.SetCols(3);
    g.SetRows(int(kSettingRows.size()) + 1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int row = 1; row < g.Rows(); ++row) {
        const SettingRow &r = *settingRow(row);
        const qint32 value = memberValue(m_work, r);
        const QStringList list = entries(r);
        g.SetTextMatrix(row, 0, LoadMessage(r.caption));
        if (list.isEmpty()) {
            g.SetTextMatrix(row, 1, QString::number(value));
            continue;
        }
        g.SetTextMatrix(row, 2, list.join(QLatin1Char('|')));
        // A stored value outside the list, such as 5 for BumpFailCalTime, leaves the cell empty,
        // which GetRowCode reads as no code.
        g.SetTextMatrix(row, 1, value >= 0 && value < list.size() ? list[value] : QString());
    }
    // The flow-level value cell takes the fixed rows' colour.
    g.SetCellBackColor(g.Rows() - 1, 1, g.BackColorFixed());
    g.SetColWidth(0, int(W(&g) * 0.6));
    g.SetColWidth(2, 0);
}

std::optional<qint32> frmFsDialog::GetRowCode(int row) const {
    const SettingRow *r = settingRow(row);
    if (!r)
        return std::nullopt;
    // Both sides are trimmed and compared without case, so " on" still matches "On" as code 1; an
    // empty or non-numeric text-row cell gives none.
    const QString text = m_vfgDatas->TextMatrix(row, 1).trimmed();
    const QStringList list = entries(*r);
    if (list.isEmpty()) {
        bool ok = false;
        const qint32 value = text.toInt(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    for (int n = 0; n < list.size(); ++n)
        if (text.compare(list[n].trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

void frmFsDialog::StoreSettingRows() {
    // A cell that shows no entry (a stored value outside its list) keeps the stored value
    // unflagged: reading it as a list position would send the detector a value nobody chose.
    for (int row = 1; row < m_vfgDatas->Rows(); ++row) {
        const SettingRow &r = *settingRow(row);
        const std::optional<qint32> code = GetRowCode(row);
        // The setter runs only on a real difference, so the change flag is raised only for values
        // the grid altered.
        if (code && *code != memberValue(m_work, r))
            setMember(m_work, r, *code);
    }
    // Every name is compared with m_work, and only the differing ones go through the setter.
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n) {
        const QString name = m_vfgStation->TextMatrix(n, kNameCol);
        if (name != m_work.StationList(n))
            m_work.setStationList(n, name);
    }
}

// --- Commands ---------------------------------------------------------------------------

void frmFsDialog::improperStationList() {
    // The invalid-list box names the station list through its caption.
    ShowMessage({8056, LoadMessage(8056, {LoadMessage(kStationListCaption)}), LoadMessage(kTitle),
                 BoxIcon::Critical, BoxButtons::Ok});
}

void frmFsDialog::stationFileFailed(const StationFileError &error) {
    ShowMessage(
        {error.messageId, error.text(), LoadMessage(kTitle), BoxIcon::Critical, BoxButtons::Ok});
}

void frmFsDialog::cmdOK_Click() {
    // While any name is marked red the dialog stays open and nothing is stored or copied.
    if (!CheckStationList()) {
        improperStationList();
        return;
    }
    // Store must come before the copy, so the grid's values and their flags reach m_work before
    // CopyChangedSettings reads them.
    StoreSettingRows();
    if (m_instrument)
        CopyChangedSettings(*m_instrument, m_work);
    accept();
}

void frmFsDialog::cmdCancel_Click() {
    reject();
}

void frmFsDialog::cmdStationExport_Click() {
    if (!CheckStationList()) {
        improperStationList();
        return;
    }
    const QString path =
        CurrentDialogs().SaveFileName({LoadMessage(8039), QStringLiteral("Station.csv"),
                                       QStringLiteral("Comma separated (*.csv);;All files (*)")});
    if (path.isEmpty())
        return;
    // A folder is no file to replace: writing to it fails and says so.
    const QFileInfo target(path);
    // An existing file is replaced only after confirmation; declining writes nothing.
    if (target.exists() && !target.isDir() && !OverwriteConfirmed())
        return;
    QStringList names;
    // Every row goes to the file, empty names included.
    for (int row = 0; row < m_vfgStation->Rows(); ++row)
        names.append(m_vfgStation->TextMatrix(row, kNameCol));
    const StationFileError error = WriteStationFile(path, names);
    // A message id of 0 means the write succeeded.
    if (error.messageId != 0) {
        stationFileFailed(error);
        return;
    }
    ShowMessage(
        {0, QStringLiteral("Export Complete"), LoadMessage(kTitle), BoxIcon::None, BoxButtons::Ok});
}

void frmFsDialog::cmdStationImport_Click() {
    const QString path = CurrentDialogs().OpenFileName(
        {LoadMessage(8040), QString(), QStringLiteral("Comma separated (*.csv);;All files (*)")});
    if (path.isEmpty())
        return;
    // The file is checked whole before any name is used, so a bad file changes nothing.
    const StationFileImport read = ReadStationFile(path);
    if (read.error.messageId != 0) {
        stationFileFailed(read.error);
        return;
    }
    // Names fill rows from 0 on, and rows past the file's names keep theirs. The flags are raised
    // here because the names reach m_work only on OK.
    for (qint16 n = 0; n < qint16(read.names.size()); ++n) {
        m_vfgStation->SetTextMatrix(n, kNameCol, read.names[n]);
        m_work.setChange_StationList(n, true);
    }
    // Every row is marked again, so imported invalid names turn red and block OK and export.
    for (int row = 0; row < m_vfgStation->Rows(); ++row)
        markName(row);
    m_vfgStation->AutoSize(kNameCol);
    // AutoSize fits the widest name, and the column is then narrowed by 100 twips.
    m_vfgStation->SetColWidth(kNameCol, m_vfgStation->ColWidth(kNameCol) - 100);
}

// --- Station list -----------------------------------------------------------------------

void frmFsDialog::ShowStationList() {
    FlexGrid &g = *m_vfgStation;
    // Redraw stays off until every row is filled.
    g.SetRedraw(false);
    g.Clear();
    g.SetFixedRows(0);
    g.SetCols(2);
    g.SetFixedCols(1);
    g.SetRows(clsInstrument::kStationCount);
    g.SetColAlignment(kNameCol, FlexAlign::LeftCenter);
    g.SetEditable(true);
    g.SetColWidth(0, int(kNumberColWidth));
    // The name column fills the grid beside the numbers and the scroll bar.
    g.SetColWidth(kNameCol, int(W(&g) - kNumberColWidth -
                                PixelsToTwipsX(g.verticalScrollBar()->sizeHint().width()) -
                                PixelsToTwipsX(2 * g.frameWidth())));
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n) {
        g.SetTextMatrix(n, 0, QString::number(n + 1));
        g.SetTextMatrix(n, kNameCol, m_work.StationList(n));
    }
    g.SetRedraw(true);
}

bool frmFsDialog::CheckStationList() const {
    // The red colour is the only record of an invalid name; no text is checked here.
    for (int row = 0; row < m_vfgStation->Rows(); ++row)
        if (m_vfgStation->CellBackColor(row, kNameCol) == PageColors::Red)
            return false;
    return true;
}

void frmFsDialog::markName(int row) {
    const bool valid = IsValidStationName(m_vfgStation->TextMatrix(row, kNameCol));
    m_vfgStation->SetCellBackColor(row, kNameCol, valid ? PageColors::White : PageColors::Red);
}

void frmFsDialog::showLeftSpace(const QString &text) {
    int blanks = 0;
    // Only leading spaces are counted: "  AB" gives 2.
    while (blanks < text.size() && text[blanks] == QLatin1Char(' '))
        ++blanks;
    m_lblSpaceCount->setText(leftSpaceText(blanks));
}

void frmFsDialog::vfgStation_KeyPressEdit(int, int, int &key) {
    constexpr int backspace = 8;
    // A typed character replaces the selected ones, so the limit counts what stays.
    const int kept = int(m_vfgStation->EditText().size()) - m_vfgStation->EditSelLength();
    // Setting the key to 0 swallows it; backspace passes even at the limit so a full name can
    // shrink.
    if (!IsStationKeyChar(key) || (key != backspace && kept >= kStationNameLength)) {
        key = 0;
        QApplication::beep();
    }
}

void frmFsDialog::vfgStation_ChangeEdit() {
    // A pasted name is held to the length a typed one can reach.
    const QString text = m_vfgStation->EditText();
    if (text.size() > kStationNameLength) {
        QApplication::beep();
        m_vfgStation->SetEditText(text.left(kStationNameLength));
        // SetEditText raises ChangeEdit again with the shortened text, and that call updates the
        // label.
        return; // the shortened text comes back here
    }
    // The blank count applies only to the name column; other cells empty the label.
    if (m_vfgStation->Col() == kNameCol)
        showLeftSpace(text);
    else
        m_lblSpaceCount->clear();
}

void frmFsDialog::vfgStation_AfterEdit(int row, int) {
    // Validity is judged once editing ends, so a half-typed name is never marked.
    markName(row);
}

void frmFsDialog::currentCellChanged() {
    if (m_vfgStation->Col() == kNameCol)
        showLeftSpace(m_vfgStation->Text());
    else
        m_lblSpaceCount->clear();
}

} // namespace tq
