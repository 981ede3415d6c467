/*
 * Works out when a gas falls due for calibration from its latest calibration date and limit, and
 * turns that into a state, a cell highlight or a message. Every function takes `now` from its
 * caller, so results follow the given clock only.
 */
#include "core/instrument/calibration_due.h"

#include "core/gas_format.h"
#include "core/messages.h"

namespace tq {

namespace {

// Message numbers passed to LoadMessage; the second message takes the day count.
constexpr int kNowMessage = 5637;
constexpr int kRemainingMessage = 5638;

Date dueDate(const Date &calibDate, qint16 limit) {
    return calibDate.addDays(limit);
}

bool overdueOrFuture(const Date &calibDate, qint16 limit, const Date &now) {
    // A calibration date later than now counts with overdue for the color and the text, though
    // GetCalDueState does not test it.
    return dueDate(calibDate, limit) < now || calibDate > now;
}

} // namespace

bool IsUsableDate(const Date &date) {
    return date.year() >= 2000;
}

qint16 RemainingDays(const Date &calibDate, qint16 limit, const Date &now) {
    const qint64 seconds = dueDate(calibDate, limit).totalSeconds() - now.totalSeconds();
    // Example: due in 36 hours gives 1.5 days, rounded to 2. An overdue date gives a negative
    // count.
    return RoundToWhole<qint16>(static_cast<double>(seconds) / 86400.0);
}

CalDueState GetCalDueState(const Date &calibDate, qint16 limit, qint16 limitDays, const Date &now) {
    if (dueDate(calibDate, limit) < now)
        return CalDueState::Overdue;
    // This step is reached only when not overdue, so the count is at least 0. With limitDays 7, 6
    // days left gives DueSoon and 7 gives InTime.
    return RemainingDays(calibDate, limit, now) < limitDays ? CalDueState::DueSoon
                                                            : CalDueState::InTime;
}

CalDueColor GetCalDueColor(const Date &calibDate, qint16 limit, bool gasEnabled, qint16 limitDays,
                           const Date &now) {
    if (!IsUsableDate(calibDate) || !gasEnabled)
        return CalDueColor::None;
    if (overdueOrFuture(calibDate, limit, now))
        return CalDueColor::Red;
    return RemainingDays(calibDate, limit, now) < limitDays ? CalDueColor::Orange
                                                            : CalDueColor::None;
}

QString FormatValidDate(const Date &date) {
    return IsUsableDate(date) ? date.generalDate() : QString();
}

QString FormatCalDue(const Date &calibDate, qint16 limit, const Date &now) {
    if (!IsUsableDate(calibDate))
        return {};
    if (overdueOrFuture(calibDate, limit, now))
        return LoadMessage(kNowMessage);
    return LoadMessage(kRemainingMessage, {RemainingDays(calibDate, limit, now)});
}

} // namespace tq
