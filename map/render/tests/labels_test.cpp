// Point symbols, dots, point labels and the label register.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <filesystem>
#include <fstream>
#include <random>

#include <stdlib.h>

#include "labelsfixture.h"
#include "map/render/labelregister.h"
#include "map/render/labels.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/testsupport/programfolders.h"

using kavro::gdi::Canvas;
using kavro::gdi::kWhite;
using kavro::gdi::Rect;
using labeltest::addSymbol;
using labeltest::el;
using labeltest::Ink;
using labeltest::inkOf;
using labeltest::kRed;

// ==================================================================== register

TEST(LabelRegister, TouchingCountsAsOverlapping) {
    struct Case {
        int x, y, w, h;
        bool accepted;
        const char* what;
    } cases[] = {
        {10, 10, 20, 10, true, "first box"},
        {31, 10, 5, 5, true, "a pixel right of it"},
        {30, 20, 5, 5, false, "corner on the corner"},
        {10, 20, 5, 5, false, "top on its bottom edge"},
        {0, 5, 10, 5, false, "right edge on its left edge, corners on its top"},
        {0, 0, 9, 9, true, "clear of it above left"},
        {15, 12, 2, 2, false, "inside"},
        {5, 5, 40, 30, false, "around everything"},
        {10, 22, 20, 3, true, "a pixel below"},
        {50, 50, -5, -3, true, "negative size, taken as a point"},
        {50, 50, 0, 0, false, "the same point again"},
        {50, 49, 0, 1, false, "touching that point"},
    };
    Tprzysl_napis reg;
    for (const Case& c : cases) EXPECT_EQ(reg.TryPlace(c.x, c.y, c.w, c.h), c.accepted) << c.what;
    EXPECT_EQ(reg.Count(), 5u);
}

TEST(LabelRegister, AgreesWithTestingEveryBox) {
    // Random boxes of mixed sizes, dense enough that most are refused;
    // the ordered search must decide exactly as a test against every box.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> pos(-50, 400), size(-2, 40);
    struct B {
        int x, y, w, h;
    };
    std::vector<B> placed;
    Tprzysl_napis reg;
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        B b{pos(gen), pos(gen), size(gen), size(gen) / 3};
        const int w = std::max(b.w, 0), h = std::max(b.h, 0);
        bool free = true;
        for (const B& p : placed)
            if (p.x <= b.x + w && b.x <= p.x + p.w && p.y <= b.y + h && b.y <= p.y + p.h) free = false;
        ASSERT_EQ(reg.TryPlace(b.x, b.y, b.w, b.h), free) << i;
        if (free) placed.push_back({b.x, b.y, w, h}), ++accepted;
    }
    EXPECT_GT(accepted, 100);
    EXPECT_LT(accepted, 2000);
}

// ==================================================================== symbols

