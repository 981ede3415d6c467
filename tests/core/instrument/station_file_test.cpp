/*
 * Tests reading and writing station list files, one station per line as a number, a separator and
 * a name. ReadStationFile returns a StationFileImport with either the names or an error of message
 * id and parameters; a file breaking a limit is refused whole, naming the file, the 1-based line
 * and the cause. The cases fix field splitting, line endings, encodings, the caps of 256 stations,
 * 51 fields and 4,096 characters a line, and a small memory cost on huge files. WriteStationFile
 * is checked for a byte-exact round trip and for keeping the old file when writing fails.
 */
#include "core/instrument/station_file.h"

#include "bench_support.h"
#include "core/messages.h"
#include "core/text_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace tq {
namespace {

class StationFileTest : public test::TempFolderTest {};

QByteArray numbered(int count, const QByteArray &lineEnd = "\r\n") {
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += QByteArray::number(i) + ",S" + QByteArray::number(i) + lineEnd;
    return out;
}

TEST_F(StationFileTest, ImportsTheNamesOfEachLine) {
    struct Case {
        const char *what;
        QByteArray content;
        QStringList names; // empty list: count given instead
        int count;
    };
    // Each case fixes one reading rule: the first field is dropped and later fields are joined
    // back with commas, a Tab also separates, and a line with no separator or an empty line still
    // takes a station with an empty name.
    const std::vector<Case> cases = {
        {"3 lines", "1,A\r\n2,B\r\n3,C\r\n", {"A", "B", "C"}, 3},
        {"number ignored, blank kept", "7,NORTH GATE\r\n", {"NORTH GATE"}, 1},
        {"further fields after a comma", "1,NORTH,GATE\r\n", {"NORTH,GATE"}, 1},
        {"Tab as separator", "1\tNORTH\tGATE\r\n", {"NORTH,GATE"}, 1},
        {"two commas as one", "1,,NORTH\r\n", {"NORTH"}, 1},
        {"leading comma: empty name", ",NORTH\r\n", {""}, 1},
        {"no separator: empty name", "NORTH\r\n2,B\r\n", {"", "B"}, 2},
        {"empty line takes a station", "\r\n2,B\r\n", {"", "B"}, 2},
        {"LF only ends lines", "1,A\n2,B\n3,C\r\n", {"A", "B", "C"}, 3},
        {"CR only ends lines", "1,A\r2,B\r", {"A", "B"}, 2},
        {"no final line end", "1,A\r\n2,B", {"A", "B"}, 2},
        {"17 characters kept as read", "1,ABCDEFGHIJKLMNOPQ\r\n", {"ABCDEFGHIJKLMNOPQ"}, 1},
        {"quotes are plain characters", "1,\"A;B\"\r\n", {"\"A;B\""}, 1},
        {"UTF-8 text", "1,ÄB\r\n", {QString::fromUtf8("ÄB")}, 1},
        {"UTF-8 byte-order mark dropped",
         "\xEF\xBB\xBF"
         "1,A\r\n",
         {"A"},
         1},
        {"300 lines give 256 names", numbered(300), {}, 256},
        {"nothing after the 256th line is read", numbered(256) + QByteArray(5000, '\0'), {}, 256},
        {"51 fields, the last one too",
         "1" + QByteArray(",x").repeated(50) + "\r\n",
         {QStringList(50, QStringLiteral("x")).join(QLatin1Char(','))},
         1},
        {"4,096 characters", "1," + QByteArray(4094, 'A') + "\r\n", {QString(4094, 'A')}, 1},
        // Control characters other than NUL stay in the name, which the list marks unfit.
        {"delete", "1,A\x7F\r\n", {"A\x7F"}, 1},
        {"form feed", "1,A\fB\r\n2,C\r\n", {"A\fB", "C"}, 2},
        {"escape", "1,\x1B[1mA\r\n", {"\x1B[1mA"}, 1},
        {"UTF-8 C1 control", "1,A\xC2\x85\r\n", {QString::fromUtf8("A\xC2\x85")}, 1},
        {"4,096 characters of three bytes each",
         "1," + QByteArray("\xE9\xA7\x85").repeated(4094),
         {QString::fromUtf8("\xE9\xA7\x85").repeated(4094)},
         1},
    };
    // Every case rewrites the same s.csv, so no case reads another's content; message id 0 means
    // the file was taken.
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("s.csv"));
        test::writeFile(file, c.content);
        const StationFileImport read = ReadStationFile(file);
        EXPECT_EQ(read.error.messageId, 0) << c.what;
        // The 4,094 three-byte characters make a 12,284-byte line that is still taken, so the line
        // cap counts characters, not bytes.
        EXPECT_EQ(read.names.size(), c.count) << c.what;
        // Lists of 256 names are checked by count only.
        if (!c.names.isEmpty()) {
            EXPECT_EQ(read.names, c.names) << c.what;
        }
    }
}

