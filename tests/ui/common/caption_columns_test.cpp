#include "ui/common/caption_columns.h"

#include "widgets/twips.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tq {
namespace {

// Rows at their design places while their text fits; a row whose text needs more moves the
// shown rows below it down by what it grew, and the frame grows with it. A hidden control
// moves with its row but needs no room.
TEST(FitRowHeights, RowsBelowATallerRowMoveDownByWhatItGrew) {
    QWidget frame;
    QLabel first(QStringLiteral("first"), &frame);
    QLabel beside(QStringLiteral("beside"), &frame);
    QLabel second(QStringLiteral("second"), &frame);
    QLabel hidden(QStringLiteral("hidden"), &frame);
    const double rowHeight = PixelsToTwipsY(first.sizeHint().height()) + 15;
    const double pitch = rowHeight + 45;
    const double frameHeight = 3 * pitch;
    const std::vector<DesignedControl> rows{{&first, 0, rowHeight},
                                            {&beside, 0, rowHeight},
                                            {&second, pitch, rowHeight},
                                            {&hidden, 2 * pitch, rowHeight}};

    FitRowHeights(&frame, frameHeight, rows);
    EXPECT_EQ(second.y(), TwipsToPixelsY(pitch));
    EXPECT_EQ(hidden.y(), TwipsToPixelsY(2 * pitch));
    EXPECT_EQ(frame.height(), TwipsToPixelsY(frameHeight));

    // Three lines beside the first caption; the last row's text grows too, but it is hidden.
    beside.setText(QStringLiteral("one\ntwo\nthree"));
    hidden.setText(QStringLiteral("a\nb\nc\nd"));
    hidden.hide();
    FitRowHeights(&frame, frameHeight, rows);
    const double grown = PixelsToTwipsY(beside.sizeHint().height()) - rowHeight;
    ASSERT_GT(grown, 0);
    EXPECT_EQ(beside.height(), TwipsToPixelsY(rowHeight + grown));
    EXPECT_EQ(first.height(), TwipsToPixelsY(rowHeight));
    EXPECT_EQ(first.y(), 0);
    EXPECT_EQ(second.y(), TwipsToPixelsY(pitch + grown));
    EXPECT_EQ(hidden.y(), TwipsToPixelsY(2 * pitch + grown));
    EXPECT_GE(hidden.height(), hidden.sizeHint().height()) << "as high as its text still";
    EXPECT_EQ(frame.height(), TwipsToPixelsY(frameHeight + grown));
}

} // namespace
} // namespace tq
