// Raster line types: pictures to rows, periods, rendering, the file and the
// drawing along device polylines.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/drawing/transformer.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro;
using namespace kavro::rdraw;

namespace {

// A picture from rows of '#' (set) and '.' (white).
QImage Picture(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so rows must hold at least one string and the
    // others must be no shorter than it; the index below is unchecked.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    // Set pixels get a dark colour that is not black, so the tests also require the loader to
    // count a pixel as set when it is merely not white.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? qRgb(10, 20, 30)
                                                                                                      : qRgb(255, 255, 255));
    return img;
}

std::vector<int> Runs(const TSGDashPattern& p) {
    std::vector<int> r;
    for (int i = 0; i < p.Runs.Count(); ++i) r.push_back(p.Runs.Get(i));
    return r;
}

// A plain value copy of one pattern. Runs alternate on and off and begin with on, so a row that
// starts white has a leading 0. A solid row has no runs.
struct Row {
    int offset;
    bool solid;
    std::vector<int> runs;
    friend bool operator==(const Row&, const Row&) = default;
};

// Keeps the order of Patterns, so a comparison of two results fails on reordered rows as well as
// on changed ones.
std::vector<Row> Rows(const TSGRasterLineType& lt) {
    std::vector<Row> out;
    for (const auto& p : lt.Patterns) out.push_back({p->Offset, p->Solid, Runs(*p)});
    return out;
}

// Set pixels of the canvas along row y, as '#' and '.'.
std::string Scan(const gdi::Canvas& c, int y, int x0, int x1) {
    // x1 is exclusive: a scan from 10 to 16 gives six characters, for x 10 to 15.
    std::string s;
    for (int x = x0; x < x1; ++x) s += c.pixel(x, y) == gdi::kWhite ? '.' : '#';
    return s;
}
std::string ScanColumn(const gdi::Canvas& c, int x, int y0, int y1) {
    std::string s;
    for (int y = y0; y < y1; ++y) s += c.pixel(x, y) == gdi::kWhite ? '.' : '#';
    return s;
}

int SetPixels(const gdi::Canvas& c) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) n += c.pixel(x, y) != gdi::kWhite;
    return n;
}

// A window of 100 units on a device square of 100 pixels gives scale 1, so lengths in the tests
// can be read directly as pixels.
TSGStylishGraphicsTransformer ScreenTransformer() {
    TSGStylishGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 100, 100);
    t.SetWorldWindow(0, 100, 0, 100);
    return t;
}

}  // namespace

// An offset is the centre row minus the row's index: in five rows the centre is 2, so row 0 gets 2
// and row 4 gets -2. "....#" starts with an on run of zero and reads 0, 4, 1. White rows are
// dropped, and a fully set row becomes solid.
TEST(RasterLineType, RowsFromPictures) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        std::vector<Row> rows;
    } cases[] = {
        {"all white", {"....", "...."}, {}},
        {"five rows: centre on row 2", {"#....", ".....", "##.##", ".....", "....#"},
         {{2, false, {1, 4}}, {0, false, {2, 1, 2}}, {-2, false, {0, 4, 1}}}},
        {"four rows: centre on row 1", {"#...", "####", "....", ".#.."}, {{1, false, {1, 3}}, {0, true, {}}, {-2, false, {0, 1, 1, 2}}}},
        {"one pixel", {"#"}, {{0, true, {}}}},
    };
    for (const Case& c : cases) {
        TSGRasterLineType lt;
        // A stale value, to show that loading resets the period to 0 until CalcPeriod runs again.
        lt.Period = 7;
        lt.LoadFromBitmap(Picture(c.picture));
        EXPECT_EQ(lt.Period, 0) << c.what;
        EXPECT_EQ(Rows(lt), c.rows) << c.what;
    }
    TSGRasterLineType white;
    white.LoadFromBitmap(Picture({"...", "..."}));
    white.CalcPeriod();
    // With no rows to measure, the period is 1 and not 0.
    EXPECT_EQ(white.Period, 1);
    // The centre is (rows - 1) / 2 rounded down, so a picture of even height has one more row
    // below the centre than above it.
    EXPECT_EQ(LineTypeCentreRow(5), 2);
    EXPECT_EQ(LineTypeCentreRow(4), 1);
    EXPECT_EQ(LineTypeCentreRow(1), 0);
}

