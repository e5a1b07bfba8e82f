/*
 * Holds glyph outlines read from font files against known facts of the fonts, against Qt's reading
 * of the same file and against a small Type 1 font with known coordinates. Without a size an
 * outline is in the font's own units with y growing upward; with a size it is scaled to that em.
 * The lookups by family go through findFontFile and must end at the same files that the direct
 * reads open. The DejaVu fonts must therefore be installed where the path below says.
 */
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/glyph.h"

using namespace kavro::gdi;

namespace {

// This is also the exact path that the family lookup must return further down, so the same font
// installed elsewhere would not do.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every contour starts where its last segment ends.
void expectClosed(const GlyphOutline& g) {
    for (const OutlineContour& c : g.contours) {
        // ASSERT leaves only this helper, not the calling test; it stands before back(), which
        // needs at least one segment.
        ASSERT_FALSE(c.segments.empty());
        EXPECT_EQ(c.segments.back().end, c.start);
    }
}

int countKind(const GlyphOutline& g, OutlineSegment::Kind k) {
    int n = 0;
    // The comparison adds 0 or 1 per segment.
    for (const OutlineContour& c : g.contours)
        for (const OutlineSegment& s : c.segments) n += s.kind == k;
    return n;
}

TEST(GlyphOutline, TrueTypeLetterHasClosedQuadraticContours) {
    auto o = glyphOutlineFromFile(kDejaVu, U'O');
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->unitsPerEm, 2048);
    EXPECT_EQ(o->contours.size(), 2u) << "outer ring and counter";
    expectClosed(*o);
    // Curves must survive as curves: an outline flattened into short lines would fail here.
    EXPECT_GT(countKind(*o, OutlineSegment::Kind::Quadratic), 4);
    EXPECT_EQ(countKind(*o, OutlineSegment::Kind::Cubic), 0) << "TrueType has no cubic curves";
    EXPECT_GT(o->advance, 1000);

    auto a = glyphOutlineFromFile(kDejaVu, U'a');
    ASSERT_TRUE(a.has_value());
    expectClosed(*a);
    EXPECT_GT(countKind(*a, OutlineSegment::Kind::Line), 0);
    // At a size the same outline is scaled to the em.
    auto small = glyphOutlineFromFile(kDejaVu, U'a', 20);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->unitsPerEm, 20);
    ASSERT_EQ(small->contours.size(), a->contours.size());
    // The tolerance of 1e-9 demands plain scaling without rounding to whole pixels: 1000 units
    // become 9.765625, not 10.
    EXPECT_NEAR(small->contours[0].start.x, a->contours[0].start.x * 20 / 2048, 1e-9);
    EXPECT_NEAR(small->contours[0].start.y, a->contours[0].start.y * 20 / 2048, 1e-9);
    EXPECT_NEAR(small->advance, a->advance * 20 / 2048, 1e-9);
}

TEST(GlyphOutline, OnCurvePointsAgreeWithQtsReadingOfTheFont) {
    // Qt turns each quadratic into a cubic with the same ends; ends and moves must match
    // (within half a unit: Qt reads the outline at a pixel size, in 1/64 pixels).
    QRawFont raw(QString::fromStdString(kDejaVu), 2048);
    // The pixel size equals the units per em, so one Qt pixel is one font unit and the points
    // compare without scaling.
    ASSERT_TRUE(raw.isValid());
    for (char32_t ch : {U'a', U'g', U'&', U'ł', U'Ż'}) {
        auto o = glyphOutlineFromFile(kDejaVu, ch);
        ASSERT_TRUE(o.has_value());
        QList<quint32> idx = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
        ASSERT_EQ(idx.size(), 1);
        EXPECT_EQ(o->glyphIndex, idx[0]);
        QPainterPath path = raw.pathForGlyph(idx[0]);
        std::vector<OutlinePoint> ours, theirs;
        // Control points are left out, because those of Qt's cubics differ from those of the
        // quadratics they came from.
        for (const OutlineContour& c : o->contours) {
            ours.push_back(c.start);
            for (const OutlineSegment& s : c.segments) ours.push_back(s.end);
        }
        for (int i = 0; i < path.elementCount(); ++i) {
            QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::CurveToDataElement) continue;
            // Qt stores a cubic as three elements: the first control point here, then the second
            // control point and the end as data elements. The end is therefore at i + 2, and the
            // loop skips both data elements when it reaches them.
            if (e.type == QPainterPath::CurveToElement) {
                e = path.elementAt(i + 2);  // the curve's end point
            }
            OutlinePoint p{e.x, -e.y};  // Qt's y grows downward
            // A move is exempt because a new contour may start just where the last one ended, and
            // our list holds that start too.
            if (!theirs.empty() && e.type != QPainterPath::MoveToElement && std::fabs(theirs.back().x - p.x) < 1e-6 &&
                std::fabs(theirs.back().y - p.y) < 1e-6)
                continue;  // a line of no length
            theirs.push_back(p);
        }
        // The loop below indexes both lists with one counter, so a difference in length must stop
        // the test here.
        ASSERT_EQ(ours.size(), theirs.size()) << static_cast<unsigned>(ch);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_NEAR(ours[i].x, theirs[i].x, 0.6) << static_cast<unsigned>(ch) << " point " << i;
            EXPECT_NEAR(ours[i].y, theirs[i].y, 0.6) << static_cast<unsigned>(ch) << " point " << i;
        }
    }
}

