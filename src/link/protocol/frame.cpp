/*
 * Builds and checks the frames exchanged with the detector: STX, the station "0001", the command
 * text, ETX, a two-digit hex checksum and a terminator. MakeFrame encodes a command into such a
 * frame, and MakeAckFrame and MakeNakFrame answer the last sent frame by repeating its command
 * head followed by ACK or NAK, ended by ETB. FrameChecksumValid, CommandCode and RefusesCommand
 * read fixed offsets, so they depend on the five-byte head that frameOf writes. ShowControlChars
 * and StripControlChars turn received bytes into text for the log.
 */
#include "link/protocol/frame.h"

#include "core/text_codec.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tq {

namespace {

// A literal, not a QByteArray object: frames may be built during static initialization.
constexpr char kStation[] = "0001";
constexpr qsizetype kCommandStart = 5; // STX and "0001" come first

// The checksum covers every byte from STX through ETX, and a value below 16 is padded, so 0xB
// becomes "0B".
QByteArray checksumDigits(const QByteArray &throughEtx) {
    return QByteArray::number(CalcCheckSum(throughEtx), 16).toUpper().rightJustified(2, '0');
}

QByteArray frameOf(const QByteArray &command, char terminator) {
    QByteArray frame(1, Ctrl::STX);
    frame += kStation;
    frame += command;
    frame += Ctrl::ETX;
    frame += checksumDigits(frame);
    frame += terminator;
    return frame;
}

// Echoes the first five command bytes, such as "RC,R," for a code plus its verb, or seven when the
// width follows the command and the sent frame holds "IH", then the answer byte.
QByteArray answerFrame(const QByteArray &lastSentFrame, AckWidth width, char answer) {
    const bool longCode = width == AckWidth::ByCommand && lastSentFrame.contains("IH");
    return frameOf(lastSentFrame.mid(kCommandStart, longCode ? 7 : 5) + answer, Ctrl::ETB);
}

QString controlName(uchar code) {
    struct Name {
        char code;
        const char *text;
    };
    static constexpr std::array<Name, 9> kNames{{
        {Ctrl::STX, "[STX]"},
        {Ctrl::ETX, "[ETX]"},
        {Ctrl::EOT, "[EOT]"},
        {Ctrl::ENQ, "[ENQ]"},
        {Ctrl::ACK, "[ACK]"},
        {Ctrl::NAK, "[NAK]"},
        {Ctrl::ETB, "[ETB]"},
        {Ctrl::SUB, "[SUB]"},
        {Ctrl::ESC, "[ESC]"},
    }};
    for (const Name &name : kNames) {
        if (static_cast<uchar>(name.code) == code)
            return QString::fromLatin1(name.text);
    }
    // Other codes show as two uppercase hex digits in brackets, so 0x1F gives "[1F]".
    return QStringLiteral("[%1]").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

// CR and LF are excluded, so ShowControlChars shows them as characters and not as bracketed names.
bool isControl(uchar code) {
    return code < 32 && code != '\r' && code != '\n';
}

// ASCII goes on the wire as itself; only other characters take the code page. (The
// Shift_JIS converter swaps the codes 0x1A, 0x1C and 0x7F, which a frame must keep.)
QByteArray encodeCommand(const QString &text) {
    QByteArray bytes;
    qsizetype runStart = 0;
    // The loop runs one step past the end so that a trailing run of non-ASCII characters is
    // flushed; each ASCII character ends the current run.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i).unicode() >= 0x80)
            continue;
        if (i > runStart)
            bytes += EncodeDeviceText(text.mid(runStart, i - runStart));
        if (i < text.size())
            bytes += char(text.at(i).unicode());
        runStart = i + 1;
    }
    return bytes;
}

} // namespace

QByteArray MakeFrame(const QString &commandText, char terminator) {
    return frameOf(encodeCommand(commandText), terminator);
}

QByteArray MakeAckFrame(const QByteArray &lastSentFrame) {
    return answerFrame(lastSentFrame, AckWidth::ByCommand, Ctrl::ACK);
}

QByteArray MakeNakFrame(const QByteArray &lastSentFrame, AckWidth width) {
    return answerFrame(lastSentFrame, width, Ctrl::NAK);
}

int CalcCheckSum(const QByteArray &text) {
    int sum = 0;
    for (const char c : text)
        sum += static_cast<uchar>(c);
    // Two's complement of the byte sum modulo 256, so the bytes plus the checksum add up to a
    // multiple of 256: a sum of 261 gives 251 (0xFB), and a sum of 256 gives 0.
    return (256 - sum % 256) % 256;
}

bool FrameChecksumValid(const QByteArray &frame) {
    // ETX, two digits and the terminator end the frame.
    const qsizetype etx = frame.size() - 4;
    // A frame shorter than four bytes, or without ETX at that place, fails before any digits are
    // read.
    if (etx < 0 || frame.at(etx) != Ctrl::ETX)
        return false;
    const QByteArray digits = frame.mid(etx + 1, 2);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)); }))
        return false;
    // The digits are compared as a number, so lowercase hex passes as well.
    return digits.toInt(nullptr, 16) == CalcCheckSum(frame.left(etx + 1));
}

QByteArray CommandCode(const QByteArray &frame) {
    constexpr qsizetype kCodeStart = 5; // STX "0001"
    constexpr qsizetype kCodeLength = 4;
    // Returns the four bytes after the station, such as "RC,R", or an empty array for a frame too
    // short to hold them.
    if (frame.size() < kCodeStart + kCodeLength)
        return {};
    return frame.mid(kCodeStart, kCodeLength);
}

bool WritesToDetector(QStringView command) {
    // Takes the three characters after the two-letter code, so "UX,W," counts as a write and
    // "RC,R," does not.
    const QStringView verb = command.mid(2, 3);
    return verb == u",W," || verb == u",C,";
}

bool RefusesCommand(const QByteArray &reply, const QByteArray &sentFrame) {
    // The byte right after the code and its comma must be NAK, and the reply must also pass its
    // checksum and carry the sent command's code.
    constexpr qsizetype kDataStart = 10; // STX "0001" code ","
    return reply.size() > kDataStart && reply.at(kDataStart) == Ctrl::NAK &&
           FrameChecksumValid(reply) && CommandCode(reply) == CommandCode(sentFrame);
}

QString ShowControlChars(const QByteArray &frame) {
    // Bytes below 32 and 0x7F never occur inside a double-byte character, so the text
    // between them decodes on its own; they themselves bypass the code page.
    QString shown;
    qsizetype runStart = 0;
    // As in encodeCommand, one extra step flushes the last run, and bytes below 32 and 0x7F end
    // runs.
    for (qsizetype i = 0; i <= frame.size(); ++i) {
        const uchar code = i < frame.size() ? static_cast<uchar>(frame.at(i)) : 0;
        if (i < frame.size() && code >= 32 && code != 0x7F)
            continue;
        if (i > runStart)
            shown += DecodeDeviceText(frame.mid(runStart, i - runStart));
        // CR, LF and 0x7F are shown as the characters themselves.
        if (i < frame.size())
            shown += isControl(code) ? controlName(code) : QString(QChar(code));
        runStart = i + 1;
    }
    return shown;
}

QByteArray StripControlChars(const QByteArray &text) {
    QByteArray kept;
    kept.reserve(text.size());
    for (const char c : text) {
        const uchar code = static_cast<uchar>(c);
        // Bytes below 32 and above 127 are dropped, including every byte of a double-byte
        // character.
        if (code >= 32 && code <= 127)
            kept += c;
    }
    return kept;
}

} // namespace tq
