// Printing a sheet over pages onto bitmaps, the open sheet's file states and
// clicks, and the rows a sheet puts on a map.
#include "map/forms/sheetprint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/forms/formsheet.h"
#include "map/forms/sheetinsertion.h"
#include "platform/db/table.h"
#include "platform/gdi/canvas.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"
#include "tools/sampleproject/sampleproject.h"

namespace kavro::forms {
namespace {

using kavro::gdi::Canvas;
using kavro::gdi::kWhite;

// Pages kept as bitmaps, with what the job was told.
class BitmapTarget : public PrintTarget {
public:
    BitmapTarget(int w, int h) : w_(w), h_(h) {}
    // Begin adds the first page itself, so a job of n pages calls NewPage n - 1 times. It has to
    // run before PageCanvas, which takes the last element of pages_ and has none until then.
    bool Begin(const std::string& title) override {
        Title = title;
        pages_.push_back(Canvas::bitmap(w_, h_));
        return true;
    }
    Canvas& PageCanvas() override { return *pages_.back(); }
    bool NewPage() override {
        pages_.push_back(Canvas::bitmap(w_, h_));
        return true;
    }
    bool End() override {
        Ended = true;
        return true;
    }
    // Dropping the bitmaps lets a test tell an aborted job by Pages() being 0.
    void Abort() override {
        Aborted = true;
        pages_.clear();
    }
    std::size_t Pages() const { return pages_.size(); }
    Canvas& Page(std::size_t i) { return *pages_[i]; }
    // Columns of row `y` of page i that are not white.
    std::vector<int> DarkColumns(std::size_t i, int y) {
        // Columns are gathered from left to right, so front() and back() of the result are the
        // outer edges of what was drawn on that row.
        std::vector<int> out;
        for (int x = 0; x < w_; ++x)
            if (pages_[i]->pixel(x, y) != kWhite) out.push_back(x);
        return out;
    }
    std::vector<int> DarkRows(std::size_t i, int x) {
        std::vector<int> out;
        for (int y = 0; y < h_; ++y)
            if (pages_[i]->pixel(x, y) != kWhite) out.push_back(y);
        return out;
    }
    std::string Title;
    bool Ended = false, Aborted = false;

private:
    int w_, h_;
    std::vector<std::unique_ptr<Canvas>> pages_;
};

// A page of 200 x 287 mm at one dot per millimetre.
SheetPrintSetup smallPage() {
    // With one dot per millimetre a pixel column equals the sheet's Y in millimetres, and a pixel
    // row of the bottom page is 287 - X. Mirror, division and scale factors keep their defaults.
    SheetPrintSetup s;
    s.Page.WidthMm = 200;
    s.Page.HeightMm = 287;
    s.Page.WidthDots = 200;
    s.Page.HeightDots = 287;
    s.SheetName = "arkusz";
    return s;
}

// X runs up the sheet and Y to the right, so equal X values give a horizontal line. The width of
// 0.1 mm is far below one dot here, and the tests allow one pixel of tolerance.
LineItem line(double x1, double y1, double x2, double y2) {
    LineItem l;
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    l.Width = 0.1;
    return l;
}

// The sheet reaches X = 300 on a page 287 mm high, so it needs two page rows, and the mark near
// the top tells which of them was printed first.
TEST(SheetPrint, ASheetTallerThanThePagePrintsTwoRowsTopFirst) {
    FormChain c;
    // A vertical line at Y = 50 from X = 0 up to 300 mm, and a mark at the top only.
    ASSERT_TRUE(c.AppendLine(line(0, 50, 300, 50)));
    ASSERT_TRUE(c.AppendLine(line(295, 100, 295, 120)));
    SheetPrintSetup s = smallPage();
    s.PageDivision = true;
    BitmapTarget t(200, 287);
    SheetPrintRun run;
    std::vector<std::string> captions;
    run.OnPage = [&](const std::string& caption) { captions.push_back(caption); };
    EXPECT_EQ(PrintSheet(c, nullptr, {}, s, t, run), PrintOutcome::Printed);
    ASSERT_EQ(t.Pages(), 2u);
    EXPECT_TRUE(t.Ended);
    EXPECT_EQ(t.Title, "Formularz: arkusz  - stron 2");
    EXPECT_EQ(captions, (std::vector<std::string>{"Drukowanie Strona 1.", "Drukowanie Strona 2."}));
    // The top row first: X = 295 lies 8 mm below the first page's top edge
    // (page row 1 starts at X = 287), where the mark runs from Y 100 to 120.
    const auto markOf = [&](std::size_t page) {
        std::vector<int> m;
        // X = 295 falls on pixel row 287 - 8 = 279 of the top page. The same pixel row of the
        // bottom page is X = 8, where nothing but the long line at column 50 passes.
        for (int x : t.DarkColumns(page, 287 - (295 - 287)))
            if (x > 60) m.push_back(x);
        return m;
    };
    const std::vector<int> mark = markOf(0);
    ASSERT_FALSE(mark.empty());
    EXPECT_NEAR(mark.front(), 100, 1);
    EXPECT_NEAR(mark.back(), 120, 1);
    EXPECT_TRUE(markOf(1).empty()) << "the bottom page has only the long line";
    // The long line crosses both pages at column 50.
    EXPECT_GE(t.DarkRows(0, 50).size(), 10u);
    // The line covers 300 - 287 = 13 rows of the top page and the full 287 of the bottom one. The
    // bounds of 10 and 280 leave room for rounding at the edges.
    EXPECT_GE(t.DarkRows(1, 50).size(), 280u);
}

// Each case prints the same horizontal line at X = 100 and compares its two ends on pixel row 187.
// The vertical factor stays 1.0 throughout, so the row does not move between cases.
TEST(SheetPrint, OnePageWithoutDivisionAndPageScales) {
    struct Case {
        bool mirror;
        double fv, fh;
        int expectLeft, expectRight;  // columns of a horizontal line from Y = 10 to 110 mm
    };
    // The factor stretches from the left edge: 10 * 1.02 = 10.2 and 110 * 1.02 = 112.2. Mirroring
    // swaps the ends: 200 - 110 = 90 and 200 - 10 = 190.
    const Case cases[] = {
        {false, 1.0, 1.0, 10, 110},
        {false, 1.0, 1.02, 10, 112},   // calibrated: 100 mm print 102 mm long
        {true, 1.0, 1.0, 90, 190},     // mirrored: Y = 10 lies 10 mm from the right edge
    };
    for (const Case& k : cases) {
        FormChain c;
        ASSERT_TRUE(c.AppendLine(line(100, 10, 100, 110)));
        SheetPrintSetup s = smallPage();
        s.Mirror = k.mirror;
        s.FactorVertical = k.fv;
        s.FactorHorizontal = k.fh;
        BitmapTarget t(200, 287);
        SheetPrintRun run;
        ASSERT_EQ(PrintSheet(c, nullptr, {}, s, t, run), PrintOutcome::Printed);
        ASSERT_EQ(t.Pages(), 1u);
        EXPECT_EQ(t.Title, "Formularz: arkusz");
        const std::vector<int> dark = t.DarkColumns(0, 287 - 100);
        ASSERT_FALSE(dark.empty()) << "mirror " << k.mirror << " factor " << k.fh;
        EXPECT_NEAR(dark.front(), k.expectLeft, 1) << "mirror " << k.mirror << " factor " << k.fh;
        EXPECT_NEAR(dark.back(), k.expectRight, 1) << "mirror " << k.mirror << " factor " << k.fh;
    }
}

TEST(SheetPrint, ACancelledJobIsAbortedAndNothingEnds) {
    FormChain c;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(c.AppendLine(line(10 + i, 10, 10 + i, 100)));
    BitmapTarget t(200, 287);
    SheetPrintRun run;
    int asked = 0;
    // The first two questions are answered no and the third yes, so the job is under way when it
    // is cancelled.
    run.Cancelled = [&] { return ++asked > 2; };
    EXPECT_EQ(PrintSheet(c, nullptr, {}, smallPage(), t, run), PrintOutcome::Cancelled);
    EXPECT_TRUE(t.Aborted);
    EXPECT_FALSE(t.Ended);
    EXPECT_EQ(t.Pages(), 0u);
}

// Begin is overridden without calling the base, so no page exists. PrintSheet must therefore stop
// before it asks for a canvas, and leave a text in run.Error.
TEST(SheetPrint, AJobThatCannotBeginFails) {
    struct Refusing : BitmapTarget {
        Refusing() : BitmapTarget(1, 1) {}
        bool Begin(const std::string&) override { return false; }
    } t;
    FormChain c;
    SheetPrintRun run;
    EXPECT_EQ(PrintSheet(c, nullptr, {}, smallPage(), t, run), PrintOutcome::Failed);
    EXPECT_FALSE(run.Error.empty());
}

// Gives each test its own folder under the build tree. The sample project is built on the first
// call of sample(), so tests that don't need a map don't pay for it.
class FormSheetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in the string itself, so tmpl holds the real
        // folder name afterwards.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/formsheet-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
    }
    void TearDown() override {
        // The table list works on the project folder inside root_, so it is destroyed before that
        // folder is deleted.
        list_.reset();
        std::filesystem::remove_all(root_);
    }
    Tlisttabele& sample() {
        if (!list_) {
            // The program folder points at the source tree's data while the project itself is
            // written under root_, so the sample's own files go away with the test.
            ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
            std::filesystem::create_directories(root_ + "/program/bin");
            const SampleProjectReport r = MakeSampleProject(root_ + "/program");
            list_ = std::make_unique<Tlisttabele>(r.ProjectFolder, &options_, true);
        }
        return *list_;
    }
    ScopedProgramFolders folders_;
    std::string root_;
    // The list receives a pointer to these options. Declared before list_, they are destroyed
    // after it.
    Topcja options_;
    std::unique_ptr<Tlisttabele> list_;
};