TEST(RasterLineType, PeriodIsTheLongestDashedRow) {
    TSGRasterLineType lt;
    // The runs of the top row add up to 2 + 2 + 1 + 5 = 10 and those of the bottom row to 3 + 2 +
    // 1 + 4 = 10. The solid middle row has no runs to add.
    lt.LoadFromBitmap(Picture({"##..#.....", "##########", "###..#...."}));
    lt.CalcPeriod();
    EXPECT_EQ(lt.Period, 10);
    // A single run is plain: with only plain rows the period is 1.
    TSGRasterLineType plain;
    plain.LoadFromBitmap(Picture({"####"}));
    plain.AddPattern(1).Runs.Add(3);
    plain.CalcPeriod();
    EXPECT_EQ(plain.Period, 1);
    // Adding a row drops a period already calculated, so CalcPeriod has to be called again after
    // the rows change.
    plain.AddPattern(3);
    EXPECT_EQ(plain.Period, 0);
}

TEST(RasterLineType, RenderAndReadBackGiveTheSameRows) {
    TSGRasterLineType lt;
    lt.AddPattern(1).Runs.Add(3);
    lt.Patterns[0]->Runs.Add(3);
    lt.AddPattern(0).Solid = true;
    TSGDashPattern& low = lt.AddPattern(-1);
    // Zero on, two off, two on, two off is the row "..##..". The runs add up to 6, as the 3 + 3 of
    // the top row do, so both rows fill the same width.
    for (int r : {0, 2, 2, 2}) low.Runs.Add(static_cast<std::uint16_t>(r));
    const QImage img = RenderLineTypeBitmap(lt);
    ASSERT_FALSE(img.isNull());
    // CalcPeriod was not called on this line type: rendering finds the width of 6 by itself.
    // Offsets 1 to -1 give the three rows.
    EXPECT_EQ(img.width(), 6);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.depth(), 1);
    TSGRasterLineType back;
    back.LoadFromBitmap(img);
    EXPECT_EQ(Rows(back), Rows(lt));
    // A row with a single on run of width 1 sets its one pixel.
    TSGRasterLineType dot;
    dot.LoadFromBitmap(Picture({"#"}));
    // Loading made the single pixel a solid row without runs, so the row is turned into a dashed
    // one by hand to reach the other case in rendering.
    dot.Patterns[0]->Solid = false;
    dot.Patterns[0]->Runs.Add(1);
    const QImage one = RenderLineTypeBitmap(dot);
    ASSERT_EQ(one.width(), 1);
    EXPECT_EQ(one.pixelIndex(0, 0), 1);
}

TEST(RasterLineType, RowsOffTheCentreSurviveRendering) {
    // Offsets 2, 1 and 0 only: the picture is five rows high with the
    // centre row in the middle.
    TSGRasterLineType lt;
    lt.AddPattern(2).Solid = true;
    TSGDashPattern& mid = lt.AddPattern(1);
    for (int r : {1, 1}) mid.Runs.Add(static_cast<std::uint16_t>(r));
    lt.AddPattern(0).Solid = true;
    const QImage img = RenderLineTypeBitmap(lt);
    // Two rows above the centre need two below it: 2 + 1 + 2 = 5. Cropped to the three used rows,
    // the picture would have its centre on row 1 and the offsets would read back as 1, 0 and -1.
    ASSERT_EQ(img.height(), 5);
    TSGRasterLineType back;
    back.LoadFromBitmap(img);
    EXPECT_EQ(Rows(back), Rows(lt));
    // Rows below the centre only.
    TSGRasterLineType low;
    low.AddPattern(-1).Solid = true;
    low.AddPattern(-3).Solid = true;
    TSGRasterLineType lowBack;
    // The picture must keep the empty rows around the centre. Cropped to rows -1 to -3 it would
    // read back with offsets 1 and -1.
    lowBack.LoadFromBitmap(RenderLineTypeBitmap(low));
    EXPECT_EQ(Rows(lowBack), Rows(low));
}

