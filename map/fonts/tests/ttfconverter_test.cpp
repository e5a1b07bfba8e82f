/*
 * Checks how outlines become closed chains of integer stroke records, first on small hand-built
 * outlines and then on glyphs of an installed DejaVu Sans. The hand-built cases call
 * FlattenOutline directly, so their expected points can be worked out in the test. The glyph cases
 * go through GlyphStrokes and compare its result with the raw outline or with a second conversion;
 * they are skipped where the font file does not exist.
 */
#include "map/fonts/ttfconverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/gdi/glyph.h"

namespace {

using kavro::gdi::GlyphOutline;
using kavro::gdi::OutlineContour;
using kavro::gdi::OutlinePoint;
using kavro::gdi::OutlineSegment;
using Kind = OutlineSegment::Kind;

OutlineSegment line(double x, double y) { return {Kind::Line, {}, {}, {x, y}}; }
OutlineSegment quad(double cx, double cy, double x, double y) { return {Kind::Quadratic, {cx, cy}, {}, {x, y}}; }
OutlineSegment cubic(double ax, double ay, double bx, double by, double x, double y) {
    return {Kind::Cubic, {ax, ay}, {bx, by}, {x, y}};
}

// A line, a quadratic and a cubic curve, on a grid where every curve point
// at t = k/4 is a whole number.
GlyphOutline sampleOutline() {
    GlyphOutline g;
    g.contours.push_back({{0, 0},
                          {line(640, 0), quad(1280, 0, 1280, 640), cubic(1280, 1280, 0, 1280, 0, 640), line(0, 0)}});
    return g;
}

std::vector<std::array<int, 2>> startPoints(const TStrokeCollection& c, int contour) {
    std::vector<std::array<int, 2>> p;
    // A contour that does not exist has start -1 and length -1, so the condition is i < -2 with i
    // at -1: the loop ends at once and the list stays empty.
    for (int i = c.StrokeStart(contour); i < c.StrokeStart(contour) + c.StrokeLength(contour); ++i)
        p.push_back({c.Records()[i].X1, c.Records()[i].Y1});
    return p;
}

// Every record starts where the one before ended, and the contour closes.
void expectClosedChains(const TStrokeCollection& c) {
    for (int k = 0; k < c.StrokeCount(); ++k) {
        const int start = c.StrokeStart(k), n = c.StrokeLength(k);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            const StrokeRecord& r = c.Records()[start + i];
            // The modulo wraps the last record round to the first, which is the test for closure:
            // with 3 records, record 2 must end where record 0 starts.
            const StrokeRecord& next = c.Records()[start + (i + 1) % n];
            EXPECT_EQ(r.Contour, k);
            EXPECT_EQ(r.X2, next.X1) << "contour " << k << " record " << i;
            EXPECT_EQ(r.Y2, next.Y1) << "contour " << k << " record " << i;
        }
    }
}

TEST(FlattenOutline, CurvesBecomePrecisionSegmentsOnTheCurve) {
    TStrokeCollection c;
    FlattenOutline(sampleOutline(), 4, c);
    ASSERT_EQ(c.StrokeCount(), 1);
    // Bernstein forms, computed here independently of the converter.
    std::vector<std::array<int, 2>> want = {{0, 0}, {640, 0}};
    // The start of the curve, k = 0, is already in the list as the end of the line. At k = 2 the
    // point is (160 + 640 + 320, 160) = (1120, 160).
    for (int k = 1; k < 4; ++k) {
        const double t = k / 4.0, s = 1 - t;
        want.push_back({int(s * s * 640 + 2 * s * t * 1280 + t * t * 1280), int(2 * s * t * 0 + t * t * 640)});
    }
    want.push_back({1280, 640});
    for (int k = 1; k < 4; ++k) {
        const double t = k / 4.0, s = 1 - t;
        // At k = 2 this gives x = 160 + 480 = 640 and y = 80 + 480 + 480 + 80 = 1120. The casts
        // cut nothing off because the sums are whole.
        want.push_back({int(s * s * s * 1280 + 3 * s * s * t * 1280 + 3 * s * t * t * 0 + t * t * t * 0),
                        int(s * s * s * 640 + 3 * s * s * t * 1280 + 3 * s * t * t * 1280 + t * t * t * 640)});
    }
    want.push_back({0, 640});
    EXPECT_EQ(startPoints(c, 0), want);  // 1 + 4 + 4 + 1 segments, closing back at (0, 0)
    expectClosedChains(c);
}

TEST(FlattenOutline, LastStepLandsExactlyOnTheEnd) {
    // 1/3 and 1/7 have no exact binary form, so these precisions test that the end point does not
    // depend on rounding in the step.
    for (int precision : {1, 3, 7}) {
        TStrokeCollection c;
        FlattenOutline(sampleOutline(), precision, c);
        EXPECT_EQ(c.Count(), 2 + 2 * precision) << precision;
        // The quadratic ends at (1280, 640) and the cubic at (0, 640), exactly.
        EXPECT_EQ(c.Records()[precision].X2, 1280);
        EXPECT_EQ(c.Records()[precision].Y2, 640);
        EXPECT_EQ(c.Records()[2 * precision].X2, 0);
        EXPECT_EQ(c.Records()[2 * precision].Y2, 640);
        expectClosedChains(c);
    }
}

