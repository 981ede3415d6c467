/*
 * Checks two lookups over reading codes against tables of cases: GetCodeColor, given a code and
 * the colour a cell already has, and fix001, given a code and how many entries are listed so far.
 * Each row runs under a trace, so a failing row names itself.
 */
#include "catalog/event_codes.h"

#include "core/gas_format.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

using RC = ReadingCode;

// For some codes the answer depends on the current colour: NoValue and 0 give gray 192 only over a
// set colour, Over over red gives a lighter red, and FailFol, UnitNormal and 25 over red give no
// colour.
TEST(GetCodeColor, StatusCodesGiveTheirBackgrounds) {
    // A default-constructed QColor is invalid; it stands for no colour, both as input and as the
    // expected answer.
    const QColor none;
    const QColor red(255, 0, 0);
    const QColor gray(128, 128, 128);
    const struct {
        qint32 code;
        QColor current;
        QColor expected;
    } cases[] = {
        {CodeValue(RC::Normal), none, QColor(64, 192, 128)},
        {CodeValue(RC::Warning), none, QColor(255, 128, 0)},
        {CodeValue(RC::Alarm), none, red},
        {CodeValue(RC::Stel), none, QColor(255, 192, 192)},
        {CodeValue(RC::Twa), none, QColor(192, 128, 192)},
        {CodeValue(RC::Over), red, QColor(255, 64, 64)},
        {CodeValue(RC::FailAir), none, gray},
        {CodeValue(RC::FailSensor), none, gray},
        {CodeValue(RC::FailExt), none, gray},
        {CodeValue(RC::FailFol), red, none},
        {CodeValue(RC::FailAlkaline), none, gray},
        {CodeValue(RC::FailClock), none, gray},
        {CodeValue(RC::UnitNormal), red, none},
        {CodeValue(RC::FailBias), none, gray},
        {CodeValue(RC::WarningOff), none, QColor(160, 160, 0)},
        {CodeValue(RC::OverOff), none, QColor(160, 160, 0)},
        {-192, none, none},
        {-198, none, none},
        {CodeValue(RC::NoValue), none, none},
        {CodeValue(RC::NoValue), red, QColor(192, 192, 192)},
        {0, none, none},
        {0, QColor(0, 0, 255), QColor(192, 192, 192)},
        {CodeValue(RC::CalOn), none, none},
        {CodeValue(RC::Ppm), none, none},
        {CodeValue(RC::Air), none, none},
        {-129, none, none},
        {-108, none, none},
        {-1, none, none},
        {25, red, none},
    };
    // The cases have no names, so SCOPED_TRACE tags each expectation with its code.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetCodeColor(c.code, c.current), c.expected);
    }
}

// FailSensor ends the listing only once an entry is listed (0 goes on, 1 and 40000 stop), while
// FailClock and the battery and memory failures stop even at 0; the table's other codes go on.
TEST(Fix001, FailuresEndTheListingASensorFailureOnlyAfterSamples) {
    const struct {
        qint32 code;
        qint64 listed;
        // The expected result of fix001: true when the listing continues past this code.
        bool goesOn;
    } cases[] = {
        {CodeValue(RC::FailSensor), 0, true},      {CodeValue(RC::FailSensor), 1, false},
        {CodeValue(RC::FailSensor), 40000, false}, {CodeValue(RC::FailFlow), 0, true},
        {CodeValue(RC::FailFlow), 9, true},        {CodeValue(RC::FailClock), 0, false},
        {CodeValue(RC::FailAlkaline), 3, false},   {CodeValue(RC::FailLiIon), 0, false},
        {CodeValue(RC::FailUnitRam), 0, false},    {CodeValue(RC::FailUnitRom), 5, false},
        {CodeValue(RC::FailFram), 0, false},       {CodeValue(RC::FailFlash), 2, false},
        {CodeValue(RC::UnitNormal), 0, true},      {CodeValue(RC::FailBias), 1, true},
        {CodeValue(RC::FailAir), 1, true},         {CodeValue(RC::FailSpan), 1, true},
        {CodeValue(RC::FailCom), 1, true},         {CodeValue(RC::FailFol), 1, true},
        {CodeValue(RC::Alarm), 1, true},           {0, 0, true},
    };
    for (const auto &c : cases) {
        // The trace joins code and count, since one code appears with several counts.
        SCOPED_TRACE(testing::Message() << c.code << " after " << c.listed);
        EXPECT_EQ(fix001(c.code, c.listed), c.goesOn);
    }
}

} // namespace
} // namespace tq
