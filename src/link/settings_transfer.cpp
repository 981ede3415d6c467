// Moving the detector's settings between the detector and a settings object.
#include "core/gas_format.h"
#include "core/instrument/clsInstrument.h"
#include "core/instrument/gas_info_field.h"
#include "core/messages.h"
#include "link/hex_text.h"
#include "link/protocol/frame.h"
#include "link/read_list.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {

using Option = clsInstrument::Option;
using GasFlag = clsInstrument::GasFlag;

// Pads with spaces to exactly width characters and cuts longer text, so "AB" at width 4 becomes
// "AB  " and a 20-character name at width 16 keeps its first 16.
QString padded(const QString &text, int width) {
    return text.leftJustified(width, ' ', true);
}

// Plain base-ten text, with a minus sign for negative values.
QString decimal(qint16 value) {
    return QString::number(value);
}

// Every level is formatted against slot 0's gas point, the only slot this upload writes.
QString level(const clsInstrument &iObj, float value) {
    return FormatValue5(value, iObj.GasPoint(0));
}

// A disabled slot 0 is sent as the no-gas field; otherwise the record carries slot 0's name, full
// scale, desit level and unit.
QString gasRecord(const clsInstrument &iObj) {
    if (!iObj.GasEnabled(0))
        return QString(kNoGasInfoField);
    return MakeGasInfoField(iObj.GasName(0), level(iObj, iObj.GasFullScale(0)),
                            level(iObj, iObj.GasDesit(0)), iObj.GasUnit(0));
}

// One write of the upload: sent when `due` holds, `clear` run after it succeeded.
struct UploadStep {
    // due tells whether the write is needed, command builds its text, and clear drops the change
    // flag so a later upload does not repeat it.
    std::function<bool(const clsInstrument &)> due;
    std::function<QString(const clsInstrument &)> command;
    std::function<void(clsInstrument &)> clear;
};

// How an option value is written: decimal text, Hex4 text, or a single digit.
enum class Form { Decimal, Hex4, Digit };

// Due while the option's change flag is set; for Form::Digit any nonzero value is sent as 1, so a
// value of 5 gives "SD,W,1".
UploadStep optionStep(const char *code, Option option, Form form) {
    return {[option](const clsInstrument &i) { return i.changeFlag(option); },
            [code, option, form](const clsInstrument &i) {
                const qint16 value = i.option(option);
                const QString text = form == Form::Hex4    ? Hex4(value)
                                     : form == Form::Digit ? QString(value != 0 ? "1" : "0")
                                                           : decimal(value);
                return QLatin1String(code) + text;
            },
            [option](clsInstrument &i) { i.setChangeFlag(option, false); }};
}

// The level is read through the member function pointer for slot 0, and only slot 0's gas change
// flag decides and is cleared.
UploadStep gasLevelStep(const char *code, float (clsInstrument::*value)(qint16) const,
                        GasFlag flag) {
    return {[flag](const clsInstrument &i) { return i.gasChangeFlag(flag, 0); },
            [code, value](const clsInstrument &i) {
                return QLatin1String(code) + level(i, (i.*value)(0));
            },
            [flag](clsInstrument &i) { i.setGasChangeFlag(flag, 0, false); }};
}

// The order here is the order of the values in the single BU write.
constexpr Option kBumpOptions[] = {Option::BumpTime, Option::BumpThreshold, Option::BumpFailCalTime,
                                   Option::BumpFailAfter};

// The writes before the level passes, in their order.
std::vector<UploadStep> stepsBeforeLevels() {
    // Each upload runs these steps in exactly this order, skipping those not due.
    return {
        {[](const clsInstrument &i) { return i.Change_UserID(); },
         [](const clsInstrument &i) { return "XZ,W," + padded(i.UserID(), 16); },
         [](clsInstrument &i) { i.setChange_UserID(false); }},
        {[](const clsInstrument &i) { return i.Change_StationID(); },
         [](const clsInstrument &i) { return "XS,W,****," + padded(i.StationID(), 16); },
         [](clsInstrument &i) { i.setChange_StationID(false); }},
        {[](const clsInstrument &i) { return i.Change_SerialNo(); },
         [](const clsInstrument &i) { return "IN,W," + padded(i.SerialNo(), 20); },
         [](clsInstrument &i) { i.setChange_SerialNo(false); }},
        {[](const clsInstrument &i) {
             // Any change among slots 0 to 3 makes the gas record due, though the record itself
             // describes slot 0 only.
             for (qint16 slot = 0; slot <= 3; ++slot) {
                 if (i.Change_GasEnable(slot))
                     return true;
             }
             return false;
         },
         [](const clsInstrument &i) { return "GJ,W," + gasRecord(i); },
         [](clsInstrument &i) {
             // After the write succeeds, the flags of slots 0 through 4 are all cleared together.
             for (qint16 slot = 0; slot <= 4; ++slot)
                 i.setChange_GasEnable(slot, false);
         }},
        optionStep("AP,W,", Option::AlarmMode, Form::Decimal),
        optionStep("SD,W,", Option::DispCalLimit, Form::Digit),
        optionStep("SM,W,", Option::CalCheck, Form::Decimal),
        // Written in hex, the base in which the detector reports it.
        optionStep("XB,W,", Option::Confermation, Form::Hex4),
        optionStep("XW,W,", Option::LogOverWrite, Form::Decimal),
        optionStep("XT,W,", Option::LcdBackLight, Form::Hex4),
        optionStep("UQ,W,", Option::autoBackLight, Form::Decimal),
        optionStep("AM,W,", Option::StelTwaOnOff, Form::Decimal),
        {[](const clsInstrument &i) {
             // One combined write covers all four bump options, sent if any one of them changed.
             return std::ranges::any_of(kBumpOptions, [&](Option o) { return i.changeFlag(o); });
         },
         [](const clsInstrument &i) {
             // With the four values 30, 50, 0 and 2, the command is "BU,W,30,50,0,2".
             QStringList values;
             for (Option o : kBumpOptions)
                 values << decimal(i.option(o));
             return "BU,W," + values.join(',');
         },
         [](clsInstrument &i) {
             for (Option o : kBumpOptions)
                 i.setChangeFlag(o, false);
         }},
        optionStep("AF,W,", Option::AlarmOnOff, Form::Decimal),
        optionStep("AT,W,", Option::AlarmO2, Form::Decimal),
    };
}