TEST_F(FormSheetFiles, OpenSaveAndTheFileStates) {
    FormSheetDocument d;
    const LoadResult missing = d.Open(root_ + "/brak.frm");
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, "Brak pliku \"" + root_ + "/brak.frm\".");
    // A failed open still takes over the name and the loaded state, so the document does not stay
    // without a file.
    EXPECT_EQ(d.FileState, FileLoaded);
    EXPECT_EQ(d.SheetName, "brak");

    std::ofstream(root_ + "/ramka.v1.frm") << "LINIA 10 10 10 100 1 0 0.5\r\nTEKST 20 20 30 80 0 1 0 2.5 Tytul\r\n";
    ASSERT_TRUE(d.Open(root_ + "/ramka.v1.frm").Ok);
    EXPECT_EQ(d.SheetName, "ramka") << "the name ends at its first dot";
    // The changed state is set by hand to show that a successful Save takes it back to loaded and
    // adopts the new file name.
    d.FileState = FileChanged;
    ASSERT_TRUE(d.Save(root_ + "/kopia.fr").Ok);
    EXPECT_EQ(d.FileState, FileLoaded);
    EXPECT_EQ(d.FileName, root_ + "/kopia.fr");

    FormSheetDocument again;
    ASSERT_TRUE(again.Open(root_ + "/kopia.fr").Ok);
    // The sheet came from a text file and was saved as .fr, so equal images show that nothing is
    // lost between the two forms.
    EXPECT_EQ(again.Chain.FileImage(), d.Chain.FileImage());
}

