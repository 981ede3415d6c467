#include "widgets/font_copy.h"
#include "widgets/text_wrap.h"
#include "widgets/twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(Twips, FollowTheScreensLogicalDpi) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(TwipsPerPixelX(), 1440.0 / screen->logicalDotsPerInchX());
    EXPECT_DOUBLE_EQ(TwipsPerPixelY(), 1440.0 / screen->logicalDotsPerInchY());
}

TEST(Twips, ConversionsRoundTrip) {
    for (int pixels : {0, 1, 7, 640, -3}) {
        EXPECT_EQ(PixelsToTwipsX(pixels), qRound(pixels * TwipsPerPixelX())) << pixels;
        EXPECT_EQ(TwipsToPixelsX(PixelsToTwipsX(pixels)), pixels) << pixels;
        EXPECT_EQ(TwipsToPixelsY(PixelsToTwipsY(pixels)), pixels) << pixels;
    }
    // 15 twips per pixel at 96 dpi.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() == 96) {
        EXPECT_EQ(PixelsToTwipsX(100), 1500);
    }
}

TEST(Twips, ClientSizeOfAWindow) {
    QWidget window;
    window.resize(200, 150);
    qint32 width = -1;
    qint32 height = -1;
    GetClientSizeTwips(&window, width, height);
    EXPECT_EQ(width, PixelsToTwipsX(200));
    EXPECT_EQ(height, PixelsToTwipsY(150));

    GetClientSizeTwips(nullptr, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(CopyFont, CopiesTheListedAttributesOnly) {
    QFont source(QStringLiteral("Noto Sans"), 13);
    source.setItalic(true);
    source.setStrikeOut(true);
    source.setUnderline(true);
    source.setWeight(QFont::DemiBold);
    QFont target(QStringLiteral("Serif"), 8);
    target.setBold(true);
    target.setLetterSpacing(QFont::AbsoluteSpacing, 2);

    CopyFont(target, source);
    EXPECT_EQ(target.family(), source.family());
    EXPECT_EQ(target.pointSizeF(), 13.0);
    EXPECT_TRUE(target.italic());
    EXPECT_TRUE(target.strikeOut());
    EXPECT_TRUE(target.underline());
    EXPECT_EQ(target.weight(), QFont::DemiBold);
    EXPECT_EQ(target.letterSpacing(), 2.0);
}

TEST(CopyFont, PlainSourceClearsBoldAndPixelSizeCarries) {
    QFont source(QStringLiteral("Noto Sans"));
    source.setPixelSize(20);
    QFont target(QStringLiteral("Serif"), 8, QFont::Bold, true);
    CopyFont(target, source);
    EXPECT_FALSE(target.bold());
    EXPECT_FALSE(target.italic());
    EXPECT_EQ(target.pixelSize(), 20);
}

// Word wrap breaks at blanks and where Japanese words end, inside a piece only where it
// is wider than the line; the blank a line ends on takes no room.
TEST(TextWrap, PiecesAndLinesBreakWhereItemViewsBreak) {
    QFont font;
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const QString latin = QStringLiteral("aa bbbb c");
    const int bbbb = WidestUnbreakablePiece(font, latin);
    EXPECT_NEAR(bbbb, metrics.horizontalAdvance(QStringLiteral("bbbb")), 1);
    EXPECT_NEAR(OneLineTextWidth(font, latin), metrics.horizontalAdvance(latin), 1);
    EXPECT_EQ(WidestUnbreakablePiece(font, QStringLiteral("word")),
              OneLineTextWidth(font, QStringLiteral("word")));

    const int line = WrappedTextHeight(font, QStringLiteral("x"), 1000);
    EXPECT_GE(line, metrics.height());
    EXPECT_EQ(WrappedTextHeight(font, latin, OneLineTextWidth(font, latin)), line);
    EXPECT_EQ(WrappedTextHeight(font, latin, OneLineTextWidth(font, latin) - 1), 2 * line);
    // "aa" / "bbbb" / "c"
    EXPECT_EQ(WrappedTextHeight(font, latin, bbbb), 3 * line);
    // A piece wider than the line breaks inside.
    const QString piece = QStringLiteral("unbreakable");
    EXPECT_EQ(WrappedTextHeight(font, piece, WidestUnbreakablePiece(font, piece)), line);
    EXPECT_GE(WrappedTextHeight(font, piece, WidestUnbreakablePiece(font, piece) / 2), 2 * line);
    EXPECT_EQ(WrappedTextHeight(font, QString(), 5), metrics.height());
}

// The pieces word wrap makes of a text at no width at all: each line holds one.
QStringList piecesOf(const QFont &font, const QString &text) {
    QTextLayout layout(MarkWordBreaks(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        QString piece = layout.text().mid(line.textStart(), line.textLength()).trimmed();
        piece.remove(QChar(0x2060)).remove(QChar(0x200B));
        pieces << piece;
    }
    layout.endLayout();
    return pieces;
}

// Headings break only where a word ends: at blanks, where Japanese meets another script,
// before a bracket and between a number and its unit in brackets; never inside a run of
// kanji or of katakana.
TEST(TextWrap, HeadingsBreakOnlyWhereAWordEnds) {
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("ｵｰﾄｷｬﾙ"), {QStringLiteral("ｵｰﾄｷｬﾙ")}},
        {QStringLiteral("校正前"), {QStringLiteral("校正前")}},
        {QStringLiteral("校正期限(日)"), {QStringLiteral("校正期限"), QStringLiteral("(日)")}},
        {QStringLiteral("最終ﾀﾞｳﾝﾛｰﾄﾞ"), {QStringLiteral("最終"), QStringLiteral("ﾀﾞｳﾝﾛｰﾄﾞ")}},
        {QStringLiteral("ｽﾃｰｼｮﾝID"), {QStringLiteral("ｽﾃｰｼｮﾝ"), QStringLiteral("ID")}},
        {QStringLiteral("第1警報"), {QStringLiteral("第1警報")}},
        {QStringLiteral("ｲﾝﾀｰﾊﾞﾙ時間(秒)"),
         {QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"), QStringLiteral("時間"), QStringLiteral("(秒)")}},
        {QStringLiteral("Cal.Due(Days)"), {QStringLiteral("Cal.Due"), QStringLiteral("(Days)")}},
        {QStringLiteral("Last Download"), {QStringLiteral("Last"), QStringLiteral("Download")}},
        // A gas title's unit may go to the next line, its number and each word stay whole.
        {QStringLiteral("CH4 (100.0%LEL)"),
         {QStringLiteral("CH4"), QStringLiteral("(100.0"), QStringLiteral("%LEL)")}},
        {QStringLiteral("CO(500ppm)"),
         {QStringLiteral("CO"), QStringLiteral("(500"), QStringLiteral("ppm)")}},
        {QStringLiteral("(05/24)"), {QStringLiteral("(05/24)")}},
        {QStringLiteral("H2S2"), {QStringLiteral("H2S2")}},
        // A digit inside a word begins no number, in brackets too.
        {QStringLiteral("(H2S)"), {QStringLiteral("(H2S)")}},
        {QStringLiteral("O2 (CH4)"), {QStringLiteral("O2"), QStringLiteral("(CH4)")}},
        {QStringLiteral("(1ｱ)"), {QStringLiteral("(1ｱ)")}},
    };
    QFont font;
    font.setPointSize(12);
    for (const auto &[text, pieces] : cases) {
        EXPECT_EQ(piecesOf(font, text), pieces) << text.toStdString();
        int widest = 0;
        for (const QString &piece : pieces)
            widest = std::max(widest, OneLineTextWidth(font, piece));
        EXPECT_NEAR(WidestUnbreakablePiece(font, text), widest, 1) << text.toStdString();
        // The marks show nothing.
        const QFontMetrics metrics(font);
        EXPECT_NEAR(metrics.horizontalAdvance(MarkWordBreaks(text)),
                    metrics.horizontalAdvance(text), 1)
            << text.toStdString();
    }
}

// A heading too wide for its column takes two lines, broken at the word end nearest its
// middle; one without a word end stays as it is.
TEST(TextWrap, TwoLineHeadings) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("SerialNo"), QStringLiteral("Serial\nNo")},
        {QStringLiteral("StationID"), QStringLiteral("Station\nID")},
        {QStringLiteral("UserID"), QStringLiteral("User\nID")},
        {QStringLiteral("Date/Time"), QStringLiteral("Date/\nTime")},
        {QStringLiteral("Serial No."), QStringLiteral("Serial\nNo.")},
        {QStringLiteral("Last Download"), QStringLiteral("Last\nDownload")},
        {QStringLiteral("ｼﾘｱﾙNo"), QStringLiteral("ｼﾘｱﾙ\nNo")},
        {QStringLiteral("最終ﾀﾞｳﾝﾛｰﾄﾞ"), QStringLiteral("最終\nﾀﾞｳﾝﾛｰﾄﾞ")},
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {QStringLiteral("ｵｰﾄｷｬﾙ"), QStringLiteral("ｵｰﾄｷｬﾙ")},
    };
    for (const auto &[heading, shown] : cases)
        EXPECT_EQ(TwoLineHeading(heading), shown) << heading.toStdString();
}