// The writes after the level passes, before the station names.
std::vector<UploadStep> stepsAfterLevels() {
    // These run after all level passes have finished.
    return {
        gasLevelStep("AS,W,", &clsInstrument::Stel, GasFlag::Stel),
        gasLevelStep("AW,W,", &clsInstrument::Twa, GasFlag::Twa),
        optionStep("SC,W,", Option::CalLimit, Form::Hex4),
        optionStep("XP,W,", Option::Intervals, Form::Hex4),
        optionStep("SJ,W,", Option::AutoZero, Form::Decimal),
        optionStep("SG,W,", Option::DemandZero, Form::Decimal),
    };
}

// The level writes, in their order within each pass.
std::vector<UploadStep> levelSteps() {
    // Each pass goes through these three in this order; kLevelPasses bounds the passes.
    return {
        gasLevelStep("A1,W,", &clsInstrument::Warning, GasFlag::Warn),
        gasLevelStep("A2,W,", &clsInstrument::Alarm, GasFlag::Alarm),
        gasLevelStep("SA,W,", &clsInstrument::AutoCalib, GasFlag::AutoCal),
    };
}

// The write of station name n, the last writes of the upload.
UploadStep stationStep(qint16 n) {
    // Due per station while that station's change flag is set; the station number goes as Hex4
    // text ahead of the name padded to 16.
    return {[n](const clsInstrument &i) { return i.Change_StationList(n); },
            [n](const clsInstrument &i) {
                return "XS,W," + Hex4(n) + ',' + padded(i.StationList(n), 16);
            },
            [n](clsInstrument &i) { i.setChange_StationList(n, false); }};
}

// A level whose echo differs is sent at most this many times in one upload.
constexpr int kLevelPasses = 3;

} // namespace

// --- Reads -----------------------------------------------------------------------------

bool uclPvif::readExchange(const QString &command, void (uclPvif::*relay)(const QString &)) {
    // Runs each time the wait looks at its condition: any message the instrument holds is relayed
    // once, then emptied so it is not relayed again.
    const auto relayMessage = [this, relay] {
        clsInstrument *instrument = m_context.Instrument;
        if (instrument && !instrument->MessageString().isEmpty()) {
            (this->*relay)(instrument->MessageString());
            instrument->setMessageString(QString());
        }
    };
    // Any outcome other than Done, including a cancel or a failure, counts as a failed read.
    return exchange(LinkStatus::ReadPending, command, relayMessage) == LinkStatus::Done;
}

// Sends the read-list entries 0 to last in order, skipping empty ones, and stops at the first read
// that fails; the instrument stays set in the context afterwards.
bool uclPvif::readEntries(clsInstrument *iObj, int last, bool clearFirst) {
    if (!iObj)
        return false;
    m_cancel = false;
    m_operationOk = true;
    m_context.Instrument = iObj;
    if (clearFirst)
        iObj->ClearDatas();
    iObj->setFailLine(QString());
    for (int index = 0; index <= last; ++index) {
        const QString &command = ReadList()[index];
        if (!command.isEmpty() && !readExchange(command, &uclPvif::InstMessage))
            return false;
    }
    return true;
}

// The full read clears the object first, whereas GetRomNo reads only the identity entries and
// keeps what is there.
bool uclPvif::GetInstrument(clsInstrument *iObj) {
    return readEntries(iObj, kLastReadEntry, true);
}

bool uclPvif::GetRomNo(clsInstrument *iObj) {
    return readEntries(iObj, kLastIdentityEntry, false);
}

