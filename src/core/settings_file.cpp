/*
 * Loads and saves the program's settings as a tab-separated text file in the application folder,
 * and turns texts stored there into and back from a letter-pair form. LoadSettings decodes the
 * file, splits it into lines and tokenizes each one with a clsToken set up for tabs, single-quoted
 * texts and ";" comments. It then looks up the first token among the key rules, and each rule
 * reads its values into a copy of the global ProgramState, which replaces the global only when the
 * whole line read without a TqError. SaveSettings builds the full text from the globals with
 * SettingsWriter and writes it through WriteFileAtomically. The writer uses the same key names,
 * quoting and true/false words that the reader's rules accept, and the reader skips any key it has
 * no rule for.
 */
#include "core/settings_file.h"

#include "core/clsToken.h"
#include "core/errors.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/safe_file.h"
#include "core/storage_fault.h"
#include "core/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace tq {

namespace {

// The code stored in place of -1 in STEL and TWA values by noValueForMinusOne.
constexpr int kNoValueCode = CodeValue(ReadingCode::NoValue);

// ---- Reading ---------------------------------------------------------------------------

// The values of one key line: value n is token n (the key is token 0). A value that the
// line does not carry is absent, and the field it would set keeps its value.
class LineValues {
public:
    // Token 0 is kept in the list so that value numbers match token numbers.
    explicit LineValues(QStringList values) : m_values(std::move(values)) {}

    // Index 0 is the key, so it is never returned as a value. For the tokens {"Retry", "5"},
    // text(1) is "5" and text(2) is absent.
    std::optional<QString> text(int n) const {
        if (n < 1 || n >= m_values.size())
            return std::nullopt;
        return m_values.at(n);
    }

    // A number in the user's locale (or the C form), blanks around it allowed.
    std::optional<double> number(int n) const {
        const auto t = text(n);
        if (!t)
            return std::nullopt;
        return parseNumber(*t);
    }

    // The value, or `fallback` when it is not a number; absent when the line lacks it.
    std::optional<double> numberOr(int n, double fallback) const {
        // A value that is present but not a number still sets the field, to the fallback:
        // "Delay\tabc" sets CommDelay to 100, while a line without a second value leaves it alone.
        if (!text(n))
            return std::nullopt;
        return number(n).value_or(fallback);
    }

    // Any present value other than trueWord, compared case-insensitively, reads as false, so "yes"
    // or "1" give false. "Serial Log File" passes "ON" instead of "TRUE".
    std::optional<bool> truth(int n, const char *trueWord = "TRUE") const {
        const auto t = text(n);
        if (!t)
            return std::nullopt;
        return t->toUpper() == QLatin1String(trueWord);
    }

    // A text that the system locale refuses is tried again in the C form, so a number written with
    // "." as its decimal point is still accepted under a locale that would reject it.
    static std::optional<double> parseNumber(const QString &raw) {
        const QString t = raw.trimmed();
        bool ok = false;
        double v = QLocale::system().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }

private:
    QStringList m_values;
};

// Whole numbers are rounded half to even (50.5 gives 50, 51.5 gives 52); a number outside
// the type's range makes the line unusable.
template <typename Int> Int toInteger(double value) {
    // nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
    // even. The negated test also throws for NaN, because NaN fails both comparisons. For qint16,
    // 32767.4 gives 32767, while 32767.6 rounds to 32768 and throws Overflow.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("The number %1 is out of range.").arg(value));
    return static_cast<Int>(rounded);
}

// Values within float range are narrowed, possibly losing precision. A value whose magnitude is
// beyond the largest float, infinity included, throws Overflow.
float toSingle(double value) {
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("The number %1 is out of range.").arg(value));
    return static_cast<float>(value);
}

// Only an exact -1 is mapped; -1.5 or -0.9 are kept as they are.
float noValueForMinusOne(float value) {
    return value == -1.0f ? float(kNoValueCode) : value;
}

// Small setters over optional values: an absent value leaves the field alone.
template <typename T, typename F> void with(const std::optional<T> &v, F &&apply) {
    if (v)
        apply(*v);
}

void readInt16(const LineValues &l, int n, double fallback, qint16 &target) {
    with(l.numberOr(n, fallback), [&](double v) { target = toInteger<qint16>(v); });
}

