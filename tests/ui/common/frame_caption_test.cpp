#include "ui/common/frame_caption.h"

#include "widgets/twips.h"

#include <QFontMetrics>
#include <QGroupBox>

#include <gtest/gtest.h>

namespace tq {
namespace {

// A page whose first row stands 240 twips below its frame's top stays about where it is
// under a caption of the usual size, and moves down, keeping its bottom, under a caption too
// tall for that room: far enough that the row clears the caption's letters.
TEST(FrameCaption, APageMovesDownOnlyUnderACaptionTooTallForItsRoom) {
    QGroupBox frame;
    frame.setTitle(QStringLiteral("Data View(Interval Trend)"));
    SetFrameCaptionStyle(frame);
    frame.resize(600, 400);
    QWidget page(&frame);
    for (const int points : {9, 30}) {
        QFont font = frame.font();
        font.setPointSize(points);
        font.setBold(true);
        frame.setFont(font);
        frame.show();
        const double ph = PlaceUnderCaption(page, PixelsToTwipsX(600), PixelsToTwipsY(400), 240);
        EXPECT_EQ(page.y() + page.height(), 400) << points;
        EXPECT_EQ(page.height(), TwipsToPixelsY(ph)) << points;
        const QFontMetrics metrics(font);
        if (points == 9) {
            // At most the few pixels of air kept under the letters (a Japanese font's
            // letters reach lower than others).
            EXPECT_LE(page.y(), 3);
        } else {
            // The caption's letters reach at least their ascent below the frame's top.
            EXPECT_GE(page.y() + TwipsToPixelsY(240), metrics.ascent());
        }
    }
}

} // namespace
} // namespace tq