TEST_F(StationFileTest, LinesInTheActiveCodePageWhenNotUtf8) {
    const QString file = path(QStringLiteral("s.csv"));
    // Windows-1252 in English, Shift_JIS in Japanese.
    const QString name = JapaneseActive() ? QString::fromUtf8("駅X") : QString::fromUtf8("ÄX");
    // EncodeDeviceText gives the name in the active code page's bytes, which must come back as the
    // same name.
    test::writeFile(file, "1," + EncodeDeviceText(name) + "\r\n");
    EXPECT_EQ(ReadStationFile(file).names, QStringList{name});
}

// A file that is no station list is refused whole, naming the line and the cause.
TEST_F(StationFileTest, AFileThatIsNoStationListGivesNoNames) {
    struct Case {
        const char *what;
        QByteArray content;
        int line;
        QString cause;
    };
    const QString tooLong = LoadMessage(30305);
    const QString tooManyFields = LoadMessage(30306);
    const QString wide = LoadMessage(30308);
    const QString nul = LoadMessage(30307, {QStringLiteral("U+0000")});
    // The line named is the first bad one, even after good lines; a UTF-32 LE mark begins with the
    // UTF-16 LE mark, and both count as wide text.
    const std::vector<Case> cases = {
        {"60 fields", "1,A\r\n1" + QByteArray(",x").repeated(59) + "\r\n", 2, tooManyFields},
        {"52 fields", "1" + QByteArray(",x").repeated(51) + "\r\n", 1, tooManyFields},
        {"4,097 characters", "1,A\r\n2," + QByteArray(4095, 'A') + "\r\n", 2, tooLong},
        {"a line too long to read whole", "1,A\r\n2,B\r\n" + QByteArray(20000, 'A'), 3, tooLong},
        {"NUL byte", QByteArrayLiteral("1,A\r\n2,B\r\n3,C\0D\r\n"), 3, nul},
        {"binary data",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01\0\0",
                    9),
         1, nul},
        {"UTF-16 without a mark", QByteArray("1\0,\0A\0\r\0\n\0", 10), 1, nul},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "1\0,\0A\0",
                    8),
         1, wide},
        {"UTF-16 BE",
         QByteArray("\xFE\xFF\0"
                    "1\0,\0A",
                    8),
         1, wide},
        {"UTF-32 LE",
         QByteArray("\xFF\xFE\0\0"
                    "1\0\0\0",
                    8),
         1, wide},
        {"UTF-32 BE",
         QByteArray("\0\0\xFE\xFF\0\0\0"
                    "1",
                    8),
         1, wide},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("bad.csv"));
        test::writeFile(file, c.content);
        const StationFileImport read = ReadStationFile(file);
        // 30304 is the refusal; its parameters are the bare file name, the line number as text and
        // the cause.
        EXPECT_EQ(read.error.messageId, 30304) << c.what;
        EXPECT_EQ(read.error.params,
                  QStringList({QStringLiteral("bad.csv"), QString::number(c.line), c.cause}))
            << c.what;
        // A refusal yields no names at all, not even those of the lines before the bad one.
        EXPECT_TRUE(read.names.isEmpty()) << c.what;
    }
    // A file that does not exist gives 30303 with the name and a nonempty second parameter.
    const StationFileImport missing = ReadStationFile(path(QStringLiteral("none.csv")));
    EXPECT_EQ(missing.error.messageId, 30303);
    EXPECT_EQ(missing.error.params.value(0), QStringLiteral("none.csv"));
    EXPECT_FALSE(missing.error.params.value(1).isEmpty());
    EXPECT_TRUE(missing.names.isEmpty());
}