namespace {

class Symbols : public labeltest::Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        SymbolLibrary& lib = libs[0];
        addSymbol(lib, 1, 2, {el('l', -1, 0, 1, 0)});                                     // bar across
        addSymbol(lib, 2, 2, {el('2', -1, -1, 1, -1), el('p', 1, 1, -1, 1)});             // filled square
        addSymbol(lib, 3, -2, {el('l', 0, 0, 1, 0)});                                     // turns with the map
        addSymbol(lib, 4, 0.29, {el('l', -0.145, 0, 0.145, 0)});                          // 2.9 pixels
        addSymbol(lib, 5, 2, {el('2', -1, -1, 1, -1), el('r', 1, 1, -1, 1)});             // mask square
        addSymbol(lib, 6, 2, {el('2', -1, -1, 1, -1), el('q', 1, 1, -1, 1)});             // hollow square
        addSymbol(lib, 7, 2, {el('k', 0, 0, 0.5)});                                       // disc
        addSymbol(lib, 8, 2, {el('m', 0, 0, 0.5)});                                       // hollow disc
        addSymbol(lib, 9, 2, {el('n', 0, 0, 0.5)});                                       // mask disc
        addSymbol(lib, 10, 2, {el('e', 0, 0, 0.5)});                                      // circle
        addSymbol(lib, 11, 2, {el('1', 1, 0), el('a', 0, 0, 1), el('l', 0, -1, 0, 1)});   // lone arc vertex
        addSymbol(lib, 12, 2, {el('1', 1, 0), el('1', 0, -1), el('a', 0, 0, 1)});         // quarter arc
        addSymbol(lib, 13, 2, {el('1', 1, 0), el('Z', 5, 5), el('l', 0, -1, 0, 1)});      // unknown kind
        libs[1] = libs[0];
        libs[1].Index[0] = {};
        addSymbol(libs[1], 1, 2, {el('l', 0, -1, 0, 1)});  // class 1: symbol 1 is a bar down
        make(200, 200);
    }
    bool draw(int code, int col = 100, int row = 100, double angle = 0, bool noDot = false, Rect clip = {0, 0, 200, 200}) {
        const MapPoint p = at(col, row);
        return r->DrawSymbol(kRed, code, p.X, p.Y, angle, clip, noDot);
    }
    bool red(int x, int y) const { return canvas->pixel(x, y) == kRed; }
};

}  // namespace

TEST_F(Symbols, ElementsAtThePointInMillimetresOfTheMapScale) {
    ASSERT_TRUE(draw(1));
    // 2 mm at 1:100 on 254 dpi: 20 pixels, the polyline's last pixel left out.
    const Ink ink = inkOf(*canvas, kRed);
    EXPECT_EQ(ink.left, 90);
    EXPECT_EQ(ink.right, 109);
    EXPECT_EQ(ink.top, 100);
    EXPECT_EQ(ink.bottom, 100);
}

TEST_F(Symbols, FromTheLoadedLibrariesUnlessGiven) {
    // The 1:500 library written as the program's files and loaded; a
    // renderer that is given none reads it.
    std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/symbols-XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::filesystem::create_directory(dir + "/bin");
    std::ofstream(dir + "/bin/sr__500.dat", std::ios::binary) << EncodeSymbolIndex(libs[0].Index);
    std::ofstream(dir + "/bin/sr1_500.d32", std::ios::binary) << EncodeSymbolElements(libs[0].Elements);
    ScopedProgramFolders folders;
    ProgramDir = dir;
    LoadDrawingLibraries();
    {
        Trysuj loaded(canvas.get(), nullptr, 254, 254, 0, options);
        loaded.NominalScale = 100;
        loaded.SetScale(100);
        const MapPoint p = at(100, 100);
        EXPECT_TRUE(loaded.DrawSymbol(kRed, 2, p.X, p.Y, 0, all, true));
        EXPECT_TRUE(red(100, 100));
        EXPECT_TRUE(red(91, 91));
        EXPECT_FALSE(loaded.DrawSymbol(kRed, 14, p.X, p.Y, 0, all, true));  // not in the library
    }
    FreeDrawingLibraries();
    std::filesystem::remove_all(dir);
}

TEST_F(Symbols, SizeFollowsTheViewScaleOnlyWhenAsked) {
    struct Case {
        bool atCurrent;
        double scale;
        int half;   // half the bar in pixels
        bool down;  // the class 1 symbol
    } cases[] = {{false, 50, 20, false}, {true, 50, 10, false}, {false, 1000, 1, false}, {true, 1000, 10, true}};
    for (const Case& c : cases) {
        make(200, 200);
        r->SymbolsAtCurrentScale = c.atCurrent;
        r->DotForMissingSymbol = false;
        r->SetScale(c.scale);
        ASSERT_TRUE(draw(1)) << c.scale;
        const Ink ink = inkOf(*canvas, kRed);
        if (c.down) {
            EXPECT_EQ(ink.top, 100 - c.half);
            EXPECT_EQ(ink.bottom, 100 + c.half - 1);
            EXPECT_EQ(ink.left, ink.right);
        } else {
            EXPECT_EQ(ink.left, 100 - c.half) << c.atCurrent << " " << c.scale;
            EXPECT_EQ(ink.right, 100 + c.half - 1);
            EXPECT_EQ(ink.top, ink.bottom);
        }
    }
}

