/*
 * Paints form chains onto bitmaps in memory and checks single pixels, counts of coloured pixels
 * and the lists of texts and lines the painter hands out. A SheetPass says how sheet millimetres
 * map to pixels and whether the pass is for screen or paper; the SheetPainter walks the chain with
 * it. Work fields need a project, which the fixture builds on first use in a temporary folder.
 * Items depend on what precedes them: a text takes its placeholders from the work field before it,
 * and a group shifts the items up to its end.
 */
#include "map/forms/sheetdraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/gdi/canvas.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"
#include "tools/sampleproject/sampleproject.h"

namespace kavro::forms {
namespace {

using kavro::gdi::Canvas;
using kavro::gdi::kBlack;
using kavro::gdi::kWhite;

class SheetDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the six X characters, so it needs a writable
        // buffer, and the string holds the real path afterwards.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sheetdraw-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        // The vector font of the program folder.
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        canvas_ = Canvas::bitmap(400, 320);
    }
    void TearDown() override {
        // The table list works on the project inside root_, so it has to go before the folder is
        // deleted.
        list_.reset();
        std::filesystem::remove_all(root_);
    }
    // Builds the project on the first call and returns the same list afterwards, so tests without
    // map content do not pay for it.
    Tlisttabele& sample() {
        if (!list_) {
            std::filesystem::create_directories(root_ + "/program/bin");
            const SampleProjectReport r = MakeSampleProject(root_ + "/program");
            list_ = std::make_unique<Tlisttabele>(r.ProjectFolder, &options_, true);
        }
        return *list_;
    }
    // One pixel per millimetre, sheet X = 0 on row 300.
    static SheetPass screen() {
        // A sheet point lands on row 300 - X and column Y, so a box from X 10 to 110 covers rows
        // 190 to 290.
        SheetPass p;
        p.Mapping = {300, 0, 1, 1};
        return p;
    }
    kavro::gdi::Colour at(int x, int y) const { return canvas_->pixel(x, y); }
    // The right and bottom limits are excluded, as in the loops.
    int countNonWhite(int l, int t, int r, int b) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += at(x, y) != kWhite;
        return n;
    }
    WorkField field(const std::string& name) const {
        WorkField f;
        f.Box = {10, 10, 110, 210};
        f.TableName = name;
        return f;
    }

    ScopedProgramFolders folders_;
    std::string root_;
    // The list keeps a pointer to these options. Members are destroyed in reverse order, so
    // options_ must stay declared before list_.
    Topcja options_;
    std::unique_ptr<Tlisttabele> list_;
    std::unique_ptr<Canvas> canvas_;
};

TEST_F(SheetDraw, FieldWithoutMapShowsAWhiteBoxWithACross) {
    FormChain c;
    ASSERT_TRUE(c.AppendWorkField(field("")));
    SheetPainter painter(c, nullptr, {});
    painter.Draw(*canvas_, screen());
    // Field rows 190..290, columns 10..210; the diagonals meet at (110, 240).
    EXPECT_EQ(at(110, 240), kBlack);
    // Column 60 is a quarter of the way across the 200 columns, so the diagonals are a quarter of
    // the 100 rows from top and bottom: rows 215 and 265. Row 240 between them is inside the white
    // box.
    EXPECT_EQ(at(60, 215), kBlack);
    EXPECT_EQ(at(60, 265), kBlack);
    EXPECT_EQ(at(60, 240), kWhite);
    EXPECT_EQ(at(10, 240), kBlack) << "outline";
    // On paper the field stays blank.
    SheetPass print = screen();
    print.Printing = true;
    painter.Draw(*canvas_, print);
    EXPECT_EQ(countNonWhite(0, 0, 400, 320), 0);
}