void readSingle(const LineValues &l, int n, double fallback, float &target) {
    with(l.numberOr(n, fallback), [&](double v) { target = toSingle(v); });
}

void readTruth(const LineValues &l, int n, bool &target) {
    with(l.truth(n), [&](bool v) { target = v; });
}

void readText(const LineValues &l, int n, QString &target) {
    with(l.text(n), [&](const QString &v) { target = v; });
}

// An instrument setting read as a whole number and handed to its setter.
void readSetting(const LineValues &l, int n, double fallback,
                 const std::function<void(qint16)> &setter) {
    with(l.numberOr(n, fallback), [&](double v) { setter(toInteger<qint16>(v)); });
}

// The fallback is 0, so a gas value that is present but not a number sets the setting to 0.
void readGasSetting(const LineValues &l, int n, const std::function<void(float)> &setter) {
    with(l.numberOr(n, 0), [&](double v) { setter(toSingle(v)); });
}

// Value 1 is the 1-based gas number. When it is not a number the line is left alone, and a number
// outside 1..kGasSlots throws SubscriptOutOfRange, which makes LoadSettings drop the line. "Gas
// Inst\t2\t..." fills slot 1. The lock, factory auto-calibration and graph color go to
// ProgramState's arrays; the rest goes through DefaultSettings' setters.
void readGasInst(const LineValues &l, ProgramState &g) {
    const auto number = l.number(1);
    if (!number)
        return; // not a gas line
    // A number too large for qint16, such as 40000, throws Overflow here before the range check.
    const int slot = toInteger<qint16>(*number) - 1;
    if (slot < 0 || slot >= kGasSlots)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas %1 does not exist.").arg(slot + 1));
    clsInstrument &d = g.DefaultSettings;
    with(l.text(2), [&](const QString &v) { d.setGasName(slot, v); });
    with(l.truth(3), [&](bool v) { d.setGasEnabled(slot, v); });
    readTruth(l, 4, g.GasLocked[slot]);
    readSetting(l, 5, 0, [&](qint16 v) { d.setGasPoint(slot, v); });
    with(l.text(6), [&](const QString &v) { d.setGasUnit(slot, v); });
    readGasSetting(l, 7, [&](float v) { d.setWarning(slot, v); });
    readGasSetting(l, 8, [&](float v) { d.setAlarm(slot, v); });
    // A STEL or TWA written as -1 is stored as the no-value code.
    readGasSetting(l, 9, [&](float v) { d.setStel(slot, noValueForMinusOne(v)); });
    readGasSetting(l, 10, [&](float v) { d.setTwa(slot, noValueForMinusOne(v)); });
    readGasSetting(l, 11, [&](float v) { d.setGasDesit(slot, v); });
    readGasSetting(l, 12, [&](float v) { d.setGasFullScale(slot, v); });
    readGasSetting(l, 13, [&](float v) { d.setAutoCalib(slot, v); });
    readSingle(l, 14, 0, g.FactAutoCal[slot]);
    with(l.numberOr(15, 0), [&](double v) { g.GraphColors[slot] = toInteger<qint32>(v); });
}

// Values 1 and 2 are the 1-based gas number and entry number. A line lacking either is ignored,
// and one out of range throws SubscriptOutOfRange, so "ChgGas\t1\t9" fails when there are eight
// entries.
void readChgGas(const LineValues &l, ProgramState &g) {
    const auto slotNumber = l.number(1);
    const auto entryNumber = l.number(2);
    if (!slotNumber || !entryNumber)
        return; // not a gas-table line
    const int slot = toInteger<qint16>(*slotNumber) - 1;
    const int entry = toInteger<qint16>(*entryNumber) - 1;
    if (slot < 0 || slot >= kGasSlots || entry < 0 || entry >= kSelectableGasEntries)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas table entry %1 of gas %2 does not exist.")
                          .arg(entry + 1)
                          .arg(slot + 1));
    SelectableGas &gas = g.ChgGasTable[slot][entry];
    readText(l, 3, gas.Name);
    readTruth(l, 4, gas.Enabled);
    readTruth(l, 5, gas.Locked);
    readInt16(l, 6, 0, gas.Points);
    readText(l, 7, gas.Unit);
    readSingle(l, 8, 0, gas.Warning);
    readSingle(l, 9, 0, gas.Alarm);
    readSingle(l, 10, 0, gas.STEL);
    readSingle(l, 11, 0, gas.TWA);
    readSingle(l, 12, 0, gas.Digit);
    readSingle(l, 13, 0, gas.FullScale);
    readSingle(l, 14, 0, gas.AutoCal);
    // This runs after the reads, so a -1 already held in the entry is converted even when the line
    // omits STEL or TWA.
    gas.STEL = noValueForMinusOne(gas.STEL);
    gas.TWA = noValueForMinusOne(gas.TWA);
}

