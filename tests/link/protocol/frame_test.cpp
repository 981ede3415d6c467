/*
 * Tests the framing helpers of the detector's serial protocol. MakeFrame puts STX and "0001"
 * before a command and a terminator and two checksum digits after it. Its optional second argument
 * sets the last byte, which is EOT when it is left out. CalcCheckSum gives the value those digits
 * carry, and FrameChecksumValid recomputes and compares it. Acknowledge and refusal frames are
 * built from a received frame's command. The two display helpers either name control bytes or drop
 * them.
 */
#include "link/protocol/frame.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

using test::bytes;

// The checksum "FB" is the one the CalcCheckSum test below derives for these same bytes.
TEST(MakeFrame, WorkedExampleOfTheConnectPoll) {
    EXPECT_EQ(MakeFrame(QStringLiteral("RC,R,")), bytes("\x02"
                                                        "0001RC,R,\x03"
                                                        "FB\x04"));
}

TEST(MakeFrame, ChecksumIsAlwaysTwoUpperCaseDigits) {
    // STX "0001" ETX add up to 198: ":" (58) makes the sum 256, "0" (48) makes it 246.
    struct Case {
        const char *command;
        const char *digits;
    };
    // The third case has no expected digits, so it checks only that the digits are upper-case,
    // that the checksum verifies and that the frame ends in EOT.
    for (const Case &c : std::vector<Case>{{":", "00"}, {"0", "0A"}, {"EP,R,01FF", ""}}) {
        const QByteArray frame = MakeFrame(QString::fromLatin1(c.command));
        // The two checksum digits sit just before the final byte.
        const QByteArray digits = frame.mid(frame.size() - 3, 2);
        if (*c.digits) {
            EXPECT_EQ(digits, bytes(c.digits)) << c.command;
        }
        EXPECT_EQ(digits, digits.toUpper()) << c.command;
        EXPECT_TRUE(FrameChecksumValid(frame)) << c.command;
        EXPECT_EQ(frame.back(), Ctrl::EOT);
    }
}

// The command holds non-ASCII characters, so the check proves that the checksum covers every byte
// they encode to.
TEST(MakeFrame, TakesTheTerminatorAndCountsEveryByteOfANonAsciiText) {
    const QByteArray frame = MakeFrame(QStringLiteral("XZ,W,Caf\u00e9 \u30ac\u30b9"), Ctrl::ETB);
    EXPECT_EQ(frame.back(), Ctrl::ETB);
    EXPECT_TRUE(FrameChecksumValid(frame));
}

TEST(MakeFrame, KeepsControlCodesWhateverTheCodePage) {
    const QByteArray frame = MakeFrame(QStringLiteral("SZ,C,\x1a\x1c\x7f\\~"));
    // Offset 5 skips STX and "0001". The ten command bytes, including 0x1A, 0x1C, 0x7F, backslash
    // and tilde, must arrive unchanged.
    EXPECT_EQ(frame.mid(5, 10), bytes("SZ,C,\x1a\x1c\x7f\\~"));
}

// The sum wraps at 256 and the result is 256 minus it, again taken modulo 256. An empty text gives
// 0, 0x01 gives 255, 0xFF gives 1, and two 0x80 bytes sum to 256, which gives 0.
TEST(CalcCheckSum, IsTheTwosComplementOfTheByteSum) {
    struct Case {
        QByteArray text;
        int sum;
    };
    const std::vector<Case> cases{
        {QByteArray(), 0},
        {bytes("\x01"), 255},
        {QByteArray(1, char(0xFF)), 1},
        {QByteArray(2, char(0x80)), 0},
        {bytes("\x02"
               "0001RC,R,\x03"),
         0xFB},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcCheckSum(c.text), c.sum) << c.text.toHex().constData();
}

// An acknowledge repeats the first five characters of the received command ("EF,R,") and then ACK
// or NAK, ending in ETB. After "IH" it repeats seven ("IH,R,00").
TEST(AcknowledgeFrames, RepeatFiveCommandCharactersOrSevenAfterIH) {
    const QByteArray dumpRead = MakeFrame(QStringLiteral("EF,R,"));
    EXPECT_EQ(MakeAckFrame(dumpRead), MakeFrame(QStringLiteral("EF,R,\x06"), Ctrl::ETB));
    EXPECT_EQ(MakeNakFrame(dumpRead), MakeFrame(QStringLiteral("EF,R,\x15"), Ctrl::ETB));

    const QByteArray ihRead = MakeFrame(QStringLiteral("IH,R,0001"));
    EXPECT_EQ(MakeAckFrame(ihRead), MakeFrame(QStringLiteral("IH,R,00\x06"), Ctrl::ETB));
    EXPECT_EQ(MakeNakFrame(ihRead), MakeFrame(QStringLiteral("IH,R,00\x15"), Ctrl::ETB));
    // The reply time-out's NAK ignores the "IH" rule.
    EXPECT_EQ(MakeNakFrame(ihRead, AckWidth::Five),
              MakeFrame(QStringLiteral("IH,R,\x15"), Ctrl::ETB));
}