TEST_F(Symbols, DotsInPlaceOfMissingAndTinySymbols) {
    // Code 99 has no symbol, 55 is not in the dictionary, symbol 4 is 2.9 pixels.
    for (int code : {99, 55, 4}) {
        make(200, 200);
        EXPECT_TRUE(draw(code)) << code;
        const Ink ink = inkOf(*canvas, kRed);
        EXPECT_EQ(ink.count, 9) << code;
        EXPECT_EQ(ink.left, 99);
        EXPECT_EQ(ink.top, 99);
        EXPECT_EQ(ink.right, 101);
        EXPECT_EQ(ink.bottom, 101);
    }
    // No dot asked: a missing symbol draws nothing, a tiny one its elements.
    make(200, 200);
    EXPECT_FALSE(draw(99, 100, 100, 0, true));
    EXPECT_TRUE(inkOf(*canvas, kRed).empty());
    EXPECT_TRUE(draw(4, 100, 100, 0, true));
    EXPECT_EQ(inkOf(*canvas, kRed).count, 2);
    make(200, 200);
    r->DotForMissingSymbol = false;
    EXPECT_TRUE(draw(4));
    EXPECT_EQ(inkOf(*canvas, kRed).count, 2);
    EXPECT_FALSE(draw(99));
    // Code -2 takes a dot with DotForCodeless, even when no dot is asked.
    make(200, 200);
    r->DotForCodeless = true;
    EXPECT_TRUE(draw(-2, 50, 50, 0, true));
    EXPECT_EQ(inkOf(*canvas, kRed).count, 9);
}

TEST_F(Symbols, DotRadiusDrawsADiscAndTheClipEdgeRefusesDots) {
    r->DotRadius = 2;
    EXPECT_TRUE(draw(99));
    const Ink ink = inkOf(*canvas, kRed);
    EXPECT_EQ(ink.left, 98);
    EXPECT_EQ(ink.right, 102);
    EXPECT_EQ(ink.top, 98);
    EXPECT_EQ(ink.bottom, 102);
    // A dot needs a pixel inside the clip shrunk by one; a symbol the clip itself.
    make(200, 200);
    const Rect clip{10, 10, 100, 100};
    EXPECT_FALSE(draw(99, 100, 50, 0, false, clip));
    EXPECT_FALSE(draw(99, 10, 50, 0, false, clip));
    EXPECT_TRUE(draw(99, 99, 50, 0, false, clip));
    EXPECT_TRUE(draw(1, 100, 60, 0, false, clip));
    EXPECT_FALSE(draw(1, 101, 70, 0, false, clip));
    EXPECT_TRUE(red(95, 60));
    EXPECT_TRUE(inkOf(*canvas, kRed, false, {0, 65, 200, 200}).empty());
}

TEST_F(Symbols, PointBitmapKeepsTheColourOfTheLastDot) {
    EXPECT_EQ(r->PointBitmapColour, 0);
    draw(99);
    EXPECT_EQ(r->PointBitmapColour, static_cast<Trysuj::Colour>(kRed));
    const MapPoint p = at(50, 50);
    r->DrawDot(0x00FF00, all, p.X, p.Y);
    EXPECT_EQ(canvas->pixel(50, 50), 0x00FF00u);
    EXPECT_EQ(canvas->pixel(100, 100), kRed);
}

