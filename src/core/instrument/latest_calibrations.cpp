/*
 * Reads and deletes rows of cLatestHist and turns the rows read into the cells, headings and
 * highlights of the three views of the last calibration list. ReadLatestCalibrations maps each row
 * into a LatestCalibration. BuildLatestCalList chooses headings by view and builds each row from
 * the four identity cells, followed by date cells (dateRow) or readings (recordRow). Highlights
 * come from GetCalDueColor. Each row keeps the index of its entry in the list read, so rows stay
 * tied to their entries even when a view skips some.
 */
#include "core/instrument/latest_calibrations.h"

#include "core/database.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/instrument/calibration_due.h"
#include "core/messages.h"

namespace tq {

namespace {

// A last download older than this many days is marked.
constexpr qint16 kDownloadAgeLimit = 91;
// Message numbers of '|'-separated heading lists; the six-column one takes the first entry's gas
// name as its parameter.
constexpr int kSixColumnHeadings = 5661;
constexpr int kRecordHeadings = 5662;
const QString kDashes = QStringLiteral("-----");

// Any color other than Red or Orange, None included, gives no mark.
ListMark markOf(CalDueColor color) {
    switch (color) {
    case CalDueColor::Red:
        return ListMark::Red;
    case CalDueColor::Orange:
        return ListMark::Orange;
    case CalDueColor::None:
        break;
    }
    return ListMark::None;
}

// The number is the 1-based place in the whole list; blank identifiers show as dashes.
QStringList identity(const LatestCalibration &e, int number) {
    return {QString::number(number), BlankToDashes(e.SerialNo, IdFieldKind::Serial),
            BlankToDashes(e.UserID, IdFieldKind::User),
            BlankToDashes(e.StationID, IdFieldKind::Station)};
}

// Six cells: the identity, the gas calibration date, and the download date. A disabled gas shows
// dashes with no mark on cell 4.
LatestCalRow dateRow(const LatestCalibration &e, int index, qint16 limitDays, const Date &now) {
    LatestCalRow row;
    row.entry = index;
    row.cells = identity(e, index + 1);
    row.cells << (e.Gas1Enable ? FormatValidDate(e.Gas1CalDate) : kDashes)
              << FormatValidDate(e.WriteDates);
    if (e.Gas1Enable)
        row.marks[4] =
            markOf(GetCalDueColor(e.Gas1CalDate, e.CalLimit, e.Gas1Enable, limitDays, now));
    // Reuses the calibration-due rule with a 91-day limit on the download date; any color at all
    // marks the download as stale.
    if (GetCalDueColor(e.WriteDates, kDownloadAgeLimit, true, limitDays, now) != CalDueColor::None)
        row.marks[5] = ListMark::StaleDownload;
    return row;
}

// Nine cells: the identity, gas name, before, after, auto-calibration and due text. A disabled gas
// gets four dashes and no mark.
LatestCalRow recordRow(const LatestCalibration &e, int index, qint16 limitDays, const Date &now) {
    LatestCalRow row;
    row.entry = index;
    row.cells = identity(e, index + 1);
    row.cells << e.Gas1Name;
    if (!e.Gas1Enable) {
        row.cells << kDashes << kDashes << kDashes << kDashes;
        return row;
    }
    row.cells << FormatGasValue(e.Gas1Before, e.Gas1Point)
              << FormatGasValue(e.Gas1After, e.Gas1Point)
              << FormatGasValue(e.Gas1AutoCal, e.Gas1Point)
              << FormatCalDue(e.Gas1CalDate, e.CalLimit, now);
    row.marks[8] = markOf(GetCalDueColor(e.Gas1CalDate, e.CalLimit, true, limitDays, now));
    return row;
}

} // namespace

// Newest download first, with SeqNo breaking ties between equal dates. Integers are narrowed to
// qint16 and reals to float.
QList<LatestCalibration> ReadLatestCalibrations(const QString &databasePath) {
    Database db(databasePath, Database::Access::ReadOnly);
    QList<LatestCalibration> out;
    for (const DbRow &r : db.query(
             QStringLiteral("SELECT * FROM cLatestHist ORDER BY WriteDates DESC, SeqNo DESC"))) {
        LatestCalibration e;
        e.SerialNo = r.text(QStringLiteral("SerialNo"));
        e.UserID = r.text(QStringLiteral("UserID"));
        e.StationID = r.text(QStringLiteral("StationID"));
        e.WriteDates = r.date(QStringLiteral("WriteDates"));
        e.CalLimit = static_cast<qint16>(r.integer(QStringLiteral("CalLimit")));
        e.Gas1Name = r.text(QStringLiteral("Gas1Name"));
        e.Gas1Point = static_cast<qint16>(r.integer(QStringLiteral("Gas1Point")));
        e.Gas1Enable = r.boolean(QStringLiteral("Gas1Enable"));
        e.Gas1CalDate = r.date(QStringLiteral("Gas1CalDate"));
        e.Gas1Before = static_cast<float>(r.real(QStringLiteral("Gas1Before")));
        e.Gas1After = static_cast<float>(r.real(QStringLiteral("Gas1After")));
        e.Gas1AutoCal = static_cast<float>(r.real(QStringLiteral("Gas1AutoCal")));
        out.append(e);
    }
    return out;
}

// Identifiers are matched as stored, not as shown with dashes.
void DeleteLatestCalibration(const QString &databasePath, const LatestCalibration &entry) {
    Database db(databasePath);
    db.execute(QStringLiteral(
                   "DELETE FROM cLatestHist WHERE SerialNo = ? AND UserID = ? AND StationID = ?"),
               {entry.SerialNo, entry.UserID, entry.StationID});
}

// On an empty list only the record view has headings, because the other views' headings need the
// first entry's gas name. Need Calibration skips entries that are not due but keeps whole-list
// indexes, so if only entries 0 and 2 are due, the rows are numbered 1 and 3.
LatestCalList BuildLatestCalList(const QList<LatestCalibration> &entries, LatestCalView view,
                                 qint16 limitDays, const Date &now) {
    LatestCalList list;
    if (view == LatestCalView::CalibrationRecord) {
        list.headings = LoadMessage(kRecordHeadings).split(QLatin1Char('|'));
        for (int i = 0; i < entries.size(); ++i)
            list.rows.append(recordRow(entries[i], i, limitDays, now));
        return list;
    }
    if (entries.isEmpty())
        return list;
    list.headings =
        LoadMessage(kSixColumnHeadings, {entries.first().Gas1Name}).split(QLatin1Char('|'));
    for (int i = 0; i < entries.size(); ++i) {
        const LatestCalibration &e = entries[i];
        if (view == LatestCalView::NeedCalibration &&
            GetCalDueColor(e.Gas1CalDate, e.CalLimit, e.Gas1Enable, limitDays, now) ==
                CalDueColor::None)
            continue;
        list.rows.append(dateRow(e, i, limitDays, now));
    }
    return list;
}

} // namespace tq