using KeyReader = std::function<void(const LineValues &, ProgramState &)>;

// Pairs a key name with the reader that applies that line's values to a ProgramState.
struct KeyRule {
    const char *key;
    KeyReader read;
};

// The table is built once, on the first call. findRule returns the first match, so each key
// appears once here.
const std::vector<KeyRule> &readRules() {
    static const std::vector<KeyRule> rules = {
        {"Execute Count",
         [](const LineValues &l, ProgramState &g) {
             // The writer stores the count plus one, so every save counts one more run.
             with(l.numberOr(1, 0), [&](double v) { g.ExecuteCount = toInteger<qint32>(v); });
         }},
        {"Serial Log File",
         [](const LineValues &l, ProgramState &g) {
             with(l.truth(1, "ON"), [&](bool v) { g.SerialLogOn = v; });
         }},
        {"Factory Record Suffix",
         [](const LineValues &l, ProgramState &g) { readText(l, 1, g.FactoryRecordSuffix); }},
        {"Timeout",
         [](const LineValues &l, ProgramState &g) {
             // A time-out too long for the link's tick counter is clamped, not refused.
             with(l.numberOr(1, 3), [&](double v) {
                 // The value is clamped before rounding, so -5 becomes 0 and a value above
                 // kMaxCommTimeout becomes that maximum instead of throwing Overflow. A value that
                 // is not a number gives 3.
                 g.CommTimeout = toInteger<qint16>(std::clamp(v, 0.0, double(kMaxCommTimeout)));
             });
         }},
        {"Delay", [](const LineValues &l, ProgramState &g) { readInt16(l, 1, 100, g.CommDelay); }},
        {"Retry", [](const LineValues &l, ProgramState &g) { readInt16(l, 1, 3, g.CommRetry); }},
        {"Auto Load Mode",
         [](const LineValues &l, ProgramState &g) {
             readTruth(l, 1, g.AutoLoadMode);
             readTruth(l, 2, g.AutoRemoveData);
         }},
        {"Font",
         [](const LineValues &l, ProgramState &g) {
             FontSettings &f = g.DisplayFont;
             readText(l, 1, f.Name);
             // A size the window cannot show becomes one it can, and is written back so.
             with(l.numberOr(2, kDefaultFontSize), [&](double v) { f.Size = StoredFontSize(v); });
             readTruth(l, 3, f.Bold);
             readTruth(l, 4, f.Italic);
             readTruth(l, 5, f.Underline);
         }},
        {"Graph Color",
         [](const LineValues &l, ProgramState &g) {
             // Targets and defaults pair up by index. The fourth value is gas 1's graph color,
             // which value 15 of the "Gas Inst" line also sets, so whichever of those lines comes
             // later in the file wins.
             qint32 *targets[] = {&g.GraphColor.ScaleColor, &g.GraphColor.BackColor,
                                  &g.GraphColor.CursorColor, &g.GraphColors[0]};
             const double defaults[] = {1, 15790320, 16728128, 0};
             for (int i = 0; i < 4; ++i)
                 with(l.numberOr(i + 1, defaults[i]),
                      [&](double v) { *targets[i] = toInteger<qint32>(v); });
         }},
        {"Calib. Range",
         [](const LineValues &l, ProgramState &g) {
             // Each value is rounded to a whole number and then stored as a float, so 12.6 becomes
             // 13.0. A value outside the qint32 range drops the whole line.
             for (int slot = 0; slot < kGasSlots; ++slot)
                 with(l.numberOr(slot + 1, 0),
                      [&](double v) { g.CalibRange[slot] = float(toInteger<qint32>(v)); });
         }},
        {"DefaultValue1",
         [](const LineValues &l, ProgramState &g) {
             clsInstrument &d = g.DefaultSettings;
             // The numbers after the value index are the fallbacks used when the value is present
             // but not a number.
             readSetting(l, 1, 90, [&](qint16 v) { d.setCalLimit(v); });
             readSetting(l, 2, 30, [&](qint16 v) { d.setLcdBackLight(v); });
             readSetting(l, 3, 1, [&](qint16 v) { d.setAlarmMode(v); });
             readSetting(l, 4, 5, [&](qint16 v) { d.setIntervals(v); });
             readSetting(l, 5, 0, [&](qint16 v) { d.setDispCalLimit(v); });
             readSetting(l, 6, 0, [&](qint16 v) { d.setCalCheck(v); });
         }},
        {"DefaultValue2",
         [](const LineValues &l, ProgramState &g) {
             clsInstrument &d = g.DefaultSettings;
             readSetting(l, 1, 1, [&](qint16 v) { d.setLogOverWrite(v); });
             readSetting(l, 2, 128, [&](qint16 v) { d.setFlowValue(v); });
             readSetting(l, 3, 1, [&](qint16 v) { d.setAlarmO2(v); });
             readSetting(l, 4, 0, [&](qint16 v) { d.setAutoZero(v); });
             readSetting(l, 5, 1, [&](qint16 v) { d.setDemandZero(v); });
         }},
        {"Gas Inst", readGasInst},
        {"ChgGas", readChgGas},
        {"CalUnitOnWait",
         [](const LineValues &l, ProgramState &g) { readInt16(l, 1, 120, g.CalUnitOnWait); }},
        {"CalSpanOnWait",
         [](const LineValues &l, ProgramState &g) { readInt16(l, 1, 120, g.CalSpanOnWait); }},
        {"CalSpanOffWait",
         [](const LineValues &l, ProgramState &g) { readInt16(l, 1, 30, g.CalSpanOffWait); }},
        {"Data Select",
         [](const LineValues &l, ProgramState &g) {
             // A true value is stored as 1 and a false one as 0. The writer writes True only for a
             // value of exactly 1.
             for (int i = 0; i < 3; ++i)
                 with(l.truth(i + 1), [&](bool v) { g.MainWindow.DataSelect[i] = v ? 1 : 0; });
         }},
        {"Size Values",
         [](const LineValues &l, ProgramState &g) {
             // The widths and heights are in twips, as the written comment line says.
             readInt16(l, 1, 1, g.MainWindow.WindowState);
             readSingle(l, 2, 7680, g.MainWindow.Width);
             readSingle(l, 3, 5760, g.MainWindow.Height);
         }},
        {"Prt Width",
         [](const LineValues &l, ProgramState &g) {
             readSingle(l, 1, 1, g.PrintWidths[0]);
             readSingle(l, 2, 1, g.PrintWidths[1]);
         }},
        {"Completely View",
         [](const LineValues &l, ProgramState &g) { readTruth(l, 1, g.CompletelyView); }},
        {"Trend Search",
         [](const LineValues &l, ProgramState &g) {
             readInt16(l, 1, 0, g.TrendSearchBefore);
             readInt16(l, 2, 0, g.TrendSearchAfter);
         }},
        {"Completely Read",
         [](const LineValues &l, ProgramState &g) { readTruth(l, 1, g.CompletelyRead); }},
        {"TQ-6200",
         [](const LineValues &l, ProgramState &g) {
             // The writer scrambles the password twice, so it is unscrambled twice here, in
             // reverse.
             with(l.text(1),
                  [&](const QString &v) { g.ProgramPassword = UnscrambleText(UnscrambleText(v)); });
         }},
        {"DataLocation",
         [](const LineValues &l, ProgramState &g) { readText(l, 1, g.DataLocation); }},
        {"LIMITDAYS",
         [](const LineValues &l, ProgramState &g) {
             // The value must fit qint32 first and then qint16, so 40000 passes the first
             // conversion and throws in the second.
             with(l.numberOr(1, 0),
                  [&](double v) { g.LimitDays = toInteger<qint16>(toInteger<qint32>(v)); });
         }},
    };
    return rules;
}