// A dash placeholder, or a name under BreakableAnywhere, breaks into pieces narrower than the
// whole; blanks and the text shown stay as they were.
TEST(TextWrap, BreakableTextsKeepTheirLooks) {
    const QFont font(QStringLiteral("DejaVu Sans"), 12);
    const QString dashes(16, QLatin1Char('-'));
    const QString name = QStringLiteral("iv06115000_X1");
    const std::vector<std::pair<QString, QString>> cases = {
        {dashes, BreakableDashRuns(dashes)},
        {QStringLiteral("A--B"), BreakableDashRuns(QStringLiteral("A--B"))},
        {name, BreakableAnywhere(name)},
        {QStringLiteral("TANK 7"), BreakableAnywhere(QStringLiteral("TANK 7"))},
    };
    for (const auto &[plain, marked] : cases) {
        EXPECT_EQ(QString(marked).remove(QChar(0x200B)), plain) << plain.toStdString();
        EXPECT_EQ(OneLineTextWidth(font, marked), OneLineTextWidth(font, plain))
            << plain.toStdString();
        EXPECT_LT(WidestUnbreakablePiece(font, marked), WidestUnbreakablePiece(font, plain))
            << plain.toStdString();
    }
    EXPECT_EQ(BreakableDashRuns(name), name);
}

} // namespace
} // namespace tq
