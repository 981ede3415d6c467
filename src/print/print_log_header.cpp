// The summary block of a trend or snapshot at the top of the first page.
#include "core/errors.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/messages.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_header.h"
#include "print/frmPrint.h"
#include "print/print_items.h"
#include "print/print_surface.h"

namespace tq {

namespace {

// Printed in both minimum rows of an interval log in place of a value.
const QString kNoMinimum = QStringLiteral("*****");

// A level of gas slot 0 as printed: "-----" for a disabled gas, else the value with its
// decimals (or the word of a reading code), "OVER" outside 0 to the full scale, and the
// unit after a number.
QString levelText(const HeadedLog &log, GasInfoItem item) {
    // A disabled gas stops here, before its value, range or unit is read.
    if (!GasItem(log, GasInfoItem::Enable).toBool())
        return kNoValue;
    // The value is formatted with the gas's Point as decimals, and the range check gets that text
    // and the full scale.
    QString text = CheckOverRange(FormatGasValue(GasItem(log, item).toFloat(),
                                                 qint16(GasItem(log, GasInfoItem::Point).toInt())),
                                  GasItem(log, GasInfoItem::Full).toFloat());
    // The check runs on the text after the range check, so "OVER" or a reading code's word gets no
    // unit.
    if (ParseNumber(text))
        text += QLatin1Char(' ') + GasItem(log, GasInfoItem::Unit).toString();
    return text;
}

} // namespace

void frmPrint::PrintLogHeader(PrintSurface &target) {
    const std::optional<LogType> kind = m_request.logType();
    // With no log type, both flags are false and the alarm log is used.
    const bool interval = kind && IsIntervalKind(*kind);
    const bool snapshot = kind == LogType::Snapshot;
    const HeadedLog &log =
        interval   ? static_cast<const HeadedLog &>(RequiredLog(m_request.IntervalData))
        : snapshot ? static_cast<const HeadedLog &>(RequiredLog(m_request.SnapData))
                   : static_cast<const HeadedLog &>(RequiredLog(m_request.AlarmData));
    // Five column boundaries as fractions of the page width: the label, then the value columns.
    SetColumns(target, {0.02, 0.25, 0.40, 0.55, 1.0});
    SetAlign(0);
    target.SetForeColor(0);
    // The block starts a twentieth of the way down; a 16000-twip page starts it at 800.
    target.CurrentY = target.ScaleHeight() / 20;
    PrintRow(target, {LoadMessage(5604), LoadMessage(5605)});
    Rule(target);
    PrintEmptyRow(target);

    const auto row = [&](int label, const QString &value) {
        PrintRow(target, {LoadMessage(label), value});
    };
    row(5606, HeadText(log, LogHeaderItem::Names));
    // An interval log prints its sampling period from the first to the last date. Other logs print
    // one stored date, under label 5607 for a snapshot or an alarm log sampled as an interval,
    // else under 5616.
    if (interval) {
        row(5607, SamplingPeriodText(HeadDate(log, LogHeaderItem::Dates),
                                     HeadDate(log, LogHeaderItem::Last)));
    } else {
        const bool sampling = !snapshot && log.header().SampledAsInterval();
        // A log stored without a date prints nothing there.
        row(snapshot || sampling ? 5607 : 5616,
            StoredDateText(KnownDate(HeadDate(log, LogHeaderItem::Dates))));
    }
    row(5608, HeadText(log, LogHeaderItem::SerialNo));
    row(5609, HeadText(log, LogHeaderItem::StationID));
    row(5610, HeadText(log, LogHeaderItem::UserID));
    // The count row: an interval trend adds its data and event counts in 64 bits, a bar-hole trend
    // prints two placeholders, a snapshot prints none, and any other log prints the alarm log's
    // data count.
    if (kind == LogType::IntervalTrend) {
        const clsInterval &trend = *m_request.IntervalData;
        row(5611, QString::number(qint64(trend.DataCount()) + trend.EventCount()));
    } else if (kind == LogType::BarHoleTrend) {
        PrintRow(target, {kNoValue, kNoValue});
    } else if (!snapshot) {
        row(5611, QString::number(m_request.AlarmData->DataCount()));
    }
    if (!snapshot)
        row(5612, HeadText(log, LogHeaderItem::Interval));
    Rule(target);
    // A snapshot ends after its identification block; it has no gas rows.
    if (snapshot) {
        Rule(target, 4);
        return;
    }

    // The values take alignment 1, and the label column is set back to 0.
    SetAlign(1);
    ColumnAlign[0] = 0;
    PrintEmptyRow(target);
    // Only gas slot 0 is summarized.
    row(5750, GetGasTitle(log, 0));
    if (interval) {
        row(5613, levelText(log, GasInfoItem::Avr));
        row(5614, levelText(log, GasInfoItem::Max));
        // The time of the maximum is formatted only for an enabled gas; a disabled one prints the
        // same placeholder as its levels.
        row(5663, GasItem(log, GasInfoItem::Enable).toBool()
                      ? FormatEventTime(GasItem(log, GasInfoItem::Max).toFloat(),
                                        GasItem(log, GasInfoItem::MaxDate).value<Date>())
                      : kNoValue);
        row(5615, kNoMinimum);
        row(5664, kNoMinimum);
    }
    // The four limits are printed for interval and alarm logs alike.
    row(5642, levelText(log, GasInfoItem::Warning));
    row(5643, levelText(log, GasInfoItem::Alarm));
    row(5644, levelText(log, GasInfoItem::Stel));
    row(5645, levelText(log, GasInfoItem::Twa));
    Rule(target, 4);
}

} // namespace tq