TEST_F(Symbols, FillsAndMasks) {
    // On a grey canvas with a white background colour, background fills show.
    const labeltest::Colour grey = 0x808080;
    struct Case {
        int code;
        bool mask;
        kavro::gdi::Colour centre, edge;  // pixel at the point, pixel on the outline
    } cases[] = {
        {2, true, kRed, kRed},      {5, true, kWhite, kWhite}, {5, false, grey, grey}, {6, true, kWhite, kRed},
        {6, false, kWhite, kRed},   {7, true, kRed, kRed},     {8, true, kWhite, kRed}, {8, false, kWhite, kRed},
        {9, true, kWhite, kWhite},  {9, false, grey, grey},    {10, true, grey, kRed},
    };
    for (const Case& c : cases) {
        make(200, 200, grey);
        r->MaskFills = c.mask;
        ASSERT_TRUE(draw(c.code));
        labeltest::saveForReview(*canvas, "symbol-" + std::to_string(c.code) + (c.mask ? "-mask" : ""));
        EXPECT_EQ(canvas->pixel(100, 100), c.centre) << c.code << " mask " << c.mask;
        const bool disc = c.code >= 7;
        EXPECT_EQ(canvas->pixel(disc ? 95 : 90, 100), c.edge) << c.code << " mask " << c.mask;
        EXPECT_EQ(canvas->pixel(disc ? 93 : 88, 100), grey) << c.code;
    }
}

TEST_F(Symbols, ArcsAndPendingVertices) {
    // A lone vertex before an arc: nothing drawn, and the vertex is gone.
    ASSERT_TRUE(draw(11));
    EXPECT_TRUE(red(100, 95));
    EXPECT_FALSE(red(105, 95));
    EXPECT_TRUE(inkOf(*canvas, kRed, false, {101, 0, 200, 200}).empty());
    // An unknown kind keeps the vertex: the bar starts at it.
    make(200, 200);
    ASSERT_TRUE(draw(13));
    EXPECT_TRUE(red(105, 95));
    // The quarter arc counter-clockwise from the right to the top, and on a
    // mirrored view from the top round to the left.
    for (bool mirrored : {false, true}) {
        make(200, 200);
        r->Mirrored = mirrored;
        r->SetScale(100);
        ASSERT_TRUE(draw(12));
        labeltest::saveForReview(*canvas, mirrored ? "arc-mirrored" : "arc");
        const int side = mirrored ? -1 : 1;
        const Ink upper = inkOf(*canvas, kRed, false, mirrored ? Rect{85, 85, 101, 101} : Rect{100, 85, 116, 101});
        EXPECT_GT(upper.count, 10) << mirrored;
        EXPECT_TRUE(red(100 + side * 7, 93) || red(100 + side * 7, 92) || red(100 + side * 8, 93)) << mirrored;
        EXPECT_EQ(upper.count, inkOf(*canvas, kRed).count) << mirrored;
    }
}

TEST_F(Symbols, TurningWithTheViewAndMirroring) {
    const double quarter = std::numbers::pi / 2;
    struct Case {
        int code;
        bool turnAll;
        bool mirrored;
        double angle;
        int dx, dy;  // direction of the bar from the point
    } cases[] = {
        {3, false, false, 0, 1, 0},   // at rotation 0 as drawn
        {3, false, true, 0, -1, 0},   // mirrored: to the left
        {3, false, false, 90, 0, -1}, // the point's own angle turns it counter-clockwise
    };
    for (const Case& c : cases) {
        options.RotateAllTexts = c.turnAll;
        make(200, 200);
        r->Mirrored = c.mirrored;
        r->SetScale(100);
        ASSERT_TRUE(draw(c.code, 100, 100, c.angle));
        EXPECT_TRUE(red(100 + 5 * c.dx, 100 + 5 * c.dy)) << c.code << " " << c.angle;
        EXPECT_FALSE(red(100 + 5 * c.dy, 100 + 5 * c.dx)) << c.code << " " << c.angle;
    }
    // On a view turned a quarter counter-clockwise: symbol 3 (negative size)
    // always turns with it, symbol 1 only with the option.
    for (bool turnAll : {false, true}) {
        options.RotateAllTexts = turnAll;
        make(200, 200);
        r->SetRotation(quarter);
        ASSERT_TRUE(draw(3));
        EXPECT_TRUE(red(100, 95)) << turnAll;
        EXPECT_FALSE(red(105, 100)) << turnAll;
        make(200, 200);
        r->SetRotation(quarter);
        ASSERT_TRUE(draw(1));
        EXPECT_EQ(red(100, 95), turnAll);
        EXPECT_EQ(red(95, 100), !turnAll);
    }
    options.RotateAllTexts = false;
}