TEST(FlattenOutline, EmptyContoursTakeNoNumberAndCoordinatesRoundHalfToEven) {
    GlyphOutline g;
    // Every segment here starts and ends at (5, 5), so no record is added and the next contour
    // still gets number 0. With precision 8 the curve weights are exact binary fractions, so the
    // computed points are exactly (5, 5) too.
    g.contours.push_back({{5, 5}, {line(5, 5), quad(5, 5, 5, 5), cubic(5, 5, 5, 5, 5, 5)}});
    g.contours.push_back({{0.5, 1.5}, {line(2.5, 3.5), line(-2.5, 0.5), line(0.5, 1.5)}});
    TStrokeCollection c;
    c.Add({0, 9, 9, 9, 9});  // replaced
    FlattenOutline(g, 8, c);
    ASSERT_EQ(c.StrokeCount(), 1);
    EXPECT_EQ(startPoints(c, 0), (std::vector<std::array<int, 2>>{{0, 2}, {2, 4}, {-2, 0}}));
}

constexpr const char* kDejaVu = KAVRO_DEJAVU_SANS;

TTTFToVectorConverter dejaVu() {
    TTTFToVectorConverter conv;
    conv.SetFontFile(kDejaVu);
    return conv;
}

TEST(TTTFToVectorConverter, PrecisionAcceptsOneToHundred) {
    TTTFToVectorConverter conv;
    EXPECT_EQ(conv.Precision(), 8);
    EXPECT_EQ(conv.FSize, 1024);
    EXPECT_EQ(conv.Font().family, "Arial");
    // A refused value leaves the setting as it was; it is not moved to the nearest limit.
    conv.SetPrecision(0);
    EXPECT_EQ(conv.Precision(), 8);
    conv.SetPrecision(101);
    EXPECT_EQ(conv.Precision(), 8);
    conv.SetPrecision(100);
    EXPECT_EQ(conv.Precision(), 100);
    conv.SetPrecision(1);
    EXPECT_EQ(conv.Precision(), 1);
}

TEST(TTTFToVectorConverter, CharactersWithoutOutlineGiveNone) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    const TTTFToVectorConverter conv = dejaVu();
    EXPECT_EQ(conv.GlyphStrokes(' '), nullptr);
    EXPECT_EQ(conv.GlyphStrokes(0), nullptr);
    EXPECT_EQ(conv.GlyphStrokes(0x81), nullptr);  // no character in code page 1250
    EXPECT_EQ(conv.GlyphStrokes(300), nullptr);   // no byte
    TTTFToVectorConverter missing;
    missing.SetFontFile("/nonexistent/font.ttf");
    EXPECT_EQ(missing.GlyphStrokes('A'), nullptr);
    EXPECT_NE(conv.GlyphStrokes('A'), nullptr);
}

TEST(TTTFToVectorConverter, OutlineOfARealGlyph) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    // 1024 points at 96 pixels per inch are 1365.33 pixels, rounded to 1365. The converter asks
    // for the same size, which makes the two outlines comparable.
    const double em = std::round(1024 * 96.0 / 72.0);
    const auto outline = kavro::gdi::glyphOutlineFromFile(kDejaVu, U'S', em);
    ASSERT_TRUE(outline && outline->hasOutline());
    for (int precision : {1, 3, 8}) {
        TTTFToVectorConverter conv = dejaVu();
        conv.SetPrecision(precision);
        const auto strokes = conv.GlyphStrokes('S');
        ASSERT_NE(strokes, nullptr);
        ASSERT_EQ(strokes->StrokeCount(), static_cast<int>(outline->contours.size()));
        for (std::size_t k = 0; k < outline->contours.size(); ++k) {
            int lines = 0, curves = 0;
            OutlinePoint at = outline->contours[k].start;
            for (const OutlineSegment& s : outline->contours[k].segments) {
                if (s.end == at) continue;  // the closing segment, if the outline repeats it
                (s.kind == Kind::Line ? lines : curves)++;
                at = s.end;
            }
            if (at != outline->contours[k].start) ++lines;  // closed by a line
            EXPECT_EQ(strokes->StrokeLength(static_cast<int>(k)), lines + precision * curves) << precision;
        }
        expectClosedChains(*strokes);
        // In pixels of the 1024-point size: 'S' is about 0.75 em tall.
        const StrokeBounds b = strokes->Bounds();
        EXPECT_NEAR(b.Bottom - b.Top, 0.75 * em, 0.05 * em);
    }
}

TEST(TTTFToVectorConverter, CodePageOrUnicode) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    TTTFToVectorConverter conv = dejaVu();
    const auto ogonek = conv.GlyphStrokes(0xA5);  // Ą in code page 1250
    // The flag changes what the same number means: 0xA5 is Ą as a code page 1250 byte but the yen
    // sign as a Unicode code point, while Ą is then 0x104.
    conv.UNICODE = true;
    const auto unicode = conv.GlyphStrokes(0x104);
    const auto yen = conv.GlyphStrokes(0xA5);
    ASSERT_TRUE(ogonek && unicode && yen);
    EXPECT_EQ(ogonek->Records(), unicode->Records());
    EXPECT_NE(ogonek->Records(), yen->Records());
}

TEST(TTTFToVectorConverter, FaceNameFindsTheInstalledFont) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    TTTFToVectorConverter byName;
    kavro::gdi::Font font;
    font.family = "DejaVu Sans";
    // No font file is set on this converter, so the family name alone picks the face.
    byName.SetFont(font);
    const auto a = byName.GlyphStrokes('g');
    const auto b = dejaVu().GlyphStrokes('g');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Records(), b->Records());
}

}  // namespace