TEST(RasterLineType, HugeOffsetsRenderNothing) {
    TSGRasterLineType lt;
    // Each offset fits a 32-bit int, but the span between the two, 4,000,000,001 rows, does not.
    // The height must be refused before it is used; tripling the offsets in ScaledCopy leaves the
    // range too.
    lt.AddPattern(2000000000).Runs.Add(1);
    lt.Patterns[0]->Runs.Add(1);
    lt.AddPattern(-2000000000).Solid = true;
    EXPECT_TRUE(RenderLineTypeBitmap(lt).isNull());
    EXPECT_EQ(lt.ScaledCopy(3), nullptr);
}

TEST(RasterLineTypes, NamesItemsAndDeletion) {
    TSGRasterLineTypes list;
    EXPECT_EQ(list.Add("").Name, "Dash Pattern 0");
    list.Add("fence");
    list.Add("");
    // An empty name is replaced by one built from the count before the insertion: three items are
    // present here, so the number is 3.
    EXPECT_EQ(list.Add("").Name, "Dash Pattern 3");
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(list.Count()), nullptr);
    list.Delete(-1);
    // Index 4 equals the count, one past the last item. Deleting outside the list is ignored
    // without an error.
    list.Delete(4);
    EXPECT_EQ(list.Count(), 4);
    list.Delete(1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(1)->Name, "Dash Pattern 2");
    TSGRasterLineType& made = list.AddFromBitmap(Picture({"#.", "##"}), "");
    // Three items remain after the deletion, so the number is 3 again, although an item of that
    // name is still in the list. Names are therefore not unique keys.
    EXPECT_EQ(made.Name, "Dash Pattern 3");
    EXPECT_EQ(made.Patterns.size(), 2u);
}

TEST(WordList, GrowthAndErrors) {
    TSGWordList w;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        // Records the capacity each time the list is full, just before Add enlarges it. It grows
        // by 4 up to 12, then by 16 up to 76, then by a quarter: 76 + 19 = 95.
        if (w.Count() == w.Capacity()) capacities.push_back(w.Capacity());
        w.Add(static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
    w.Delete(0);
    EXPECT_EQ(w.Get(0), 1);
    EXPECT_EQ(w.Count(), 99);
    // Growing from 99 to 101 items fills the new places with 0. Shrinking to 2 afterwards keeps
    // the first items, 1 and 2.
    w.SetCount(101);
    EXPECT_EQ(w.Get(100), 0);
    w.SetCount(2);
    EXPECT_EQ(w.Get(1), 2);
    // The calls share one list of two items, so index 2 is just past the end and a capacity of 1
    // is too small for what it holds. The failures must leave the list usable for the calls that
    // follow.
    for (auto bad : std::vector<std::function<void()>>{[&] { w.Get(2); }, [&] { w.Get(-1); }, [&] { w.Delete(5); },
                                                       [&] { w.SetCapacity(1); }, [&] { w.SetCount(-1); }}) {
        try {
            bad();
            ADD_FAILURE() << "no error";
        } catch (const SGError& e) {
            EXPECT_STREQ(e.what(), "Word List error");
        }
    }
    w.Clear();
    EXPECT_EQ(w.Capacity(), 0);
}

class RasterLineTypeFile : public kavro::testing::TempFolderTest {};

TEST_F(RasterLineTypeFile, WritesAndReadsBack) {
    TSGRasterLineTypes list;
    list.Add("rail ż").LoadFromBitmap(Picture({"#..#..", "######", "#..#.."}));
    list.Add("");
    list.FileName = path("rlinetypes.sgr");
    list.SaveToFile();
    const std::string bytes = read(list.FileName);
    ASSERT_GE(bytes.size(), 8u);
    // The format mark takes two bytes, the version two and the count of line types four, low byte
    // first, here 2. The length is passed explicitly because the text contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x44\x20\x64\x00\x02\x00\x00\x00", 8));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    TSGRasterLineTypes back;
    back.FileName = list.FileName;
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(0)->Name, "rail ż");
    EXPECT_EQ(Rows(*back.GetItem(0)), Rows(*list.GetItem(0)));
    EXPECT_EQ(back.GetItem(1)->Patterns.size(), 0u);
    // A missing file changes nothing; an empty name writes nothing.
    back.FileName = path("none.sgr");
    back.LoadFromFile();
    EXPECT_EQ(back.Count(), 2);
    back.FileName.clear();
    back.SaveToFile();
    EXPECT_FALSE(std::filesystem::exists(path("none.sgr")));
}