TEST_F(FormSheetFiles, AClickEditsTheItemLaterInTheChain) {
    FormSheetDocument d;
    WorkField f;
    // The box holds the lower X and Y, then the upper X and Y, so this field spans X 10 to 110 and
    // Y 10 to 210.
    f.Box = {10, 10, 110, 210};
    ASSERT_TRUE(d.Chain.AppendWorkField(f));
    TextItem t;
    t.Box = {50, 50, 60, 100};
    t.Text = "A";
    ASSERT_TRUE(d.Chain.AppendText(t));
    ASSERT_TRUE(d.Chain.AppendLine(line(5, 5, 5, 200)));
    d.View.Zoom = 1;
    // At zoom 1 with the origin at row 300 and column 0, a click at (column, row) means sheet Y =
    // column and X = 300 - row.
    d.View.OriginRow = 300;
    d.View.OriginColumn = 0;
    // Sheet (55, 70): inside both; the text comes later.
    const std::int32_t text = d.HitAt(70, 300 - 55);
    ASSERT_GE(text, 0);
    EXPECT_EQ(d.Chain.Kind(text), KindText);
    // Sheet (20, 150) lies in the field but below the text box, which starts at X = 50.
    EXPECT_EQ(d.Chain.Kind(d.HitAt(150, 300 - 20)), KindWorkField);
    EXPECT_EQ(d.HitAt(100, 300 - 5), -1) << "a line is never hit";
}