// A linear, case-insensitive search: "timeout" finds the "Timeout" rule. It returns null for a key
// without a rule.
const KeyRule *findRule(const QString &key) {
    const QString upper = key.toUpper();
    for (const KeyRule &rule : readRules())
        if (upper == QString::fromLatin1(rule.key).toUpper())
            return &rule;
    return nullptr;
}

// Tabs split the values, single quotes enclose texts that may hold a tab or ";", and ";" starts a
// comment.
clsToken makeLineTokenizer() {
    clsToken tokenizer;
    tokenizer.AddDelimiters(QStringLiteral("\t"));
    tokenizer.AddStrings(QStringLiteral("'"));
    tokenizer.AddComments(QStringLiteral(";"));
    // A quote inside a quoted text is written doubled.
    tokenizer.setDoubledQuotes(true);
    return tokenizer;
}

// Splits one line; an empty list for a line the reader skips.
QStringList splitLine(clsToken &tokenizer, const QString &line) {
    // One tokenizer is reused for every line by giving it a new source each time.
    tokenizer.setSource(line);
    QStringList tokens;
    for (int i = 0; i < tokenizer.TokenCount(); ++i)
        tokens << tokenizer.Tokens(i);
    return tokens;
}

// ---- Writing ---------------------------------------------------------------------------