TEST_F(Symbols, SimpleDrawingIsASmallCircle) {
    r->SimpleDrawing = true;
    ASSERT_TRUE(draw(2));
    const Ink ink = inkOf(*canvas, kRed);
    EXPECT_EQ(ink.left, 95);
    EXPECT_EQ(ink.right, 104);
    EXPECT_FALSE(red(100, 100));
}

// ==================================================================== labels

TEST(PointNumbers, Shortened) {
    struct Case {
        const char* number;
        int mode;
        char sep;
        int cut;
        const char* shown;
    } cases[] = {
        {"12/3", 1, '/', 0, "12"}, {"12/3", 2, '/', 0, "3"},     {"12/3", 0, '/', 0, "12/3"},
        {"123", 1, '/', 0, "123"}, {"AB123", 3, 0, 2, "123"},    {"AB", 3, 0, 5, ""},
        {"AB123", 3, '/', 0, "AB123"}, {"1/2/3", 2, '/', 0, "2/3"}, {"12/3", 1, 0, 0, "12/3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPointNumber(c.number, static_cast<std::uint8_t>(c.mode), c.sep, c.cut), c.shown)
            << c.number << " mode " << c.mode;
}

namespace {

class Labels : public labeltest::Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        options.ScreenLabelSize = 1.4;  // 14 pixels at 254 dpi: drawn as vectors
        options.PrinterLabelSize = 2.0;
        make(200, 200);
        prepare();
    }
    void prepare() {
        r->SetUpLabelFont();
        r->LabelsOn = true;
        r->LabelColour = kRed;
    }
    void label(const char* number, int code, int col, int row, double h = 1e20) {
        const MapPoint p = at(col, row);
        r->DrawPointLabel(number, code, p.X, p.Y, h, all);
    }
};

}  // namespace

TEST_F(Labels, LabelFontFromTheOptions) {
    EXPECT_EQ(r->LabelFont->Height, 14);
    EXPECT_EQ(r->LabelFont->UpY, -1);
    EXPECT_EQ(r->LabelFont->AlongX, 1);
    r->PrinterLabelSize = true;
    r->Mirrored = true;
    r->SetUpLabelFont();
    EXPECT_EQ(r->LabelFont->Height, 20);
    EXPECT_EQ(r->LabelFont->AlongX, -1);
}

TEST_F(Labels, LinesInOrderBelowAndRightOfThePoint) {
    // Number, code, X, Y, H: each line where the label font alone draws it.
    r->Options.CharacterCodes = true;
    r->LabelItems = 1 | 2 | 4 | 8 | 16;
    r->CoordDecimals = 2;
    r->HeightDecimals = 1;
    r->NumberMode = 1;
    r->NumberSeparator = '/';
    r->OriginX = 5000;
    r->OriginY = 7000;
    const MapPoint p = at(20, 30);  // 4999.70, 7000.20
    r->DrawPointLabel("  12/3", 7, p.X, p.Y, 101.26, all);

    auto expected = Canvas::bitmap(200, 200, kWhite, 254);
    Trysuj ref(expected.get(), nullptr, 254, 254, 0, options);
    ref.LabelFont->SetFontName("@KAVROn");
    ref.NominalScale = 100;
    ref.SetScale(100);
    ref.SetUpLabelFont();
    ref.LabelFont->Colour = kRed;
    const int step = 14 + 7;
    const std::string lines[] = {"12", "K7", "4999.70", "7000.20", "101.3"};
    for (int i = 0; i < 5; ++i) ref.DrawLabelText(22, 32 + i * step, lines[i]);
    EXPECT_TRUE(labeltest::sameImage(*canvas, *expected));
    EXPECT_FALSE(inkOf(*canvas, kRed).empty());
}