// However large the file, the reading stops at the first line too long or after the
// stations, so it costs a few megabytes.
TEST_F(StationFileTest, AHugeFileIsRefusedWithoutReadingIt) {
    struct Case {
        const char *what;
        QByteArray head; // then the file grows to 512 MB of NUL bytes
        int line;
    };
    for (const Case &c :
         {Case{"one line", "1,", 1}, Case{"after the stations", numbered(256), 0}}) {
        const QString file = path(QStringLiteral("huge.csv"));
        test::writeFile(file, c.head);
        // Resizing pads the file with zero bytes up to 512 MB, 512 << 20.
        ASSERT_TRUE(QFile(file).resize(qint64(512) << 20)) << c.what;
        // The peak is reset so that only this read's growth is held against the 20 MB bound.
        bench::ResetPeakResident();
        const double before = bench::PeakResidentMB();
        const StationFileImport read = ReadStationFile(file);
        EXPECT_LT(bench::PeakResidentMB() - before, 20.0) << c.what;
        if (c.line == 0) {
            EXPECT_EQ(read.error.messageId, 0) << c.what;
            EXPECT_EQ(read.names.size(), 256) << c.what;
        } else {
            // For "1," followed by zeros the cause expected is length, message 30305, not the NUL
            // cause, although the third byte is already a NUL.
            EXPECT_EQ(read.error.params.value(1), QString::number(c.line)) << c.what;
            EXPECT_EQ(read.error.params.value(2), LoadMessage(30305)) << c.what;
        }
        // Removing the 512 MB file before the next case keeps the temporary folder small.
        QFile::remove(file);
    }
}

TEST_F(StationFileTest, TheRefusalNamesTheFileTheLineAndTheCause) {
    const QString file = path(QStringLiteral("bad.csv"));
    // QByteArrayLiteral keeps the NUL inside the text; a plain char pointer would end the array
    // there, which is also why the binary and wide cases above pass explicit lengths.
    test::writeFile(file, QByteArrayLiteral("1,A\r\n2,B\0\r\n"));
    const QString text = ReadStationFile(file).error.text();
    const QString expected =
        JapaneseActive()
            ? QString::fromUtf8(
                  "bad.csv はステーションリストではないため、インポートしませんでした: 2 "
                  "行目に制御文字 U+0000 があります。")
            : QStringLiteral("bad.csv is not a station list and was not imported: line 2 holds the "
                             "control character U+0000.");
    EXPECT_EQ(text, expected);
}

TEST_F(StationFileTest, ExportAndImportGiveTheSameNames) {
    QStringList names;
    for (int i = 0; i < 256; ++i)
        names.append(QString(16, '-'));
    names[0] = QStringLiteral("  LEAD");
    names[1] = QStringLiteral("TRAIL  ");
    names[2] = QString();
    names[3] = QStringLiteral(" A B ");
    const QString file = path(QStringLiteral("Station.csv"));
    ASSERT_EQ(WriteStationFile(file, names).messageId, 0);
    const QByteArray bytes = test::readFile(file);
    // Names are written as given, spaces and empty names included, each after its 1-based number
    // and a comma and ended by CRLF.
    EXPECT_TRUE(
        bytes.startsWith("1,  LEAD\r\n2,TRAIL  \r\n3,\r\n4, A B \r\n5,----------------\r\n"));
    EXPECT_TRUE(bytes.endsWith("256,----------------\r\n"));
    // Reading back gives the same 256 names, so neither side trims anything.
    EXPECT_EQ(ReadStationFile(file).names, names);
}

TEST_F(StationFileTest, AFailedExportKeepsTheOldFileAndSaysWhy) {
    const QString file = path(QStringLiteral("Station.csv"));
    test::writeFile(file, "1,OLD\r\n");
    StationFileError error;
    {
        // The limit holds only inside the braces; the new text, "1,NEW\r\n2,NAMES\r\n", is 16
        // bytes against its 8.
        test::FileSizeLimit full(8); // the new list does not fit
        error = WriteStationFile(file, {QStringLiteral("NEW"), QStringLiteral("NAMES")});
    }
    EXPECT_EQ(error.messageId, 30302);
    EXPECT_EQ(error.params.value(0), QStringLiteral("Station.csv"));
    // The file-size limit fails the write as a full disk would: told in words.
    EXPECT_EQ(error.params.value(1), LoadMessage(30015));
    // The old bytes survive, so the failed write neither replaced nor cut the file.
    EXPECT_EQ(test::readFile(file), QByteArray("1,OLD\r\n"));
}

TEST(StationName, ValidNames) {
    // An empty name is valid, 16 characters is the most, and a comma or * makes a name invalid.
    EXPECT_TRUE(IsValidStationName(QString()));
    EXPECT_TRUE(IsValidStationName(QStringLiteral("A-_/ 09az")));
    EXPECT_TRUE(IsValidStationName(QString(16, 'A')));
    EXPECT_FALSE(IsValidStationName(QString(17, 'A')));
    EXPECT_FALSE(IsValidStationName(QStringLiteral("NORTH,GATE")));
    EXPECT_FALSE(IsValidStationName(QStringLiteral("A*")));
}

} // namespace
} // namespace tq