QString floatText(float value) {
    // Seven significant digits are written. The locale's group separator is removed so that 1234.5
    // comes out as one plain number rather than with a separator inside it.
    QString text = QLocale::system().toString(double(value), 'g', 7);
    text.remove(QLocale::system().groupSeparator());
    return text;
}

// Four fixed decimals are trimmed of trailing zeros and then of a lone point: 9.75 gives "9.7500",
// then "9.75"; 10 gives "10.0000", then "10.", then "10". The point is then replaced with the
// locale's decimal point.
QString fontSizeText(float size) {
    QString text = QString::number(double(size), 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Each "'" is doubled, so the text it's becomes 'it''s', which the tokenizer's doubled-quote
// setting reads back.
QString quoted(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// A text that may be empty: an empty one is written as nothing (the reader then keeps
// the variable's value); any other between quotes, so a "'" or ";" in it comes back.
QString optionalText(const QString &text) {
    return text.isEmpty() ? QString() : quoted(text);
}

// The reader compares upper-case, so both the mixed-case and the upper-case words read back as
// true.
QString trueFalse(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
QString upperTrueFalse(bool v) {
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Collects output lines and joins them with CR LF, including after the last line.
class SettingsWriter {
public:
    void line(const QString &text = QString()) { m_lines << text; }
    // An empty value gives "key" followed by a tab and nothing else. That line has no second
    // token, so the reader skips it and keeps the variable's value.
    void key(const char *key, const QStringList &values) {
        m_lines << (QString::fromLatin1(key) + QLatin1Char('\t') + values.join(QLatin1Char('\t')));
    }
    void key(const char *key, const QString &value) { this->key(key, QStringList{value}); }
    // An empty line, ";", the text, ";".
    void block(const char *text) {
        line();
        line(QStringLiteral(";"));
        line(QString::fromLatin1(text));
        line(QStringLiteral(";"));
    }
    QString text() const { return m_lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"); }

private:
    QStringList m_lines;
};

QString settingsText(const ProgramState &g) {
    const clsInstrument &d = g.DefaultSettings;
    auto num = [](qint64 v) { return QString::number(v); };
    SettingsWriter w;
    w.line(QStringLiteral(";"));
    w.line(QStringLiteral(";            TQ-6200 Data logger program"));
    w.line(QStringLiteral(";      Last update = ") + Date::now().generalDate());
    w.line(QStringLiteral(";         Delimiter is tab,comma(,) character"));
    w.line(QStringLiteral(";           This file is changed set menu"));
    w.line(QStringLiteral(";"));
    w.line(QStringLiteral("; Texts between ' characters write a ' inside them twice."));
    w.line(QStringLiteral(";"));
    w.line();
    // One is added on each save; qint64 keeps the sum from overflowing qint32.
    w.key("Execute Count", num(qint64(g.ExecuteCount) + 1));
    w.key("Serial Log File", g.SerialLogOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    w.key("Factory Record Suffix", optionalText(g.FactoryRecordSuffix));
    w.key("IrCOMM Num", num(g.IrCommPort));
    w.key("COMM Settings", g.CommSettings);
    // A zero time-out, delay or retry count is written as 3, 300 and 3 respectively.
    w.key("Timeout", num(g.CommTimeout == 0 ? 3 : g.CommTimeout));
    w.key("Delay", num(g.CommDelay == 0 ? 300 : g.CommDelay));
    w.key("Retry", num(g.CommRetry == 0 ? 3 : g.CommRetry));
    w.block("; Formats = Autoload enable, Auto remove data enable");
    w.key("Auto Load Mode", {trueFalse(g.AutoLoadMode), trueFalse(g.AutoRemoveData)});
    w.block("; Formats = Name , Size , Bold , Italic , Underline (Font setting)");
    const FontSettings &f = g.DisplayFont;
    // The font name is always quoted, even when empty.
    w.key("Font", {quoted(f.Name), fontSizeText(f.Size), trueFalse(f.Bold), trueFalse(f.Italic),
                   trueFalse(f.Underline)});
    w.block("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1");
    w.key("Graph Color", {num(g.GraphColor.ScaleColor), num(g.GraphColor.BackColor),
                          num(g.GraphColor.CursorColor), num(g.GraphColors[0])});
    w.block("; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)");
    w.key("Calib. Range", floatText(g.CalibRange[0]));
    w.block("; Gas Instrument Information.");
    w.line(QStringLiteral(
        "; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc"));
    w.key("DefaultValue1", {num(d.CalLimit()), num(d.LcdBackLight()), num(d.AlarmMode()),
                            num(d.Intervals()), num(d.DispCalLimit()), num(d.CalCheck())});
    w.line(QStringLiteral(
        "; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword"));
    w.key("DefaultValue2", {num(d.LogOverWrite()), num(d.FlowValue()), num(d.AlarmO2()),
                            num(d.AutoZero()), num(d.DemandZero())});
    w.line(QStringLiteral(";"));
    w.line(QStringLiteral("; Gas Instrument Information."));
    w.line(QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , "
                          "Alarm , STEL , TWA , Digit , FullSacle , AutoCal ,  Fact AutoCal. , "
                          "GraphColor"));
    w.line(QStringLiteral(";"));
    // Only gas slot 0 is written, as gas number 1.
    w.key("Gas Inst",
          {QStringLiteral("1"), quoted(d.GasName(0)), upperTrueFalse(d.GasEnabled(0)),
           trueFalse(g.GasLocked[0]), num(d.GasPoint(0)), quoted(d.GasUnit(0)),
           floatText(d.Warning(0)), floatText(d.Alarm(0)), floatText(d.Stel(0)),
           floatText(d.Twa(0)), floatText(d.GasDesit(0)), floatText(d.GasFullScale(0)),
           floatText(d.AutoCalib(0)), floatText(g.FactAutoCal[0]), num(g.GraphColors[0])});
    w.line();
    w.line(QStringLiteral(";"));
    w.line(QStringLiteral(";Changed Gas Lists"));
    w.line(QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , "
                          "Warning , Alarm , STEL , TWA , Digit , FullSacle , AutoCal"));
    w.line(QStringLiteral(";"));
    w.line(QStringLiteral("; GasNo 1"));
    // The eight entries of gas 1's table are written, numbered 1 to 8.
    for (int entry = 0; entry < 8; ++entry) {
        const SelectableGas &gas = g.ChgGasTable[0][entry];
        w.key("ChgGas",
              {QStringLiteral("1"), num(entry + 1), quoted(gas.Name), upperTrueFalse(gas.Enabled),
               trueFalse(gas.Locked), num(gas.Points), quoted(gas.Unit), floatText(gas.Warning),
               floatText(gas.Alarm), floatText(gas.STEL), floatText(gas.TWA), floatText(gas.Digit),
               floatText(gas.FullScale), floatText(gas.AutoCal)});
    }
    w.line(QStringLiteral(";"));
    w.line(
        QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."));
    w.key("CalUnitOnWait", num(g.CalUnitOnWait));
    w.line(QStringLiteral(
        "; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."));
    w.key("CalSpanOnWait", num(g.CalSpanOnWait));
    w.line(QStringLiteral(
        "; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."));
    w.key("CalSpanOffWait", num(g.CalSpanOffWait));
    w.line();
    w.line(QStringLiteral("; "));
    w.line(QStringLiteral("; Format = SerialNo,StationID,UserID"));
    QStringList select;
    for (int value : g.MainWindow.DataSelect)
        select << trueFalse(value == 1);
    w.key("Data Select", select);
    w.block("; Formats = Form status , Form width , Form height (Twips value)");
    w.key("Size Values", {num(g.MainWindow.WindowState), floatText(g.MainWindow.Width),
                          floatText(g.MainWindow.Height)});
    w.block("; Formats = Printing Data Line Width, Printing Scale Line Width");
    w.key("Prt Width", {floatText(g.PrintWidths[0]), floatText(g.PrintWidths[1])});
    w.block("; Format = True or False");
    w.key("Completely View", trueFalse(g.CompletelyView));
    w.block("; ; Format = Before Event , After Event");
    w.key("Trend Search", {num(g.TrendSearchBefore), num(g.TrendSearchAfter)});
    w.line();
    w.line(QStringLiteral(";"));
    w.key("Completely Read", trueFalse(g.CompletelyRead));
    w.line(QStringLiteral(";"));
    // The password is scrambled twice, and the "TQ-6200" rule reverses both steps.
    w.key("TQ-6200", ScrambleText(ScrambleText(g.ProgramPassword)));
    w.line(QStringLiteral(";"));
    w.key("DataLocation", optionalText(g.DataLocation));
    return w.text();
}

} // namespace

// With an empty AppFolder the path is just the file name, which resolves against the working
// directory. A missing trailing "/" is added.
QString SettingsFilePath() {
    QString folder = Globals().AppFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("TQ6200.ini");
}

// A file that is missing or cannot be opened leaves every setting as it is, without an error.
void LoadSettings() {
    QFile file(SettingsFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeTextFile(file.readAll());
    file.close();

    clsToken tokenizer = makeLineTokenizer();
    ProgramState &g = Globals();
    // A CR LF or a lone CR ends a line.
    QString normalized = text;
    // CR LF must be replaced before a lone CR; otherwise each CR LF would become two line breaks
    // with an empty line between them.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &line : normalized.split(QLatin1Char('\n'))) {
        try {
            const QStringList tokens = splitLine(tokenizer, line);
            // Blank lines, comment-only lines and keys without a value have fewer than two tokens
            // and are skipped.
            if (tokens.size() < 2)
                continue;
            const KeyRule *rule = findRule(tokens.at(0));
            if (!rule)
                continue;
            // A line applies whole or not at all: one bad value skips its line only.
            ProgramState candidate = g;
            rule->read(LineValues(tokens), candidate);
            g = std::move(candidate);
        } catch (const TqError &) {
            continue;
        }
    }
}

// The text is encoded as UTF-8. A failure is thrown again as a WordedError whose message names the
// absolute native path and the write failure's reason, keeping the original message and errno.
void SaveSettings() {
    const QString path = SettingsFilePath();
    try {
        WriteFileAtomically(path, settingsText(Globals()).toUtf8());
    } catch (const TqError &error) {
        throw WordedError(ErrorKind::File,
                          LoadMessage(kSettingsNotSavedMessage,
                                      {QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                       FileWriteFailureReason(error)}),
                          error.message(), error.systemError());
    }
}

// Each character's code plus its index becomes two characters: the remainder and the quotient of
// division by 16, each added to 70. For example, 'A' (65) at index 0 gives 1 and 4, so the codes
// 71 and 74; at index 1 it gives 66, so the codes 72 and 74.
QString ScrambleText(const QString &text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype p = 0; p < text.size(); ++p) {
        const int n = text.at(p).unicode() + int(p);
        // Remainder with the sign of n, quotient rounded down.
        const int low = n % 16;
        const int high = int(std::floor(n / 16.0));
        out += QChar(char16_t(70 + low));
        out += QChar(char16_t(70 + high));
    }
    return out;
}

// Each pair is read back as low and high parts, and the index is subtracted, so the codes 71 and
// 74 at k = 0 give 4 × 16 + 1 − 0 = 65. An odd last character has no partner and is ignored.
QString UnscrambleText(const QString &text) {
    QString out;
    out.reserve(text.size() / 2);
    for (qsizetype k = 0; 2 * k + 1 < text.size(); ++k) {
        // The remainder by 16 mirrors the writer's low part. The high part is taken whole.
        const int low = (text.at(2 * k).unicode() - 70) % 16;
        const int high = text.at(2 * k + 1).unicode() - 70;
        out += QChar(char16_t(high * 16 + low - int(k)));
    }
    return out;
}

} // namespace tq