TEST_F(SheetDraw, MissingTableKeepsItsNameAndIsReportedOnce) {
    FormChain c;
    ASSERT_TRUE(c.AppendWorkField(field("brak")));
    const std::string before = c.FileImage();
    std::vector<std::string> messages;
    std::set<std::string> reported;
    SheetPainter painter(c, &sample(), {});
    painter.OnMessage = [&](const std::string& m) { messages.push_back(m); };
    // The set outlives a single Draw, which is how the second pass knows the name has been
    // reported.
    painter.Reported = &reported;
    painter.Draw(*canvas_, screen());
    painter.Draw(*canvas_, screen());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Brak tabeli :brak w projekcie");
    EXPECT_EQ(painter.Failed, std::set<std::string>{"brak"});
    EXPECT_EQ(c.FileImage(), before) << "the name stays in the chain";
    EXPECT_EQ(at(110, 240), kBlack) << "a cross";
    // Printing reports on every page.
    painter.Reported = nullptr;
    SheetPass print = screen();
    print.Printing = true;
    painter.Draw(*canvas_, print);
    painter.Draw(*canvas_, print);
    // The one message from the screen passes plus one for each of the two printing passes.
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(SheetDraw, WorkFieldShowsTheSampleMapInsideItsBoxOnly) {
    Tlisttabele& list = sample();
    MapExtent e;
    {
        ScopedTable t(list, SampleTableName);
        ASSERT_TRUE(t);
        e = t->GetMapExtent();
    }
    FormChain c;
    WorkField f = field(SampleTableName);
    // The map's centre under the field's centre, the whole map inside it.
    f.Scale = std::ceil(std::max((e.MaxX - e.MinX) / 0.1, (e.MaxY - e.MinY) / 0.2) / 100) * 100 + 100;
    // Half the field's height is 0.05 m on paper, so the corner lies 0.05 * Scale south of the
    // map's centre; at 1:600 that is 30 m.
    f.MapX = (e.MinX + e.MaxX) / 2 - 0.05 * f.Scale;
    f.MapY = (e.MinY + e.MaxY) / 2 - 0.1 * f.Scale;
    ASSERT_TRUE(c.AppendWorkField(f));
    // The text has to come after the field in the chain, because $X is filled from the last work
    // field painted.
    ASSERT_TRUE(c.AppendText({{0, 220, 10, 300}, 5, 0, 0, 0, 0, "$X"}));
    std::vector<SheetTextOut> texts;
    SheetPainter painter(c, &list, {});
    painter.Texts = &texts;
    painter.Draw(*canvas_, screen());
    EXPECT_TRUE(painter.Failed.empty());
    // The counted area starts inside the frame, so the outline does not add to it.
    EXPECT_GT(countNonWhite(12, 192, 209, 289), 50) << "map content inside the field";
    // Inside the sheet's one-pixel outline; the text lies right of column 219.
    EXPECT_EQ(countNonWhite(1, 1, 399, 189), 0) << "nothing above the field";
    EXPECT_EQ(countNonWhite(1, 292, 219, 319), 0) << "nothing below the field";
    EXPECT_EQ(countNonWhite(212, 1, 399, 289), 0) << "nothing right of the field";
    // "$X" after the field shows its map X with the decimals of the options.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, FixedNumber(f.MapX, 2));
    EXPECT_DOUBLE_EQ(painter.Last.Scale, f.Scale);
    // With map content off (scrolling) only the frame and the cross.
    SheetPass quick = screen();
    quick.DrawMapContent = false;
    painter.Draw(*canvas_, quick);
    EXPECT_EQ(at(110, 240), kBlack);
    EXPECT_EQ(at(60, 240), kWhite);
}

// The shipped A4 sheet with the sample map in its field: each label is
// followed by what it names, and no placeholder is left as typed.
TEST_F(SheetDraw, TheShippedSheetFillsEachPlaceholder) {
    Tlisttabele& list = sample();
    FormChain c;
    ASSERT_TRUE(c.LoadFile(std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm", {}).Ok);
    // Inside this test the name hides the fixture's field(). The -1 remains if the walk meets no
    // work field, and the assertion stops the test before it is used as an index.
    std::int32_t field = -1;
    c.Walk([&](std::int32_t i, std::int16_t k) {
        if (k == KindWorkField) field = i;
    });
    ASSERT_GE(field, 0);
    WorkField f = c.ReadWorkField(field);
    f.TableName = SampleTableName;
    f.MapX = 5000;
    f.MapY = 3000;
    f.Scale = 500;
    f.Designation = "6.135.27.14.3.2";
    ASSERT_TRUE(c.WriteWorkField(field, f));
    SheetDrawOptions options;
    options.Date = "2026-12-19";
    std::vector<SheetTextOut> texts;
    SheetPainter painter(c, &list, options);
    painter.Texts = &texts;
    canvas_ = Canvas::bitmap(300, 400);
    SheetPass pass;
    pass.Mapping = {390, 0, 1, 1};
    painter.Draw(*canvas_, pass);
    EXPECT_TRUE(painter.Failed.empty());
    // What follows each label on its row.
    const auto after = [&](const std::string& label) {
        const SheetTextOut* l = nullptr;
        for (const SheetTextOut& t : texts)
            if (t.Text == label) l = &t;
        if (!l) return std::string("no label ") + label;
        const SheetTextOut* next = nullptr;
        for (const SheetTextOut& t : texts)
            if (&t != l && std::fabs(t.X - l->X) < 0.5 && t.Y > l->Y && (!next || t.Y < next->Y)) next = &t;
        return next ? next->Text : std::string("nothing after ") + label;
    };
    EXPECT_EQ(after("Data:"), "2026-12-19");
    EXPECT_EQ(after("Godło:"), "6.135.27.14.3.2");
    EXPECT_EQ(after("Skala 1:"), "500");
    EXPECT_EQ(after("X:"), "5000.00");
    EXPECT_EQ(after("Y:"), "3000.00");
    for (const SheetTextOut& t : texts) EXPECT_EQ(t.Text.find('$'), std::string::npos) << t.Text;
}

TEST_F(SheetDraw, LinesTakeTheirScaleColourAndWidth) {
    FormChain c;
    // LineItem takes the width before the colour, the reverse of FormLineItem in the text format.
    // The colour has red in its lowest byte, so 0x0000FF is painted as rgb(255, 0, 0).
    ASSERT_TRUE(c.AppendLine({10, 10, 10, 110, 0, 0.1, 0x0000FF}));
    std::vector<SheetLineOut> lines;
    // Portrait print scales with a horizontal calibration of 1.02: 3 dots per mm.
    const PrintScales s = PrintScalesFor(300, 300, 100, 100, 1.0, 1.02, false, false);
    SheetPass p;
    p.Printing = true;
    p.Mapping = {300, 0, s.X, s.Y};
    auto wide = Canvas::bitmap(400, 320);
    SheetPainter painter(c, nullptr, {});
    painter.Lines = &lines;
    painter.Draw(*wide, p);
    int first = -1, last = -1;
    // The line is at X = 10 mm, and the vertical factor is 1.0, so it is 30 dots up.
    const int row = 300 - 30;
    for (int x = 0; x < 400; ++x)
        if (wide->pixel(x, row) == kavro::gdi::rgb(255, 0, 0)) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    // 100 mm at 3.06 dots per mm.
    EXPECT_NEAR(last - first + 1, 306, 1);
    ASSERT_EQ(lines.size(), 1u);
    // The list holds sheet millimetres, without the calibration.
    EXPECT_EQ(lines[0].Y2, 110);
    // Mirrored: Y = 10 mm lands 10 mm from the page's right edge.
    const PrintScales m = PrintScalesFor(300, 300, 100, 100, 1.0, 1.0, false, true);
    p.Mapping = {300, 300, m.X, m.Y};
    p.Mirrored = true;
    painter.Draw(*wide, p);
    EXPECT_EQ(wide->pixel(300 - 31, row), kavro::gdi::rgb(255, 0, 0));
    // The first pass left red here, since its line covered columns 31 to 336. White shows that the
    // second Draw repainted the background and that the mirrored line starts at column 270 and
    // runs left.
    EXPECT_EQ(wide->pixel(300 - 29, row), kWhite);
}

TEST_F(SheetDraw, GroupsShiftWhatFollows) {
    FormChain c;
    // The last two values are the shift, 0 in X and 50 in Y. The line at Y 10 to 20 therefore
    // shows in columns 60 to 70, still on row 200.
    ASSERT_TRUE(c.AppendGroup({{0, 0, 1, 1}, 0, 50}));
    ASSERT_TRUE(c.AppendLine({100, 10, 100, 20, 0, 1, 0}));
    ASSERT_TRUE(c.AppendGroupEnd());
    ASSERT_TRUE(c.AppendLine({150, 10, 150, 20, 0, 1, 0}));
    SheetPainter painter(c, nullptr, {});
    painter.Draw(*canvas_, screen());
    EXPECT_EQ(at(65, 200), kBlack) << "the grouped line moved 50 mm right";
    EXPECT_EQ(at(15, 200), kWhite);
    EXPECT_EQ(at(15, 150), kBlack) << "after the group end at its place";
}

TEST_F(SheetDraw, TextsDrawInTheirColourAndEmptyOnesHatchOnScreen) {
    FormChain c;
    ASSERT_TRUE(c.AppendText({{100, 20, 120, 200}, 10, 0x0000FF, TextBold, 0, 0, "Nazwa"}));
    ASSERT_TRUE(c.AppendText({{20, 20, 60, 100}, 5, 0, 0, 0, 0, ""}));
    SheetPainter painter(c, nullptr, {});
    SheetPass p = screen();
    p.ShowDecorations = true;
    p.PageFrame = {0, 0, 400, 320};
    painter.Draw(*canvas_, p);
    EXPECT_GT(countNonWhite(20, 180, 200, 202), 0);
    int red = 0;
    // The box covers rows 180 to 200 and columns 20 to 200; a few pixels are added above, below
    // and to the left.
    for (int y = 178; y < 204; ++y)
        for (int x = 18; x < 200; ++x) red += at(x, y) == kavro::gdi::rgb(255, 0, 0);
    EXPECT_GT(red, 10) << "the text in red within its box";
    EXPECT_GT(countNonWhite(21, 241, 99, 279), 0) << "empty text hatched on screen";
    // Index 0 is the first text, as a chain built by appending has no settings record in front.
    // The last argument asks for erasing instead of drawing.
    painter.DrawTextAt(*canvas_, p, 0, true);
    int redAfter = 0;
    for (int y = 178; y < 204; ++y)
        for (int x = 18; x < 200; ++x) redAfter += at(x, y) == kavro::gdi::rgb(255, 0, 0);
    EXPECT_EQ(redAfter, 0) << "erased";
    p.Printing = true;
    painter.Draw(*canvas_, p);
    EXPECT_EQ(countNonWhite(21, 241, 99, 279), 0) << "empty text prints nothing";
}

}  // namespace
}  // namespace kavro::forms