bool uclPvif::GetLatestHistory(clsInstrument *iObj) {
    // setInstrument ignores null, so a null object leaves the previous instrument in the context.
    setInstrument(iObj);
    if (!iObj)
        return false;
    m_operationOk = true;
    // m_operationOk is reset just above, so a false value here comes from what happened during the
    // exchange.
    if (readExchange(QStringLiteral("SO,R,"), &uclPvif::InterMessage) && m_operationOk)
        return true;
    setStatus(LinkStatus::Idle);
    return false;
}

bool uclPvif::ReadCommand(const QString &command, clsInstrument *iObj) {
    // The caller's instrument is put back afterwards, so a single read does not change which
    // object later replies fill; iObj must not be null.
    clsInstrument *const previous = m_context.Instrument;
    m_operationOk = true;
    m_cancel = false;
    m_context.Instrument = iObj;
    iObj->setFailLine(QString());
    const bool read = readExchange(command, &uclPvif::InstMessage);
    m_context.Instrument = previous;
    return read && m_operationOk;
}

bool uclPvif::GetGasInfo(clsInstrument *iObj) {
    if (!iObj)
        return false;
    const bool read = ReadCommand(QStringLiteral("GJ,R,"), iObj);
    if (!read) {
        setStatus(LinkStatus::Idle);
        // On failure, slot 0's gas info is replaced with the no-gas field.
        SetGasInfo(QString(kNoGasInfoField), *iObj, 0);
    }
    return read;
}

bool uclPvif::GetAutoCalDensty(clsInstrument *iObj) {
    if (!iObj)
        return false;
    const bool read = ReadCommand(QStringLiteral("SA,R,"), iObj);
    if (!read) {
        setStatus(LinkStatus::Idle);
        // On failure, slot 0's auto-cal level becomes the no-value reading code.
        iObj->setAutoCalib(0, CodeValue(ReadingCode::NoValue));
    }
    return read;
}

// --- Upload ----------------------------------------------------------------------------

void uclPvif::SendAndWait(bool &ok, const QString &command, bool &written) {
    // Once one send has failed, every later send is skipped, so the first failure ends the
    // upload's writes.
    if (!ok)
        return;
    if (exchange(LinkStatus::WritePending, command) == LinkStatus::Done)
        written = true;
    else
        ok = false;
}

bool uclPvif::SetInstrument(clsInstrument *iObj) {
    if (!iObj) {
        // A null object is only logged with message 5538 and the date.
        SetSerialLog(DatedLogLine(5538, Date::now()));
        return false;
    }
    m_cancel = false;
    m_operationOk = true;
    bool ok = true;
    bool written = false;
    m_context.Instrument = iObj;
    const Date start = Date::now();
    SetSerialLog(DatedLogLine(5536, start));

    // The change flag is cleared only after a successful send, so a setting whose write failed
    // stays due for the next upload.
    const auto run = [&](const UploadStep &step) {
        if (!ok || !step.due(*iObj))
            return;
        SendAndWait(ok, step.command(*iObj), written);
        if (ok)
            step.clear(*iObj);
    };
    for (const UploadStep &step : stepsBeforeLevels())
        run(step);

    // A level counts as written only when the detector echoed exactly what was sent; one
    // that differs is tried again in the next pass.
    const std::vector<UploadStep> levels = levelSteps();
    // Example: a warning level echoed differently in pass 1 stays flagged and goes again in pass
    // 2; if it still differs after pass 3, it stays due while ok stays true.
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        for (const UploadStep &step : levels) {
            if (!ok || !step.due(*iObj))
                continue;
            const QString command = step.command(*iObj);
            SendAndWait(ok, command, written);
            // The stored reply frame must match the framed command byte for byte.
            if (ok && m_lastReplyFrame == MakeFrame(command))
                step.clear(*iObj);
        }
    }

    for (const UploadStep &step : stepsAfterLevels())
        run(step);
    // Station names 0 to kStationCount - 1 go last, each only if its own flag is set.
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
        run(stationStep(n));

    // Sent only when at least one write succeeded and none failed, since SendAndWait does nothing
    // once ok is false.
    if (written)
        SendAndWait(ok, QStringLiteral("DW,W,"), written);
    // On success the log line carries both the start and end times; a failure logs message 5538
    // instead.
    if (ok)
        SetSerialLog(TimedLogLine(5537, start, Date::now()));
    else
        SetSerialLog(DatedLogLine(5538, Date::now()));
    // Nothing due means nothing written, so an upload with no changes also returns false.
    return written && ok;
}

// Uses the same due checks and groups as SetInstrument, so it is true exactly when an upload would
// send at least one step.
bool SettingsDue(const clsInstrument &iObj) {
    const auto due = [&iObj](const UploadStep &step) { return step.due(iObj); };
    for (const std::vector<UploadStep> &steps :
         {stepsBeforeLevels(), levelSteps(), stepsAfterLevels()})
        if (std::ranges::any_of(steps, due))
            return true;
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
        if (due(stationStep(n)))
            return true;
    return false;
}

} // namespace tq