TEST(GlyphOutline, PostScriptOutlineKeepsItsCubicCurve) {
    // A one-glyph Type 1 font made by data/make_cubic_pfa.py.
    auto o = glyphOutlineFromFile(std::string(KAVRO_SOURCE_DIR) + "/platform/gdi/tests/data/cubic.pfa", U'A');
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->unitsPerEm, 1000);
    EXPECT_EQ(o->advance, 600);
    ASSERT_EQ(o->contours.size(), 1u);
    const OutlineContour& c = o->contours[0];
    EXPECT_EQ(c.start, (OutlinePoint{100, 0}));
    ASSERT_EQ(c.segments.size(), 3u);
    EXPECT_EQ(c.segments[0].kind, OutlineSegment::Kind::Line);
    EXPECT_EQ(c.segments[0].end, (OutlinePoint{500, 0}));
    EXPECT_EQ(c.segments[1].kind, OutlineSegment::Kind::Cubic);
    EXPECT_EQ(c.segments[1].control1, (OutlinePoint{500, 300}));
    EXPECT_EQ(c.segments[1].control2, (OutlinePoint{400, 700}));
    EXPECT_EQ(c.segments[1].end, (OutlinePoint{100, 700}));
    // The closing line runs from (100, 700) back to the start; its end is left to expectClosed,
    // which compares it with (100, 0).
    EXPECT_EQ(c.segments[2].kind, OutlineSegment::Kind::Line);
    expectClosed(*o);
}

TEST(GlyphOutline, BlankMissingAndFoundByFamily) {
    auto space = glyphOutlineFromFile(kDejaVu, U' ');
    // A blank glyph is still a result, with an advance and no contours; an empty optional is kept
    // for a missing character or file.
    ASSERT_TRUE(space.has_value());
    EXPECT_FALSE(space->hasOutline());
    EXPECT_GT(space->advance, 0);
    EXPECT_FALSE(glyphOutlineFromFile(kDejaVu, U'\U000F0000').has_value()) << "a character the font lacks";
    EXPECT_FALSE(glyphOutlineFromFile("/nonexistent/font.ttf", U'a').has_value());

    Font f;
    f.family = "DejaVu Sans";
    auto file = findFontFile(f);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path, kDejaVu);
    f.bold = true;
    auto bold = findFontFile(f);
    ASSERT_TRUE(bold.has_value());
    EXPECT_TRUE(bold->isBold);
    EXPECT_NE(bold->path.find("Bold"), std::string::npos);
    // One call resolves the family and the other opens the bold file directly, so equal advances
    // show that both read the same face.
    auto byFamily = glyphOutline(f, U'a');
    auto boldFile = glyphOutlineFromFile(bold->path, U'a');
    ASSERT_TRUE(byFamily && boldFile);
    EXPECT_EQ(byFamily->advance, boldFile->advance) << "the real bold face, not a thickened regular one";
}

}  // namespace