TEST_F(RasterLineTypeFile, ProgramFileIsNamedEvenWhenMissing) {
    ScopedProgramFolders folders;
    ProgramDir = dir_;
    // The list is shared by the whole process and other tests fill it too, so it is emptied before
    // use and again at the end.
    TSGRasterLineTypes& global = SGRasterLineTypes();
    global.Clear();
    LoadProgramLineTypes();
    EXPECT_EQ(global.FileName, path("rlinetypes.sgr"));
    EXPECT_EQ(global.Count(), 0);
    // The first save makes the file; the next start reads it.
    global.Add("new");
    global.SaveToFile();
    global.Clear();
    LoadProgramLineTypes();
    ASSERT_EQ(global.Count(), 1);
    EXPECT_EQ(global.GetItem(0)->Name, "new");
    global.Clear();
    // With an empty file name, a later save of the shared list writes nothing.
    global.FileName.clear();
}

TEST_F(RasterLineTypeFile, RefusedFilesKeepTheList) {
    TSGRasterLineTypes good;
    good.Add("a").LoadFromBitmap(Picture({"##..", "####"}));
    ByteWriter w;
    good.WriteToStream(w);
    const std::string valid = w.Data();
    // Overwrites bytes in a copy of the valid file without changing its length, so the later
    // fields keep their positions and each case has one damaged place.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string s = valid;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Name "a" at 8..12; rows at 13; first row: solid 17, offset 18, runs 22.
    struct Case {
        const char* what;
        std::string bytes;
        // Null means that only the error type is checked, not its text. Counts are stored low byte
        // first, so 00 00 00 01 claims 16,777,216 rows in a file of a few dozen bytes.
        const char* message;
    } cases[] = {
        {"magic", patched(0, std::string("\x45\x20", 2)), "Wrong file format for symbols"},
        {"version", patched(2, std::string("\x65\x00", 2)), "File version is wrong !"},
        {"too many line types", patched(4, std::string("\xFF\xFF\xFF\x07", 4)), nullptr},
        {"negative count", patched(4, std::string("\xFF\xFF\xFF\xFF", 4)), nullptr},
        {"too many rows", patched(13, std::string("\x00\x00\x00\x01", 4)), nullptr},
        {"too many runs", patched(22, std::string("\x00\x00\x00\x10", 4)), nullptr},
        {"cut short", valid.substr(0, valid.size() - 1), nullptr},
    };
    for (const Case& c : cases) {
        TSGRasterLineTypes list;
        // This item must survive each failed load, so the loader may replace the list only after
        // the whole file has been read.
        list.Add("kept");
        list.FileName = path("bad.sgr");
        write(list.FileName, c.bytes);
        try {
            list.LoadFromFile();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SGError& e) {
            if (c.message) EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        ASSERT_EQ(list.Count(), 1) << c.what;
        EXPECT_EQ(list.GetItem(0)->Name, "kept") << c.what;
    }
}

TEST(RasterLineDraw, SolidCentreRowDrawsLikeASolidPen) {
    TSGRasterLineType lt;
    lt.LoadFromBitmap(Picture({"###"}));
    const std::vector<gdi::Point> pts{{5, 5}, {60, 30}, {20, 80}};
    const auto t = ScreenTransformer();
    for (int width : {1, 3}) {
        auto a = gdi::Canvas::bitmap(100, 100), b = gdi::Canvas::bitmap(100, 100);
        DrawRasterLine(lt, pts, true, width, gdi::rgb(200, 0, 0), t, *a);
        b->setPen(gdi::Pen{gdi::rgb(200, 0, 0), width, gdi::PenStyle::Solid});
        b->polyline(pts);
        EXPECT_TRUE(*a->image() == *b->image()) << width;
        // Two blank canvases would also be equal, so this makes sure that something was drawn.
        EXPECT_GT(SetPixels(*a), 50);
    }
    // All white draws nothing.
    TSGRasterLineType white;
    white.LoadFromBitmap(Picture({"..."}));
    auto c = gdi::Canvas::bitmap(100, 100);
    DrawRasterLine(white, pts, true, 1, gdi::kBlack, t, *c);
    EXPECT_EQ(SetPixels(*c), 0);
}

TEST(RasterLineDraw, DashesRestartAtVerticesUnlessContinuous) {
    TSGRasterLineType lt;
    lt.LoadFromBitmap(Picture({"##.."}));  // on 2, off 2
    const std::vector<gdi::Point> pts{{10, 10}, {15, 10}, {15, 17}};
    const auto t = ScreenTransformer();
    auto restart = gdi::Canvas::bitmap(40, 40), runOn = gdi::Canvas::bitmap(40, 40);
    DrawRasterLine(lt, pts, false, 1, gdi::kBlack, t, *restart);
    DrawRasterLine(lt, pts, true, 1, gdi::kBlack, t, *runOn);
    EXPECT_EQ(Scan(*restart, 10, 10, 16), "##..##");
    // The second leg counts from 0 again at y 10: indexes 0 and 1 are on, 2 and 3 off, and so on
    // down to index 7 at y 17.
    EXPECT_EQ(ScanColumn(*restart, 15, 10, 18), "##..##..");
    EXPECT_EQ(Scan(*runOn, 10, 10, 16), "##..##");
    // The vertex is visited again as index 6: off, off, then on.
    EXPECT_EQ(ScanColumn(*runOn, 15, 10, 18), "#.##..##");
}

TEST(RasterLineDraw, OffsetRowsLieLeftOfTheDirectionOfTravel) {
    TSGRasterLineType lt;
    lt.AddPattern(2).Solid = true;
    struct Case {
        gdi::Point a, b, expectSet;
    } cases[] = {
        {{10, 20}, {30, 20}, {20, 18}},  // right: above
        {{30, 20}, {10, 20}, {20, 22}},  // left: below
        {{20, 10}, {20, 30}, {22, 20}},  // down the canvas: to the right
        {{20, 30}, {20, 10}, {18, 20}},  // up: to the left
        {{10, 10}, {30, 30}, {21, 18}},  // diagonal down-right: up-right of it, ends truncated
    };
    const auto t = ScreenTransformer();
    for (const Case& c : cases) {
        auto canvas = gdi::Canvas::bitmap(40, 40);
        const std::vector<gdi::Point> pts{c.a, c.b};
        // On the diagonal an offset of 2 moves each end by 2 / 1.414 = 1.41 right and up. (10, 10)
        // becomes (11.41, 8.59), truncated to (11, 8), and the line from there passes through (21,
        // 18).
        DrawRasterLine(lt, pts, true, 1, gdi::kBlack, t, *canvas);
        EXPECT_NE(canvas->pixel(c.expectSet.x, c.expectSet.y), gdi::kWhite) << c.a.x << "," << c.a.y;
        // The only row has offset 2, so the path itself, checked at its midpoint, has to stay
        // white.
        EXPECT_EQ(canvas->pixel((c.a.x + c.b.x) / 2, (c.a.y + c.b.y) / 2), gdi::kWhite) << c.a.x << "," << c.a.y;
    }
}

TEST(RasterLineDraw, PrinterEnlargesThePattern) {
    TSGRasterLineType lt;
    lt.LoadFromBitmap(Picture({"##.."}));
    Resolutions res;
    // The enlargement follows from the vertical resolutions: 600 / 96 = 6.25 gives the whole
    // factor 6, which turns the runs 2, 2 into 12, 12.
    res.screenDpiY = 96;
    res.printerDpiY = 600;
    TSGStylishGraphicsTransformer printer(true, res);
    auto canvas = gdi::Canvas::bitmap(120, 40);
    const std::vector<gdi::Point> pts{{0, 20}, {100, 20}};
    DrawRasterLine(lt, pts, true, 1, gdi::kBlack, printer, *canvas);
    // Dashes of 12 on, 12 off and six rows deep: rows 18 to 23 about the line.
    EXPECT_EQ(Scan(*canvas, 20, 0, 48), std::string(12, '#') + std::string(12, '.') + std::string(12, '#') +
                                            std::string(12, '.'));
    EXPECT_EQ(ScanColumn(*canvas, 5, 15, 26), "...######..");
    auto screen = gdi::Canvas::bitmap(120, 40);
    DrawRasterLine(lt, pts, true, 1, gdi::kBlack, ScreenTransformer(), *screen);
    EXPECT_EQ(Scan(*screen, 20, 0, 8), "##..##..");
}

TEST(RasterLineDraw, WidePensDrawDots) {
    TSGRasterLineType lt;
    lt.LoadFromBitmap(Picture({"#...."}));
    auto canvas = gdi::Canvas::bitmap(40, 40);
    const std::vector<gdi::Point> pts{{5, 20}, {30, 20}};
    DrawRasterLine(lt, pts, true, 3, gdi::kBlack, ScreenTransformer(), *canvas);
    // The pattern repeats every 5 pixels, so dots sit at x 5, 10 and so on. A pen of width 3
    // reaches one pixel to each side of a dot, which leaves x 8 white.
    EXPECT_NE(canvas->pixel(5, 21), gdi::kWhite);
    EXPECT_NE(canvas->pixel(10, 19), gdi::kWhite);
    EXPECT_EQ(canvas->pixel(8, 20), gdi::kWhite);
}

TEST(RasterLineDraw, PensOfStyleSevenAndAboveUseTheGlobalList) {
    TSGRasterLineTypes& global = SGRasterLineTypes();
    global.Clear();
    global.Add("dash").LoadFromBitmap(Picture({"###..."}));
    TSGPointsList line(2);
    line.AddXY(10, 50);
    line.AddXY(90, 50);
    const auto t = ScreenTransformer();
    TSGPen pen;
    pen.Color = 0x0000FF;
    // Style 7 is item 0 of the global list, so style 8 below would be item 1, which does not
    // exist.
    pen.Style = 7;
    auto canvas = gdi::Canvas::bitmap(100, 100);
    line.DrawOutline(*canvas, t.World(), line.GetExtent(), t, pen, IdentityMatrix(), kDrawNormal);
    EXPECT_EQ(Scan(*canvas, 50, 10, 22), "###...###...");
    // Colours hold red in the lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(canvas->pixel(10, 50), gdi::rgb(255, 0, 0));
    // A style naming no line type draws nothing.
    pen.Style = 8;
    auto none = gdi::Canvas::bitmap(100, 100);
    line.DrawOutline(*none, t.World(), line.GetExtent(), t, pen, IdentityMatrix(), kDrawNormal);
    EXPECT_EQ(SetPixels(*none), 0);
    global.Clear();
}
