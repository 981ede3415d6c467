/*
 * Looks up a message by number in an English and Japanese catalog, which is read once from a Qt
 * resource, with the language fixed once by the system locale. It then expands the text's tilde
 * codes with the caller's parameters. LoadMessage finds the text and hands it to
 * ExpandMessageText; JapaneseActive depends on the catalog entry for message 101.
 */
#include "core/messages.h"

#include "core/errors.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void initMessageResource() {
    Q_INIT_RESOURCE(messages);
}

namespace tq {

namespace {

struct MessageTexts {
    QString english;
    QString japanese;
};

// The catalog: "id<TAB>English<TAB>Japanese" lines, "#" lines are remarks.
QHash<int, MessageTexts> loadCatalog() {
    // The resource has to be registered before the ":/" path can be opened; without that, the open
    // fails.
    initMessageResource();
    QHash<int, MessageTexts> table;
    QFile file(QStringLiteral(":/tq6200/messages.tsv"));
    // If the resource cannot be opened, the catalog is empty and every LoadMessage throws
    // MissingResource.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        bool ok = false;
        // A line whose first cell is not an integer, or that has fewer than three cells, is
        // skipped. Cells after the third are ignored. A later line with the same id replaces an
        // earlier one.
        const int id = cells.value(0).toInt(&ok);
        if (ok && cells.size() >= 3)
            table.insert(id, {cells.at(1), cells.at(2)});
    }
    return table;
}

const QHash<int, MessageTexts> &catalog() {
    static const QHash<int, MessageTexts> table = loadCatalog();
    return table;
}

// The language is fixed for the run, chosen by the system locale.
bool japaneseLocale() {
    static const bool japanese = QLocale::system().language() == QLocale::Japanese;
    return japanese;
}

} // namespace

// The locale's grouping is removed, so 1234.5 comes out as "1234.5" rather than "1,234.5". The
// decimal separator stays the locale's.
MessageParam::MessageParam(double value) : m_text(QLocale::system().toString(value, 'g', 15)) {
    m_text.remove(QLocale::system().groupSeparator());
}

MessageParam::MessageParam(float value) : m_text(QLocale::system().toString(value, 'g', 7)) {
    m_text.remove(QLocale::system().groupSeparator());
}

QString LoadMessage(int id, std::initializer_list<MessageParam> params) {
    const auto found = catalog().constFind(id);
    const QString *text = nullptr;
    if (found != catalog().constEnd())
        text = japaneseLocale() ? &found->japanese : &found->english;
    // Throws both for an unknown id and for one whose text in the chosen language is empty.
    if (!text || text->isEmpty())
        throw TqError(ErrorKind::MissingResource,
                      QStringLiteral("Message %1 is not in the message table.").arg(id));

    return ExpandMessageText(*text, params);
}

// Expands the tilde codes: ~c or ~C becomes CR LF, ~t or ~T becomes a tab, and ~1 to ~9 become
// that parameter. ~0, a number beyond the parameters given, or any other character drops the tilde
// together with that character. For example, "Gas ~1~cok" with "CH4" gives "Gas CH4\r\nok".
QString ExpandMessageText(const QString &text, std::initializer_list<MessageParam> params) {
    QString result;
    result.reserve(text.size() + 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('~')) {
            result += c;
            continue;
        }
        if (++i >= text.size())
            break; // a tilde that ends the text is dropped
        const QChar mark = text.at(i);
        if (mark == QLatin1Char('c') || mark == QLatin1Char('C')) {
            result += QLatin1String("\r\n");
        } else if (mark == QLatin1Char('t') || mark == QLatin1Char('T')) {
            result += QLatin1Char('\t');
        } else if (mark.isDigit() && mark.unicode() < 128) {
            const int n = mark.unicode() - '0';
            if (n >= 1 && static_cast<size_t>(n) <= params.size())
                result += std::data(params)[n - 1].text();
        }
    }
    return result;
}

bool JapaneseActive() {
    // True when message 101 in the locale's language reads exactly "JP"; throws if that message is
    // missing.
    return LoadMessage(101) == QLatin1String("JP");
}

} // namespace tq