TEST_F(Labels, MissingValuesHelperPointsAndNumericCodes) {
    // No H (1e20): two coordinate lines; a helper point's number is an empty
    // line that keeps its place; numeric codes in the numeric mode.
    r->Options.CharacterCodes = false;
    r->LabelItems = 1 | 2 | 4 | 16;
    r->CoordDecimals = 1;
    const MapPoint p = at(20, 30);
    r->DrawPointLabel("@17", 7, p.X, p.Y, 1e20, all);

    auto expected = Canvas::bitmap(200, 200, kWhite, 254);
    Trysuj ref(expected.get(), nullptr, 254, 254, 0, options);
    ref.LabelFont->SetFontName("@KAVROn");
    ref.NominalScale = 100;
    ref.SetScale(100);
    ref.SetUpLabelFont();
    ref.LabelFont->Colour = kRed;
    ref.DrawLabelText(22, 32 + 21, "107");
    ref.DrawLabelText(22, 32 + 42, "-0.3");
    EXPECT_TRUE(labeltest::sameImage(*canvas, *expected));
    EXPECT_TRUE(inkOf(*canvas, kRed, false, {0, 32 + 63, 200, 200}).empty());
}

TEST_F(Labels, ColourAndViewEdge) {
    // Black or white labels take the contrast colour of the background.
    for (auto [ground, colour, shown] : {std::tuple{0xFFFFFFu, 0, 0u}, {0xFFFFFFu, 0xFFFFFF, 0u},
                                         {0u, 0, 0xFFFFFFu}, {0u, 0x00FF00, 0x00FF00u}}) {
        make(200, 200, ground);
        prepare();
        r->BackgroundColour = static_cast<Trysuj::Colour>(ground);
        r->LabelColour = colour;
        label("5", 1, 50, 50);
        EXPECT_FALSE(inkOf(*canvas, shown, false, {52, 52, 80, 80}).empty()) << ground << " " << colour;
    }
    // On or outside the edge of the view nothing is drawn.
    make(200, 200);
    prepare();
    for (auto [col, row] : {std::pair{0, 50}, {199, 50}, {50, 199}, {-5, 50}}) label("5", 1, col, row);
    EXPECT_TRUE(inkOf(*canvas, kRed).empty());
    label("5", 1, 1, 1);
    EXPECT_FALSE(inkOf(*canvas, kRed).empty());
    r->LabelsOn = false;
    make(200, 200);
    label("5", 1, 50, 50);
    EXPECT_TRUE(inkOf(*canvas, kRed).empty());
}

TEST_F(Labels, SmallLabelsOnAnOpaqueCellOfTheBrushColour) {
    // A 10 pixel label goes through the canvas font; without TransparentBack
    // its cell is filled white on a white-backed map, black on a black one.
    options.ScreenLabelSize = 1.0;
    for (auto [background, cell] : {std::pair{0xFFFFFFu, 0xFFFFFFu}, {0u, 0u}}) {
        for (bool transparent : {true, false}) {
            make(200, 200, 0x808080);
            prepare();
            r->BackgroundColour = static_cast<Trysuj::Colour>(background);
            r->LabelFont->TransparentBack = transparent;
            label("5", 1, 50, 50);
            EXPECT_EQ(inkOf(*canvas, cell).empty(), transparent) << background << " " << transparent;
            EXPECT_FALSE(inkOf(*canvas, kRed).empty());
        }
    }
}