// An ACK frame's command already starts with the repeated characters, so acknowledging it again
// rebuilds the same frame.
TEST(AcknowledgeFrames, AnAcknowledgeOfAnAcknowledgeRepeatsTheCommandCode) {
    const QByteArray first = MakeAckFrame(MakeFrame(QStringLiteral("EF,R,")));
    EXPECT_EQ(MakeAckFrame(first), first);
    const QByteArray ihFirst = MakeAckFrame(MakeFrame(QStringLiteral("IH,R,0001")));
    EXPECT_EQ(MakeAckFrame(ihFirst), ihFirst);
}

TEST(FrameChecksumValid, AcceptsOnlyAMatchingChecksum) {
    const QByteArray good = MakeFrame(QStringLiteral("AP,R,1"));
    QByteArray lower = good;
    // Lower-case checksum digits still verify; only the built frame uses upper case.
    lower.replace(good.size() - 3, 2, good.mid(good.size() - 3, 2).toLower());
    QByteArray wrongDigit = good;
    // Toggling between '0' and '1' always changes the digit, whatever it was.
    wrongDigit[good.size() - 2] = wrongDigit[good.size() - 2] == '0' ? '1' : '0';
    QByteArray wrongData = good;
    // Index 9 is the comma after "R" (STX, "0001", then "AP,R,1"). The data changes but the digits
    // stay.
    wrongData[9] = '2';
    QByteArray notHex = good;
    notHex[good.size() - 3] = 'G';

    struct Case {
        const char *name;
        QByteArray frame;
        bool valid;
    };
    const std::vector<Case> cases{
        {"good", good, true},
        {"lower-case digits", lower, true},
        {"wrong digit", wrongDigit, false},
        {"changed data", wrongData, false},
        {"digit not hex", notHex, false},
        {"noise before STX", "\x7f" + good, false},
        {"no ETX before the digits", good.left(good.size() - 4) + "1FB" + Ctrl::EOT, false},
        {"too short", bytes("FB\x04"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrameChecksumValid(c.frame), c.valid) << c.name;
}

// A reply counts as a refusal only when its checksum verifies and its command is the sent command
// followed by NAK.
TEST(RefusesCommand, OnlyAnIntactNakOfThatCommand) {
    const QByteArray sent = MakeFrame(QStringLiteral("XC,W,"));
    const QByteArray refusal = MakeFrame(QStringLiteral("XC,W,") + QChar(Ctrl::NAK));
    QByteArray garbled = refusal;
    garbled[garbled.size() - 2] = garbled.at(garbled.size() - 2) == '0' ? '1' : '0';
    struct Case {
        const char *name;
        QByteArray reply;
        bool refuses;
    };
    const Case cases[] = {
        {"its NAK", refusal, true},
        {"its ACK", MakeFrame(QStringLiteral("XC,W,") + QChar(Ctrl::ACK)), false},
        {"another command's NAK", MakeFrame(QStringLiteral("XC,C,") + QChar(Ctrl::NAK)), false},
        {"a bad checksum", garbled, false},
        {"nothing", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RefusesCommand(c.reply, sent), c.refuses) << c.name;
}

TEST(ShowControlChars, NamesControlCharactersAndCopiesText) {
    EXPECT_EQ(ShowControlChars(bytes("\x02"
                                     "0001RC,R,\x03"
                                     "FB\x04")),
              QStringLiteral("[STX]0001RC,R,[ETX]FB[EOT]"));
    EXPECT_EQ(ShowControlChars(bytes("\x05\x06\x15\x17\x1a\x1b")),
              QStringLiteral("[ENQ][ACK][NAK][ETB][SUB][ESC]"));
    // The explicit length keeps the embedded NUL. Unnamed control bytes show as two upper-case hex
    // digits in brackets.
    EXPECT_EQ(ShowControlChars(QByteArray("a\0b\x1f"
                                          "c\x01",
                                          6)),
              QStringLiteral("a[00]b[1F]c[01]"));
    // CR, LF and 0x7F pass through unnamed.
    EXPECT_EQ(ShowControlChars(bytes("x\r\ny ~\\\x7f")), QStringLiteral("x\r\ny ~\\\x7f"));
}

// STX, ACK, ETX, EOT, CR and every byte from 0x80 up are dropped, while 0x7F stays.
TEST(StripControlChars, KeepsOnlyCodes32To127) {
    const QByteArray text = bytes("\x02"
                                  "0001DW,W,\x06\x03"
                                  "AB\x04 ~\x7f\x80\xe9\xff\r");
    EXPECT_EQ(StripControlChars(text), bytes("0001DW,W,AB ~\x7f"));
}

} // namespace
} // namespace tq
