/*
 * Text rules for the identifier, station and event fields: a dash filler for blank identifiers,
 * filters for the keys that the ID and station boxes accept, and the merge of an edit in the ID
 * box with its length limit. Also holds checks and splits of key texts, the event time text built
 * from the system locale's separators, and Windows-style locale values and language ids.
 */
#include "core/id_helpers.h"

#include "core/errors.h"
#include "core/gas_format.h"

#include <QLocale>

#include <algorithm>

namespace tq {

namespace {

bool isAsciiLetterOrDigit(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= '0' && code <= '9');
}

constexpr int kBackspace = 8;

// The first separator character of a Qt date or time pattern, or the fallback.
QChar separatorOf(const QString &pattern, QChar fallback) {
    // Skips pattern letters, blanks and quotes, so "dd.MM.yyyy" gives '.' and a pattern without a
    // separator gives the fallback.
    for (const QChar c : pattern) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return fallback;
}

} // namespace

// Text with content is returned trimmed; a blank user or station id becomes 16 dashes, a blank
// serial 20, and any other kind "*".
QString BlankToDashes(const QString &text, IdFieldKind kind) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    switch (kind) {
    case IdFieldKind::User:
    case IdFieldKind::Station:
        return QString(16, QLatin1Char('-'));
    case IdFieldKind::Serial:
    case IdFieldKind::DummySerial:
        return QString(20, QLatin1Char('-'));
    default:
        return QStringLiteral("*");
    }
}

bool IsIdKeyChar(int keyCode) {
    return isAsciiLetterOrDigit(keyCode) || keyCode == ' ' || keyCode == '*' || keyCode == '-' ||
           keyCode == kBackspace;
}

// Finds the typed part as what lies between the prefix and suffix shared with `before`. For "AB"
// edited to "AxB" with the cursor at 2 and a limit of 3, the common parts are "A" and "B", and "x"
// is uppercased into "AXB" with the cursor at 2.
TypedId TypedIdText(const QString &before, const QString &after, int cursor, int limit) {
    // What follows the cursor, and what precedes the typed part, came from `before`.
    const qsizetype end = std::clamp<qsizetype>(cursor, 0, after.size());
    qsizetype kept = 0;
    // The suffix may not reach into the text before the cursor, or typing a letter equal to the
    // one after it would be mistaken for no edit.
    while (kept < after.size() - end && kept < before.size() &&
           after[after.size() - 1 - kept] == before[before.size() - 1 - kept])
        ++kept;
    qsizetype start = 0;
    while (start < end && start < before.size() - kept && after[start] == before[start])
        ++start;
    const qsizetype typedEnd = after.size() - kept;
    const qsizetype room = limit - (start + kept);
    TypedId out{.text = after.left(start)};
    for (qsizetype n = start; n < typedEnd; ++n) {
        const QChar c = after[n];
        // Refused characters are dropped one by one and counted against `room`, so the text never
        // grows past the limit.
        if (!IsIdKeyChar(c.unicode()) || out.text.size() - start >= room) {
            out.refused = true;
            continue;
        }
        out.text.append(c.toUpper());
    }
    // By the time the box reports the edit, a selection typed over is already gone: a key
    // refused whole must bring it back, or it would empty the box.
    if (out.refused && out.text.size() == start)
        return {.text = before,
                .cursor = int(start),
                .selectionLength = int(before.size() - kept - start),
                .refused = true};
    out.cursor = int(out.text.size());
    out.text.append(after.right(kept));
    return out;
}

bool IsStationKeyChar(int keyCode) {
    return isAsciiLetterOrDigit(keyCode) || keyCode == ' ' || keyCode == '-' || keyCode == '_' ||
           keyCode == '/' || keyCode == kBackspace;
}

// Empty text counts as valid; unlike the ID keys, '*' is refused here.
bool IsValidIdText(const QString &text) {
    for (const QChar c : text) {
        const int code = c.unicode();
        if (!isAsciiLetterOrDigit(code) && code != ' ' && code != '-' && code != '_' && code != '/')
            return false;
    }
    return true;
}

bool IsAllDigits(const QString &text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Reads the text up to its first blank; "12 AB" gives 12, while a text with no blank, or one that
// starts with no number, throws TypeMismatch.
qint64 LeadingNumber(const QString &text) {
    if (text.isEmpty())
        return 0;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const std::optional<double> number =
        blank < 0 ? std::nullopt : ParseNumber(text.left(blank + 1));
    if (!number)
        throw TqError(ErrorKind::TypeMismatch,
                      QStringLiteral("Key \"%1\" does not start with a number").arg(text));
    return RoundToWhole<qint64>(*number);
}

QString DropLastTwo(const QString &text) {
    // "ABC" gives "A", and any text shorter than three characters gives an empty text.
    return text.size() < 3 ? QString() : text.chopped(2);
}

QString AfterLastBlank(const QString &text) {
    // Repeatedly keeps what follows the first blank, trimmed, so "A B  C" gives "C" and a trailing
    // blank gives an empty text.
    QString rest = text;
    for (qsizetype blank = rest.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = rest.indexOf(QLatin1Char(' ')))
        rest = rest.mid(blank + 1).trimmed();
    return rest;
}

QString FormatEventTime(float value, const Date &time) {
    if (value == CodeValue(ReadingCode::RawFeFe))
        return QStringLiteral("-----");
    if (time.days() == Date::emptyLogDate().days())
        return QStringLiteral("*****");
    const QLocale locale = QLocale::system();
    // Each separator is quoted so that the pattern takes it as text and not as a pattern letter.
    const QString date = QStringLiteral("'%1'").arg(
        separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/')));
    const QString clock = QStringLiteral("'%1'").arg(
        separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':')));
    return time.format(QStringLiteral("MM%1dd hh%2mm%2ss").arg(date, clock));
}

QString GetUserLocaleInfo(qint32 type) {
    switch (type) {
    case LocaleCalendarType:
        // Linux locales all use the Gregorian calendar, Windows' calendar type 1.
        return QStringLiteral("1");
    case LocaleShortDate:
        // Qt's date pattern letters (d, M, y and quoted text) read as Windows' do.
        return QLocale::system().dateFormat(QLocale::ShortFormat);
    default:
        return QString();
    }
}

quint16 MakeLangID(quint8 primary, quint8 sub) {
    // The sublanguage sits 10 bits above the primary language, as in Windows' MAKELANGID: primary
    // 0x11 with sub 1 gives 0x0411.
    return static_cast<quint16>((sub << 10) | primary);
}

quint32 MakeLCID(quint16 languageId) {
    constexpr quint32 kSortDefault = 0;
    // The sort id is 0, so the result equals the language id.
    return (kSortDefault << 16) | languageId;
}

} // namespace tq
