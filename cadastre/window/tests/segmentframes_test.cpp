// The pictures of the rebuild's phases: what each frame shows, and that the
// frames of a phase repeat.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QStringList>

#include <QColor>
#include <QImage>

#include "cadastre/window/Tdziuzy_z_odc.h"
#include "core/edits/tests/edits_fixture.h"

namespace {

struct Counts {
    int black = 0, red = 0, green = 0;
};
Counts countColours(const QImage& image) {
    Counts c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() < 60 && p.green() < 60 && p.blue() < 60) ++c.black;
            if (p.red() > 200 && p.green() < 80 && p.blue() < 80) ++c.red;
            if (p.green() > 200 && p.red() < 80 && p.blue() < 80) ++c.green;
        }
    return c;
}

TEST(SegmentRunFrames, EachPhaseShowsItsPictureAndRepeats) {
    // Crossings: the lines grow, the crossing is circled in red at the end.
    EXPECT_EQ(countColours(SegmentRunFrame(0, 0)).red, 0);
    EXPECT_LT(countColours(SegmentRunFrame(0, 0)).black, countColours(SegmentRunFrame(0, 2)).black);
    EXPECT_GT(countColours(SegmentRunFrame(0, 3)).red, 10);
    // Free ends: the red circle blinks.
    EXPECT_GT(countColours(SegmentRunFrame(1, 0)).red, 10);
    EXPECT_EQ(countColours(SegmentRunFrame(1, 1)).red, 0);
    // Creation: side by side, then a green hatch.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(countColours(SegmentRunFrame(2, f)).green, 0) << f;
    EXPECT_LT(countColours(SegmentRunFrame(2, 0)).black, countColours(SegmentRunFrame(2, 3)).black);
    EXPECT_GT(countColours(SegmentRunFrame(2, 4)).green, 50);
    // Deletion: the hatched figure loses its sides.
    EXPECT_GT(countColours(SegmentRunFrame(3, 0)).green, 50);
    EXPECT_GT(countColours(SegmentRunFrame(3, 0)).black, countColours(SegmentRunFrame(3, 2)).black);
    EXPECT_EQ(countColours(SegmentRunFrame(3, 4)).black, 0);
    // The frames go round.
    EXPECT_EQ(SegmentRunFrame(0, 1), SegmentRunFrame(0, 5));
    EXPECT_EQ(SegmentRunFrame(2, 2), SegmentRunFrame(2, 7));
    EXPECT_EQ(SegmentRunFrame(1, 0).size(), QSize(48, 48));
}

// The window's buttons in Polish, none of Qt's English defaults.
class SegmentRunButtons : public EditsFixture {};

TEST_F(SegmentRunButtons, CaptionsArePolish) {
    Tdziuzy_z_odc w(nullptr, t(), 'd', {});
    QStringList captions;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) captions << b->text();
    captions.sort();
    EXPECT_EQ(captions.join('|').toStdString(), "Anuluj|OK|Pomiń");
}

}  // namespace