TEST_F(Labels, RefusedLinesStillMoveTheNextDown) {
    // The second point a line step below the first: its first line lands on
    // the first point's second line and is refused; its second line is drawn
    // two steps below the first point, where it touches nothing.
    r->AvoidLabelOverlap = true;
    r->LabelItems = 1 | 4;
    label("88", 1, 20, 30);
    r->LabelColour = 0x00FF00;
    label("88", 1, 20, 30 + 21);
    const int step = 21, top = 32;
    EXPECT_TRUE(inkOf(*canvas, 0x00FF00, false, {0, 0, 200, top + 2 * step - 2}).empty());
    const Ink second = inkOf(*canvas, 0x00FF00);
    EXPECT_FALSE(second.empty());
    EXPECT_GE(second.top, top + 2 * step - 1);
    EXPECT_EQ(inkOf(*canvas, kRed).bottom, inkOf(*canvas, kRed, false, {0, 0, 200, top + 2 * step - 2}).bottom);
    ASSERT_TRUE(r->LabelRegister);
    // Without the switch both labels are drawn where they fall.
    make(200, 200);
    prepare();
    r->LabelItems = 1 | 4;
    label("88", 1, 20, 30 + 21);
    EXPECT_FALSE(inkOf(*canvas, kRed, false, {0, 0, 200, top + 2 * step - 2}).empty());
    EXPECT_FALSE(r->LabelRegister);
}

TEST_F(Labels, DenseMapLeavesNoTwoLabelsOverlapping) {
    // 150 points on a 12 pixel grid, each label two lines in a colour of its
    // own. Every line drawn keeps its own box, apart from every other.
    for (double size : {1.4, 1.0}) {  // vectors; the canvas font
        options.ScreenLabelSize = size;
        make(300, 300);
        prepare();
        r->AvoidLabelOverlap = true;
        r->LabelItems = 1 | 16;
        r->HeightDecimals = 1;
        struct Line {
            Ink ink;
            int point;
        };
        std::vector<Line> lines;
        const int h = r->LabelTextHeightPx("0"), step = h + h / 2;
        std::vector<std::pair<int, int>> pixels;
        for (int i = 0; i < 150; ++i) {
            const int col = 10 + (i % 15) * 17, row = 10 + (i / 15) * 12 + (i % 3) * 5;
            const auto colour = static_cast<kavro::gdi::Colour>(0x010203 * (i + 1));
            r->LabelColour = static_cast<Trysuj::Colour>(colour);
            label(std::to_string(i).c_str(), 1, col, row, 100 + i * 0.1);
            pixels.push_back({col, row});
        }
        int drawn = 0;
        for (int i = 0; i < 150; ++i) {
            const auto colour = static_cast<kavro::gdi::Colour>(0x010203 * (i + 1));
            const auto [col, row] = pixels[static_cast<std::size_t>(i)];
            for (int k = 0; k < 2; ++k) {
                const int top = row + 2 + k * step;
                const Ink ink = inkOf(*canvas, colour, false, {col, top - 4, col + 100, top + step - 2});
                if (!ink.empty()) lines.push_back({ink, i}), ++drawn;
            }
        }
        EXPECT_GT(drawn, 20) << size;
        EXPECT_LT(drawn, 250) << size;
        for (std::size_t a = 0; a < lines.size(); ++a)
            for (std::size_t b = a + 1; b < lines.size(); ++b) {
                const Ink& p = lines[a].ink;
                const Ink& q = lines[b].ink;
                const bool apart = p.right < q.left || q.right < p.left || p.bottom < q.top || q.bottom < p.top;
                EXPECT_TRUE(apart) << "labels of points " << lines[a].point << " and " << lines[b].point << " size " << size;
            }
        // Every pixel of a label's colour lies in one of its line boxes.
        int inLines = 0;
        for (const Line& l : lines) inLines += l.ink.count;
        EXPECT_EQ(inLines, inkOf(*canvas, 0, true).count) << size;
        labeltest::saveForReview(*canvas, size > 1.2 ? "dense-vector" : "dense-canvasfont");
    }
}