// The field's lower corner (10, 10) stands for map point (5000, 3000), and rows are computed from
// the offset to that corner.
TEST_F(FormSheetFiles, InsertionPlacesLinesAndTextsThroughTheWorkField) {
    Tlisttabele& list = sample();
    FormChain c;
    WorkField f;
    f.Box = {10, 10, 110, 210};
    f.MapX = 5000;
    f.MapY = 3000;
    f.Scale = 1000;
    f.TableName = SampleTableName;
    ASSERT_TRUE(c.AppendWorkField(f));
    ASSERT_TRUE(c.AppendLine(line(10, 10, 110, 210)));
    TextItem t;
    t.Box = {20, 20, 30, 100};
    t.Height = 2.5;
    t.Flags = TextVertical;
    t.Text = "Tytul";
    ASSERT_TRUE(c.AppendText(t));

    std::optional<FieldPlacement> at = PlacementFor(c, list, "nieznana");
    ASSERT_TRUE(at.has_value()) << "an unknown name takes the first field";
    auto canvas = Canvas::bitmap(10, 10);
    SheetPass pass;
    pass.Mapping = {300, 0, 1, 1};
    pass.DrawMapContent = false;
    const SheetRows rows = SheetRowsFor(c, &list, {}, *at, *canvas, pass);
    ASSERT_EQ(rows.Lines.size(), 1u);
    // At scale 1:1000 a sheet millimetre is a metre on the map, so the far corner, 100 mm and 200
    // mm away, gives 5000 + 100 and 3000 + 200.
    EXPECT_NEAR(rows.Lines[0].X1, 5000, 1e-9);
    EXPECT_NEAR(rows.Lines[0].Y1, 3000, 1e-9);
    EXPECT_NEAR(rows.Lines[0].X2, 5100, 1e-9);
    EXPECT_NEAR(rows.Lines[0].Y2, 3200, 1e-9);
    ASSERT_EQ(rows.Texts.size(), 1u);
    // Angles are in tenths of a degree, so a vertical text has 900.
    EXPECT_EQ(rows.Texts[0].Angle, 900);

    // The same field turned by 0.1 rad gives the text 843 tenths.
    WorkField turned = f;
    turned.Rotation = 0.1;
    ASSERT_TRUE(c.WriteWorkField(0, turned));
    at = PlacementFor(c, list, SampleTableName);
    ASSERT_TRUE(at.has_value());
    // 0.1 rad is 5.73 degrees or about 57 tenths, and 900 - 57.3 rounds to 843.
    EXPECT_EQ(SheetRowsFor(c, &list, {}, *at, *canvas, pass).Texts.at(0).Angle, 843);

    // Stored on layer 1 of the map in one edit.
    std::size_t objectsBefore = 0;
    {
        ScopedTable table(list, SampleTableName);
        objectsBefore = table->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
    }
    const auto result = InsertSheetIntoMap(c, list, {}, SampleTableName, 1, *canvas, pass);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Objects.size(), 1u);
    EXPECT_EQ(result->Texts.size(), 1u);
    ScopedTable table(list, SampleTableName);
    // The line adds one record to this table, and the text adds none here.
    EXPECT_EQ(table->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount(), objectsBefore + 1);
}

TEST_F(FormSheetFiles, InsertionWithoutANamedFieldDoesNothing) {
    FormChain c;
    ASSERT_TRUE(c.AppendLine(line(10, 10, 110, 210)));
    auto canvas = Canvas::bitmap(10, 10);
    EXPECT_FALSE(InsertSheetIntoMap(c, sample(), {}, SampleTableName, 1, *canvas, {}).has_value());
}

}  // namespace
}  // namespace kavro::forms
