// The height a list cell's text needs, told from its characters: never less than the layout
// needs, at the list's fonts in the test's language, for the texts a listing holds and for
// any mix of their characters.
#include "core/font_settings.h"
#include "ui/browser/list_fit.h"
#include "ui/browser/text_height_bound.h"
#include "widgets/text_wrap.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace tq {
namespace {

// The list's font at the default size and at the largest, upright and italic, and the
// monospaced fonts a person may choose for it, which may draw the marks word wrap adds with
// an advance of their own.
std::vector<QFont> listFonts() {
    std::vector<QFont> families = {QApplication::font()};
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            families.emplace_back(family);
    std::vector<QFont> fonts;
    for (const QFont &family : families)
        for (double points : {0.0, double(kLargestFontSize)})
            for (bool italic : {false, true}) {
                QFont font = family;
                if (points > 0)
                    font.setPointSizeF(points);
                font.setItalic(italic);
                fonts.push_back(font);
            }
    return fonts;
}

// Texts as the list holds them, by kind: names, serial numbers, stations and users with
// blanks and without, dates of both languages, texts in the Japanese fonts and in fonts the
// list's font falls back on, texts whose word breaks are marked, and mixes of all their
// characters and of those told alone. Each is also taken broken anywhere and at its dashes,
// as the list may show it.
QStringList listTexts() {
    const QStringList table[] = {
        // ASCII
        {QStringLiteral("iv05080030_TQ62-000120_17"), QStringLiteral("TQ62-000120"),
         QStringLiteral("NORTH GATE PUMP HOUSE BOILER ROOM 7"),
         QStringLiteral("WWWWWWWW MMMM iiii"), QStringLiteral("5/1/2009 10:00:00 AM"),
         QStringLiteral("2009/05/01 10:00:00"), QStringLiteral("----(---)"),
         QStringLiteral("  two  blanks  "), QStringLiteral("trailing   "),
         QStringLiteral("A -B _ C")},
        // no blanks
        {QStringLiteral("BOILERROOMNUMBER"), QStringLiteral("OPERATOR-LONG-01"),
         QString(40, QLatin1Char('W')), QString(60, QLatin1Char('i')),
         QStringLiteral("AVAVAVAVAVAVAVAVTaTaTaTaTaWAWAWAWAffiffiffi")},
        // long
        {QStringLiteral("NORTH GATE PUMP HOUSE NUMBER 7 BOILER ROOM BESIDE THE WEST WALL OF "
                        "THE OLD MILL"),
         QStringLiteral("iv05080030_TQ62-000120_17 iv05080030_TQ62-000120_18 "
                        "iv05080030_TQ62-000120_19")},
        // Japanese
        {QStringLiteral("ボイラー室 第2号"), QStringLiteral("計測員 ヤマダ-01"),
         QStringLiteral("ボイラー室第二号北側ポンプ小屋"), QStringLiteral("2009年5月1日 10:00:00")},
        // half-width kana
        {QStringLiteral("ﾎﾞｲﾗｰ ｼﾂ 2"), QStringLiteral("ABｰｰCD"), QStringLiteral("ｰｰｰｰ"),
         QStringLiteral("OPﾟﾟ01"), QStringLiteral("｢ﾎﾟﾝﾌﾟ｣")},
        // full width and in fonts the list's font falls back on
        {QStringLiteral("ＴＱ６２－０００１２０"), QStringLiteral("TQ62-０１２"),
         QStringLiteral("°C ±0.5 µg/m³"), QStringLiteral("→ ① ※ ・ ー"), QStringLiteral("ー・ー"),
         QStringLiteral("A\u00A0B\u3000C"), QStringLiteral("ROOM\u3000NORTH")},
        // both languages
        {QStringLiteral("BOILER ROOM ボイラー室"), QStringLiteral("OPERATOR-01 ヤマダ"),
         QStringLiteral("TQ62-000120（北）"), QStringLiteral("ＣＨ４ (100.0%LEL)")},
        // word breaks marked
        {QStringLiteral("CH4(100.0%LEL)"), QStringLiteral("H2S(25ppm)"),
         QStringLiteral("CO (300ppm)"), QStringLiteral("O2[25.0%VOL]")},
    };
    QStringList plain;
    QString characters;
    QString told; // Latin and common ones
    for (const QStringList &kind : table)
        for (const QString &text : kind) {
            plain << text;
            for (const QChar c : text)
                if (!characters.contains(c)) {
                    characters += c;
                    if (c.script() == QChar::Script_Latin || c.script() == QChar::Script_Common)
                        told += c;
                }
        }
    QRandomGenerator random(6200);
    for (const QString &alphabet : {characters, told})
        for (int n = 0; n < 200; ++n) {
            QString text;
            for (int length = 4 + random.bounded(24); length > 0; --length)
                text += alphabet[random.bounded(alphabet.size())];
            plain << text;
        }
    QStringList texts;
    for (const QString &text : plain)
        texts << text << BreakableListText(text, true) << BreakableListText(text, false);
    return texts;
}

TEST(TextHeightBoundTest, NeverLessThanTheLayoutNeeds) {
    const QStringList texts = listTexts();
    for (const QFont &font : listFonts()) {
        TextHeightBound bound(font);
        for (const QString &text : texts)
            for (int width = 8; width <= 320; width += 9)
                if (const std::optional<int> most = bound.atMost(text, width)) {
                    ASSERT_GE(*most, WrappedTextHeight(font, text, width))
                        << text.toStdString() << " at " << width << " px in "
                        << font.toString().toStdString();
                }
    }
}

// Latin texts are told where their lines leave room, as the lines they take: on one line
// and, broken where they may break, on two.
TEST(TextHeightBoundTest, LatinTextsWithRoomToSpareAreTold) {
    for (const QFont &font : listFonts()) {
        TextHeightBound bound(font);
        for (const QString &text :
             {BreakableListText(QStringLiteral("TQ62-000120"), true),
              BreakableListText(QStringLiteral("BOILER ROOM 7"), true),
              QStringLiteral("5/1/2009 10:00:00 AM"), QStringLiteral("2009/05/01 10:00:00")}) {
            const int oneLine = OneLineTextWidth(font, text);
            for (int width : {oneLine + 20, oneLine / 2 + 30}) {
                ASSERT_LE(WrappedLineCount(font, text, width), 2);
                EXPECT_EQ(bound.atMost(text, width), WrappedTextHeight(font, text, width))
                    << text.toStdString() << " at " << width << " px";
            }
        }
    }
}

TEST(TextHeightBoundTest, TextsOfOneShapeTakeTheSameLines) {
    const QStringList texts = listTexts();
    for (const QFont &font : listFonts()) {
        TextHeightBound bound(font);
        for (const QString &text : texts) {
            const QString shape = bound.shape(text);
            for (int width = 8; width <= 320; width += 9)
                ASSERT_EQ(WrappedTextHeight(font, text, width),
                          WrappedTextHeight(font, shape, width))
                    << text.toStdString() << " at " << width << " px in "
                    << font.toString().toStdString();
        }
    }
}

TEST(TextHeightBoundTest, TextsWhoseLinesCannotBeToldAreLeftToTheLayout) {
    TextHeightBound bound(QApplication::font());
    for (const QString &text : {QStringLiteral("e\u0301t\u0301e\u0301"), QStringLiteral("مرحبا"),
                                QStringLiteral("two\tcolumns"), QStringLiteral("two\nlines"),
                                QStringLiteral("joined\u2060word"), QStringLiteral("📈 trend")})
        EXPECT_FALSE(bound.atMost(text, 1000)) << text.toStdString();
    EXPECT_EQ(bound.atMost(QString(), 10), QFontMetrics(QApplication::font()).height());
}

} // namespace
} // namespace tq
