// The tools that write points with one click, through the controller's
// events: the point tool with its new-point dialog, a point copied from the
// work table, the height tool, and the symbol tool with its ghost. After
// every edit the map's rows agree with each other.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cadastre/centroidmap.h"
#include "cadastre/swdefiles.h"
#include "cadastre/swdetasks.h"
#include "core/codes/tkodk.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/drawedits.h"
#include "core/store/Ttabele.h"
#include "core/store/Tlisttabele.h"
#include "core/store/layersetfile.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/pointstore.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/render/tests/labelsfixture.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/control/symboltool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;
using drawmap_test::Px;

namespace {

// One row of the points table copied into plain values, so a test can compare it after points()
// has closed its cursor. A missing height comes back as 1e20, while a missing angle cannot be told
// from an angle of 0.
struct PointToolRowRead {
    std::int64_t id = 0;
    std::string number;
    // The helper value holds the row's own id for a point with a real number and 2147483647 for
    // one whose number starts with "@".
    std::int32_t code = 0, layer = 0, helper = 0, sort = 0;
    double x = 0, y = 0, h = 0, angle = 0;
};

// StartSymbolFromCode is given this number, while point rows store the dictionary id kept in
// symbolCode_. The two must not be swapped in an expectation.
constexpr std::int32_t kSymbolCodeNumeric = 9901;  // kod_l of the test's symbol code
constexpr std::int32_t kBareCodeNumeric = 9902;    // kod_l of a code without a symbol

// Gives each test a map with two layers, a small symbol library and two codes. A test adds its
// points and objects in pixel positions, opens the view, sends mouse events and then reads the
// rows back through points() or point().
class PointToolTest : public WindowFixture {
protected:
    // Layer 1 is selectable and editable, layer 2 selectable but not editable. Tests rely on this:
    // new points and labels land on layer 1 unless a test names another layer.
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
        setLayerFlag(2, "Wybieralna", true);
        // Symbol 1: a bar from the insertion point 1 mm along x; symbol 2: a
        // disc of radius 0.2 mm around it.
        SymbolLibrary lib;
        labeltest::addSymbol(lib, 1, 1, {labeltest::el('l', 0, 0, 1, 0)});
        labeltest::addSymbol(lib, 2, 0.4, {labeltest::el('k', 0, 0, 0.2)});
        // Both library files have to be on disk before LoadDrawingLibraries runs. The temporary
        // streams close at the end of their statements, which flushes them in time.
        std::ofstream(ProgramDir + "/bin/" + SymbolIndexFileName(0), std::ios::binary) << EncodeSymbolIndex(lib.Index);
        std::ofstream(ProgramDir + "/bin/" + SymbolElementFileName(0), std::ios::binary)
            << EncodeSymbolElements(lib.Elements);
        LoadDrawingLibraries();
        // The last argument is the symbol number: symbol 1 for the first code and -1, no symbol at
        // all, for the second.
        symbolCode_ = addCode("SYMT", kSymbolCodeNumeric, 1);
        bareCode_ = addCode("GOLY", kBareCodeNumeric, -1);
    }
    // The libraries go first and the base fixture last, the reverse of the order in SetUp.
    void TearDown() override {
        FreeDrawingLibraries();
        WindowFixture::TearDown();
    }
    // Adds a code to the dictionary and returns its id, the value that point rows carry in "Kod".
    // The id has to be drawn with NewId before HighestId is read, because the whole record, id
    // included, is then put into Current and posted.
    std::int32_t addCode(const std::string& text, std::int32_t numeric, std::int32_t symbol) {
        codes_.NewId();
        const std::int32_t id = codes_.HighestId();
        codes_.Current = {id, text, numeric, 1, text, symbol};
        codes_.Post();
        return id;
    }
    // 1 px = 1 cm, map (0, 0) at the top-left pixel; clicks where nothing
    // is are taken as they are.
    MapController& openView() {
        MapController& c = open();
        // With this view the pixel column gives y and the row gives x with its sign turned: a
        // click at column 40, row 30 is x = -0.30, y = 0.40.
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = true;
        // Switched off for both tools, so that the layer does not depend on the code.
        // SymbolCodesGoToTheirLayersWhenAsked turns it on again for symbols.
        c.Points().Options.PointCodesToLayers = false;
        c.Symbols().PointCodesToLayers = false;
        return c;
    }
    // Sends the whole sequence of a real click. The move comes first, so the tool has seen the
    // cursor at this place before the button goes down.
    static void click(MapController& c, int x, int y) {
        c.MouseMove({MouseButton::Left, 0, x, y});
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }
    // Reads the table afresh through a cursor of its own, so the result shows what is stored now
    // and leaves other cursors where they stand. The height test takes the last element as the
    // newest point, so the reading order matters.
    std::vector<PointToolRowRead> points() {
        std::vector<PointToolRowRead> out;
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); !p.eof(); p.next()) {
            PointToolRowRead r;
            r.id = p.rowId();
            r.number = p.field("Numer").asString();
            r.code = static_cast<std::int32_t>(p.field("Kod").asInteger());
            r.layer = static_cast<std::int32_t>(p.field("warstwa").asInteger());
            r.helper = static_cast<std::int32_t>(p.field("pomoc").asInteger());
            r.sort = static_cast<std::int32_t>(p.field("sort").asInteger());
            r.x = p.field("x").asFloat();
            r.y = p.field("y").asFloat();
            // 1e20 lies far outside real heights, so a point without a height is not mistaken for
            // one at height 0.
            r.h = p.field("h").isNull() ? 1e20 : p.field("h").asFloat();
            r.angle = p.field("kat").isNull() ? 0 : p.field("kat").asFloat();
            out.push_back(r);
        }
        return out;
    }
    // Goes through all rows again on each call. An ASSERT cannot be used in a function that
    // returns a value, so an unknown id records a failure and gives back an empty row, and the
    // test runs on.
    PointToolRowRead point(std::int64_t id) {
        for (const PointToolRowRead& r : points())
            if (r.id == id) return r;
        ADD_FAILURE() << "no point " << id;
        return {};
    }
    // The position is in pixels and the height in metres. The point is made on layer 1 first, then
    // number and height are written through a second cursor that looks the row up by its id.
    std::int32_t addHeightPoint(const std::string& number, Px at, double h) {
        const std::int32_t id = addPoints({at}, 1)[0];
        Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(number);
        p.field("h").setFloat(h);
        p.post();
        return id;
    }
    void setNumber(std::int32_t id, const std::string& number) {
        Table p = table().Points.openAnother();
        // This function returns nothing, so it can use ASSERT and stop before edit() touches a
        // wrong row.
        ASSERT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(number);
        p.post();
    }
    void expectConsistent() {
        // The check covers the table as a whole, so it also notices damage to rows a test does not
        // look at. On failure the first fault found is printed.
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // Copies the image row by row, so the pixel at (x, y) has index y * width + x, which the ghost
    // test uses. The mask drops the alpha byte, leaving colour alone to decide whether two
    // pictures are equal.
    static std::vector<QRgb> pixels(MapController& c) {
        std::vector<QRgb> out;
        const QImage& img = *c.Image().image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) out.push_back(img.pixel(x, y) & 0xFFFFFFu);
        return out;
    }
    // Collects the messages in the order shown since the last ui_.clear(). Tests that compare the
    // whole list therefore clear it just before the step they check.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    std::int32_t symbolCode_ = 0, bareCode_ = 0;
};

// ==================================================================== new point rows

TEST_F(PointToolTest, FinishingANewRowMarksHelperPointsAndSortsNumbers) {
    // Each case pairs a typed number with what the finished row should hold.
    struct Case {
        const char* number;
        bool helper;
        const char* expectNumber;  // "@" alone: "@" + Id_p
        std::int32_t sort;
    };
    // The sort value comes from the digits a number begins with: "125a" gives 125, while "P7"
    // begins with a letter and gives 0.
    const Case cases[] = {
        {"", true, "@", 0}, {"@12", true, "@12", 0}, {"125a", false, "125a", 125}, {"P7", false, "P7", 0},
    };
    for (const Case& k : cases) {
        Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString(k.number);
        p.field("x").setFloat(1);
        p.field("y").setFloat(2);
        p.field("Kod").setInteger(-1);
        p.field("warstwa").setInteger(1);
        p.field("pomoc").setInteger(0);
        // The row is posted before it is finished, because an empty number becomes "@" plus the
        // row's id and so needs a row that already has one.
        p.post();
        kavro::edits::FinishNewPointRow(p);
        const PointToolRowRead r = point(p.rowId());
        const std::string expected = std::string(k.expectNumber) == "@" ? "@" + std::to_string(r.id) : k.expectNumber;
        EXPECT_EQ(r.number, expected) << k.number;
        // 2147483647 is the largest 32-bit signed integer. It marks helper points, and a numbered
        // point carries its own id in the same field.
        EXPECT_EQ(r.helper, k.helper ? 2147483647 : r.id) << k.number;
        EXPECT_EQ(r.sort, k.sort) << k.number;
    }
}

// ==================================================================== point tool

TEST_F(PointToolTest, PointToolStoresThePointOfTheDialogAtTheClick) {
    MapController& c = openView();
    // Starts as true, so the later check for false also proves that the dialog was really called.
    bool centroidAsked = true;
    c.Points().NewPointDialog = [&](NewPointForm& form, bool centroid) {
        centroidAsked = centroid;
        form.Fields.Number = "501";
        form.Fields.H = "12.5";
        // Accept stores the point, and its result tells the tool whether the dialog ended with OK.
        return form.Accept();
    };
    c.SetTool(tool::Point);
    click(c, 40, 30);
    EXPECT_FALSE(centroidAsked);
    const std::vector<PointToolRowRead> all = points();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].number, "501");
    EXPECT_NEAR(all[0].x, -0.30, 1e-9);
    EXPECT_NEAR(all[0].y, 0.40, 1e-9);
    EXPECT_DOUBLE_EQ(all[0].h, 12.5);
    EXPECT_EQ(c.Points().LastWrittenPoint, all[0].id);
    expectConsistent();

    // The next click proposes the number after it and keeps the height.
    NewPointFields proposed;
    // This dialog copies what the form proposes and returns false, which counts as a cancel.
    c.Points().NewPointDialog = [&](NewPointForm& form, bool) {
        proposed = form.Fields;
        return false;
    };
    click(c, 60, 30);
    EXPECT_EQ(proposed.Number, "502");
    // The height typed as "12.5" comes back as the number it was read into, written with three
    // decimals.
    EXPECT_EQ(proposed.H, "12.500");
    EXPECT_EQ(points().size(), 1u);  // cancelled: nothing stored
}

// A click near a line should give the dialog the position on the line, and [SWDE] ON=1 should make
// it ask for a centroid. The dialog is cancelled, so the test reads the proposed values alone.
TEST_F(PointToolTest, PointToolSnapsOntoALineAndAsksForACentroidInCadastralWork) {
    addObject('o', 1, {{10, 50}, {190, 50}}, -1, drawmap_test::kThin);
    {
        // The inner block closes the stream at its end, so the text is on disk before the map is
        // opened.
        std::ofstream ini(mapDir() + "/MAPA.INI");
        ini << "[SWDE]\r\nON=1\r\n";
    }
    MapController& c = openView();
    bool centroid = false;
    double x = 0, y = 0;
    c.Points().NewPointDialog = [&](NewPointForm& form, bool asCentroid) {
        centroid = asCentroid;
        // std::stod throws on empty text, so this also requires the form to have its coordinates
        // filled in before the dialog is called.
        x = std::stod(form.Fields.X);
        y = std::stod(form.Fields.Y);
        return false;
    };
    c.SetTool(tool::Point);
    click(c, 100, 52);  // two pixels off the line
    EXPECT_TRUE(centroid);
    // The click was at row 52, which would be -0.52. The line runs along row 50, so the snapped x
    // is -0.50, and y stays at column 100.
    EXPECT_NEAR(x, -0.50, 1e-9);
    EXPECT_NEAR(y, 1.00, 1e-9);
}

// Works on the form directly, without a tool or a click. Each refusal must show one message, put
// the focus on the field at fault and store nothing.
TEST_F(PointToolTest, NewPointFormRefusesMissingFields) {
    MapController& c = openView();
    struct Case {
        NewPointFields fields;
        bool unnumbered;
        const char* message;  // nullptr: stored
        NewPointForm::Field focus;
    };
    // The third and fourth texts are X and Y. The first and last cases differ in the option alone:
    // a point without a number is refused until unnumbered points are allowed.
    const Case cases[] = {
        {{"", "", "1", "2", "", false}, false, "Brak numeru", NewPointForm::Field::Number},
        {{"7", "", "", "2", "", false}, false, "Brak lub niewłaściwa współrzędna X", NewPointForm::Field::X},
        {{"7", "", "1", "", "", false}, false, "Brak lub niewłaściwa współrzędna Y", NewPointForm::Field::Y},
        {{"7", "", "1", "y", "", false}, false, "Brak lub niewłaściwa współrzędna Y", NewPointForm::Field::Y},
        {{"", "", "1", "2", "", false}, true, nullptr, NewPointForm::Field::None},
    };
    // Counts the accepted forms, so the number of stored points is checked after refused cases
    // too.
    std::size_t stored = 0;
    for (const Case& k : cases) {
        ui_.clear();
        PointToolOptions options;
        options.UnnumberedPoints = k.unnumbered;
        NewPointDefaults defaults;
        NewPointForm form(c, defaults, options, 0, 0);
        // Replaces everything the constructor proposed, so the position 0, 0 passed to it plays no
        // part in the result.
        form.Fields = k.fields;
        EXPECT_EQ(form.Accept(), k.message == nullptr) << k.fields.Number << "/" << k.fields.Y;
        EXPECT_EQ(form.Focus, k.focus);
        if (k.message) {
            // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on
            // an empty list.
            ASSERT_EQ(ui_.shown().size(), 1u);
            EXPECT_EQ(ui_.shown()[0].message.text, k.message);
        } else {
            ++stored;
        }
        EXPECT_EQ(points().size(), stored);
    }
    expectConsistent();
}

TEST_F(PointToolTest, NewPointFormProposesTheNumberAfterAnInteger) {
    MapController& c = openView();
    const std::pair<const char*, const char*> cases[] = {{"105", "106"}, {"A7", ""}, {"", ""}};
    for (auto [last, next] : cases) {
        NewPointDefaults d;
        d.LastNumber = last;
        NewPointForm form(c, d, {}, 1.5, 2.25);
        EXPECT_EQ(form.Fields.Number, next) << last;
        EXPECT_EQ(form.Fields.X, "1.50");
        EXPECT_EQ(form.Fields.Y, "2.25");
        EXPECT_EQ(form.Fields.H, "");
    }
}

// A point saved with its height label gives two rows, the point and a text that names the point in
// Id_o. When no layer is editable, the point is still stored and the label is left out with a
// message.
TEST_F(PointToolTest, HeightLabelGoesToTheEditableLayerOrIsDropped) {
    MapController& c = openView();
    NewPointDefaults d;
    NewPointForm form(c, d, {}, -0.2, 0.3);
    form.Fields.Number = "8";
    form.Fields.H = "101.25";
    form.Fields.InsertH = true;
    ASSERT_TRUE(form.Accept());
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    // ASSERT guards the reads below, which need a current row.
    ASSERT_EQ(n.recordCount(), 1);
    n.first();
    EXPECT_EQ(n.field("Napis").asString(), "101.250");
    EXPECT_EQ(n.field("Warstwa").asInteger(), 1);
    EXPECT_EQ(n.field("typ_o").asString(), "h");
    // Read now, because the second form stores another point and would change it.
    const std::int64_t labelled = table().LastStoredPointId;
    EXPECT_EQ(n.field("Id_o").asInteger(), labelled);
    expectConsistent();

    // Layer 1 was the one editable layer of the fixture, so from here on a label has nowhere to
    // go.
    setLayerFlag(1, "Edytowalna", false);
    NewPointForm second(c, d, {}, -0.4, 0.3);
    // Both forms were given the same NewPointDefaults, and the first Accept left the switch there.
    EXPECT_TRUE(second.Fields.InsertH);  // remembered
    second.Fields.Number = "9";
    second.Fields.H = "99";
    ui_.clear();
    ASSERT_TRUE(second.Accept());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Brak warstwy edytowalnej.Napis nie będzie umieszczony"});
    // Still the one label of the first form, although two points are now stored.
    EXPECT_EQ(table().N.openAnother(kavro::db::OpenMode::ReadOnly).recordCount(), 1);
    EXPECT_EQ(points().size(), 2u);
    expectConsistent();
}

// The label font chosen in the dialog is remembered for the next label:
// the label written by this OK keeps the face the dialog opened with.
TEST_F(PointToolTest, HeightLabelFontIsRememberedForTheNextLabel) {
    // The defaults in d are the memory between two dialogs: a form copies its label font from them
    // when it is made, and Accept writes the chosen font back for the next form.
    MapController& c = openView();
    NewPointDefaults d;
    d.LabelFont = "Arial";
    d.LabelHeight = 2;
    NewPointForm form(c, d, {}, -0.2, 0.3);
    EXPECT_EQ(form.Label.FontName, "Arial");
    EXPECT_DOUBLE_EQ(form.Label.Height, 2);
    EXPECT_EQ(form.Label.Style, 0);
    form.Label.FontName = "Courier";
    form.Label.Height = 3;
    form.Label.Style = 1;  // bold
    form.Fields.Number = "8";
    form.Fields.H = "101";
    form.Fields.InsertH = true;
    ASSERT_TRUE(form.Accept());
    EXPECT_EQ(d.LabelFont, "Courier");
    EXPECT_DOUBLE_EQ(d.LabelHeight, 3);
    // The form holds the style as a number and the defaults as text: 1 in the form is "b" here.
    EXPECT_EQ(d.LabelStyle, "b");
    NewPointForm next(c, d, {}, -0.4, 0.3);
    EXPECT_EQ(next.Label.FontName, "Courier");
    EXPECT_EQ(next.Label.Style, 1);
    // InsertH is not set again. The second label is written because the switch was remembered
    // along with the font.
    next.Fields.Number = "9";
    next.Fields.H = "102";
    ASSERT_TRUE(next.Accept());
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    std::vector<std::string> fonts;
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) fonts.push_back(n.field("Font").asString());
    ASSERT_EQ(fonts.size(), 2u);
    // rfind with start position 0 tests whether the text begins with the face name, so anything
    // that follows the name in the field does not matter.
    EXPECT_EQ(fonts[0].rfind("Arial", 0), 0u) << fonts[0];
    EXPECT_EQ(fonts[1].rfind("Courier", 0), 0u) << fonts[1];
    expectConsistent();
}

// The dialog's memory belongs to the table: a map window opened again on
// the same table proposes the number after the last one stored, and the
// code box lists the recent codes, newest first.
TEST_F(PointToolTest, NewPointMemoryIsTheTablesAndRecentCodesAreListed) {
    TPolStr clipboard(ProgramBinFile("kody.q"));
    // The older code is added first. The form must list them the other way round, "SYMT" before
    // "GOLY".
    clipboard.AddRecentCode(bareCode_);
    clipboard.AddRecentCode(symbolCode_);
    MapController& first = openView();
    first.Points().Options.Clipboard = &clipboard;
    // Compares addresses, not values: the tool must use the very object that belongs to the shared
    // table, or its memory would end with the window.
    EXPECT_EQ(&first.Points().Defaults, &NewPointDefaultsOf(first.SharedTable()));
    first.Points().NewPointDialog = [&](NewPointForm& form, bool) {
        EXPECT_EQ(form.RecentCodes, (std::vector<std::string>{"SYMT", "GOLY"}));
        form.Fields.Number = "105";
        return form.Accept();
    };
    first.SetTool(tool::Point);
    click(first, 40, 30);
    ASSERT_EQ(points().size(), 1u);
    // Closing the window ends the first controller. A number proposed after this can come from the
    // table's memory alone.
    close();
    MapController& again = openView();
    again.Points().Options.Clipboard = &clipboard;
    std::string proposed;
    again.Points().NewPointDialog = [&](NewPointForm& form, bool) {
        proposed = form.Fields.Number;
        return false;
    };
    again.SetTool(tool::Point);
    click(again, 60, 30);
    EXPECT_EQ(proposed, "106");
    // The controller holds a pointer to the local clipboard, so the window is closed while the
    // clipboard still exists.
    close();
}

// ==================================================================== work table

TEST_F(PointToolTest, PointFromTheWorkTable) {
    // ROB is a second table beside the fixture's own map, and its single point 77 is the one to be
    // copied.
    makeTableWithMap("ROB");
    StoreFixture::addPoints(pointFile("ROB"), {{"77", 10.5, 20.25}});
    MapController& c = openView();
    PointInput& p = c.Points();

    struct Case {
        const char* workTable;
        // No value stands for a cancelled prompt, and an empty string for OK without typing. Both
        // must end without a message.
        std::optional<std::string> typed;
        const char* message;  // nullptr: none
    };
    // The cases follow the order in which the command can stop: no work table chosen, the work
    // table being the open map itself, then the prompt and a number that is not found.
    const Case cases[] = {
        {"", std::nullopt, "Nie wybrano zbioru roboczego"},
        {"t1", std::nullopt, "Bieżąca mapa jest ze zbioru roboczego"},
        {"ROB", std::nullopt, nullptr},
        {"ROB", std::string(""), nullptr},
        {"ROB", std::string("78"), "Nie odnaleziono punktu o numerze :78"},
    };
    for (const Case& k : cases) {
        ui_.clear();
        p.Options.WorkTable = k.workTable;
        // An answer is queued just for the cases that get as far as the prompt. The two before
        // them stop with a message first.
        if (std::string(k.workTable) == "ROB") ui_.queueText(k.typed);
        p.InsertPointFromWorkTable();
        if (k.message) EXPECT_EQ(shownTexts(), std::vector<std::string>{k.message}) << k.workTable;
        else EXPECT_TRUE(ui_.shown().empty()) << k.workTable;
        EXPECT_TRUE(points().empty());
    }
    ui_.clear();
    ui_.queueText(std::string("77"));
    p.InsertPointFromWorkTable();
    EXPECT_EQ(ui_.prompts().size(), 1u);
    const std::vector<PointToolRowRead> all = points();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].number, "77");
    // The coordinates are those of the work table's row. No click takes part in this command.
    EXPECT_DOUBLE_EQ(all[0].x, 10.5);
    EXPECT_DOUBLE_EQ(all[0].y, 20.25);
    EXPECT_EQ(p.LastWrittenPoint, all[0].id);
    expectConsistent();
}

// ==================================================================== heights

TEST_F(PointToolTest, HeightInsideATriangleIsInterpolated) {
    // Corners at 1 m apart: heights 100, 110, 120 over a plane
    // h = 100 + 10 * (col / 100) + 20 * (row / 100).
    addHeightPoint("A", {20, 20}, 100 + 2 + 4);
    // The formula gives 100 + 10 * 1.2 + 20 * 0.2 = 116 for column 120, row 20.
    addHeightPoint("B", {120, 20}, 100 + 12 + 4);
    addHeightPoint("C", {20, 120}, 100 + 2 + 24);
    MapController& c = openView();
    // The two points written below take "P009" and then "P010", so counting up carries into the
    // next digit and keeps the leading zeros.
    c.Settings().AutoNumber.NumbersOn = true;
    c.Settings().AutoNumber.NextNumber = "P009";
    c.SetTool(tool::HeightPoint);

    struct Case {
        Px at;
        bool writes;
        double h;
    };
    // The first case is 100 + 10 * 0.5 + 20 * 0.5 = 115. That point then stays in the table, but
    // it lies on the same plane, so the second result is 118 whichever corners are chosen.
    const Case cases[] = {
        {{50, 50}, true, 100 + 5 + 10},
        {{40, 70}, true, 100 + 4 + 14},
        {{20, 20}, false, 0},  // on a point with a height
    };
    std::size_t count = 3;
    for (const Case& k : cases) {
        ui_.clear();
        // Queued for every case, also the last one, where no question may appear to use it.
        ui_.queueAnswer(kavro::ui::Button::Yes);
        const std::vector<QRgb> before = pixels(c);
        const std::uint64_t redraws = c.RedrawCount();
        click(c, static_cast<int>(k.at.col), static_cast<int>(k.at.row));
        // The new point has to be drawn onto the present image. A rise in the count would mean the
        // whole map was drawn again.
        EXPECT_EQ(c.RedrawCount(), redraws);
        if (!k.writes) {
            EXPECT_TRUE(ui_.shown().empty());
            // Where nothing is written, the picture must be the same pixel for pixel.
            EXPECT_EQ(pixels(c), before);
            continue;
        }
        ++count;
        const std::vector<PointToolRowRead> all = points();
        ASSERT_EQ(all.size(), count);
        const PointToolRowRead& made = all.back();
        EXPECT_NEAR(made.h, k.h, 1e-9);
        EXPECT_NEAR(made.x, mapX(k.at), 1e-9);
        EXPECT_NEAR(made.y, mapY(k.at), 1e-9);
        // The point got a number from the automatic numbering, so it counts as an ordinary point
        // and not as a helper.
        EXPECT_EQ(made.helper, made.id);
        char question[64];
        std::snprintf(question, sizeof question, "Wstawić Wysokość H=%.3f ?", k.h);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{question});
    }
    const std::vector<PointToolRowRead> all = points();
    // Elements 0 to 2 are the corners, so the two new points are at 3 and 4.
    EXPECT_EQ(all[3].number, "P009");
    EXPECT_EQ(all[4].number, "P010");
    expectConsistent();
}

TEST_F(PointToolTest, HeightGoesToANearPointWithoutHeight) {
    addHeightPoint("A", {20, 20}, 10);
    addHeightPoint("B", {120, 20}, 20);
    addHeightPoint("C", {20, 120}, 30);
    // This point lies two pixels to the right of the later click and has no height.
    const std::int32_t bare = addPoints({{52, 50}}, 1)[0];
    MapController& c = openView();
    c.SetTool(tool::HeightPoint);
    ui_.queueAnswer(kavro::ui::Button::Yes);
    click(c, 50, 50);
    // The height went into the existing row, so there are still the three corners and this one
    // point.
    ASSERT_EQ(points().size(), 4u);
    // At the bare point's own position: 10 + 10 * 0.32 + 20 * 0.30.
    EXPECT_NEAR(point(bare).h, 10 + 3.2 + 6, 1e-9);
    // The point itself must not move to the click. The height above also shows this, as the
    // clicked pixel would give 10 + 3 + 6 = 19 instead of 19.2.
    EXPECT_NEAR(point(bare).y, 0.52, 1e-12);
    expectConsistent();
}

// The tool is chosen before any height exists, so the points have to be looked up at each click
// and not when the tool is set.
TEST_F(PointToolTest, HeightToolWritesNothingWithoutATriangleOrAYes) {
    MapController& c = openView();
    c.SetTool(tool::HeightPoint);
    addHeightPoint("A", {20, 20}, 10);
    addHeightPoint("B", {120, 20}, 20);
    click(c, 50, 50);  // two points only
    // Two heights span no triangle, so the tool does not even ask.
    EXPECT_TRUE(ui_.shown().empty());
    addHeightPoint("C", {20, 120}, 30);
    const std::vector<QRgb> before = pixels(c);
    ui_.queueAnswer(kavro::ui::Button::No);
    click(c, 50, 50);
    // One question was asked and answered with No, hence the count of points stays at three.
    EXPECT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(points().size(), 3u);
    EXPECT_EQ(pixels(c), before);  // the three red lines are gone again
}

// ==================================================================== symbols

TEST_F(PointToolTest, FreeSymbolsTakeTheNextFreeNumbers) {
    // P009 goes first; P010 is taken by a point of the table, so the next
    // one is P011.
    const std::int32_t taken = addPoints({{180, 150}}, 1)[0];
    // Takes the number that would follow P009, to make the numbering step over it.
    setNumber(taken, "P010");
    MapController& c = openView();
    c.Settings().AutoNumber.NumbersOn = true;
    c.Settings().AutoNumber.NextNumber = "P009";
    SymbolInput& s = c.Symbols();
    // Set before arming, and the stored points show that StartSymbolFromCode leaves the angle as
    // it was.
    s.SymbolAngle = 30;
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    ASSERT_EQ(c.CurrentTool(), tool::Symbol);
    click(c, 40, 40);
    // Read after each click, since the next placed symbol overwrites it.
    const std::int32_t first = s.LastPlacedPoint;
    click(c, 90, 40);
    const std::int32_t second = s.LastPlacedPoint;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(point(first).number, "P009");
    EXPECT_EQ(point(second).number, "P011");
    // The counter stands after the last number given out, P011, and not after the number of
    // symbols placed.
    EXPECT_EQ(c.Settings().AutoNumber.NextNumber, "P012");
    for (std::int32_t id : {first, second}) {
        const PointToolRowRead r = point(id);
        EXPECT_EQ(r.code, symbolCode_);
        EXPECT_EQ(r.layer, 1);
        EXPECT_DOUBLE_EQ(r.angle, 30);
        EXPECT_EQ(r.helper, id);
        // "P009" and "P011" begin with a letter, so neither has a sort value.
        EXPECT_EQ(r.sort, 0);
    }
    expectConsistent();
}

// A click on a point turns that point into the symbol: code, layer, angle and colour are replaced,
// while number and height stay.
TEST_F(PointToolTest, SymbolOnAnExistingPointKeepsItsNumberAndHeight) {
    const std::int32_t id = addHeightPoint("15", {60, 60}, 123.5);
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    s.CurrentColour = 0x00FF00;
    s.SymbolAngle = 45;
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    // Has to come after StartSymbolFromCode, because arming the tool chooses a layer itself and
    // would overwrite this one.
    s.SymbolLayer = 2;
    // One pixel beside the point, near enough to take it instead of making a new one.
    click(c, 61, 60);
    EXPECT_EQ(s.LastPlacedPoint, id);
    ASSERT_EQ(points().size(), 1u);
    const PointToolRowRead r = point(id);
    EXPECT_EQ(r.number, "15");
    EXPECT_DOUBLE_EQ(r.h, 123.5);
    EXPECT_EQ(r.code, symbolCode_);
    EXPECT_EQ(r.layer, 2);
    EXPECT_DOUBLE_EQ(r.angle, 45);
    Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(p.findRowId(id));
    EXPECT_EQ(p.field("kolor").asInteger(), 0x00FF00);
    expectConsistent();
}

// Automatic numbering is left off here, so the symbol's point is given "@" and its id as number,
// just like a row finished with an empty number.
TEST_F(PointToolTest, SymbolWithoutNumberingMakesAHelperPoint) {
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    click(c, 30, 30);
    ASSERT_GT(s.LastPlacedPoint, 0);
    const PointToolRowRead r = point(s.LastPlacedPoint);
    EXPECT_EQ(r.number, "@" + std::to_string(r.id));
    EXPECT_EQ(r.helper, 2147483647);
    expectConsistent();
}

TEST_F(PointToolTest, SymbolCodesGoToTheirLayersWhenAsked) {
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    // Must be set before arming, as the layer is worked out when the code is chosen.
    s.PointCodesToLayers = true;
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    EXPECT_EQ(s.SymbolLayer, 1);  // a code owik lacks is put on layer 1
    Table owik = table().Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    bool listed = false;
    // Looks for the code in owik, because arming must have added the missing entry there and not
    // just picked layer 1 for this one symbol.
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        listed = listed || owik.field("Kod").asInteger() == symbolCode_;
    EXPECT_TRUE(listed);
    click(c, 30, 30);
    ASSERT_GT(s.LastPlacedPoint, 0);
    EXPECT_EQ(point(s.LastPlacedPoint).layer, 1);
    expectConsistent();
}

// Covers the two ways to arm the tool, by a numeric code and through the chooser, and what is left
// when either fails.
TEST_F(PointToolTest, ArmingTheSymbolTool) {
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    // A numeric code the dictionary lacks goes back to the select tool.
    s.StartSymbolFromCode(4242, -1, -1, false, -1);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(s.SymbolCode, 0);
    // A code without a symbol arms the tool without a ghost.
    s.StartSymbolFromCode(kBareCodeNumeric, 3, 5, true, 4);
    EXPECT_EQ(c.CurrentTool(), tool::Symbol);
    EXPECT_EQ(s.SymbolCode, bareCode_);
    // -1 stands for no ghost. With a symbol the state is the dictionary id of the code, as checked
    // further down.
    EXPECT_EQ(s.GhostState(), -1);
    EXPECT_TRUE(s.AcceptNextClick);
    // The arguments 3, 5 and 4 are group, owner and second group, in this order. The owner stands
    // between the two groups.
    EXPECT_EQ(s.PresetGroup, 3);
    EXPECT_EQ(s.PresetGroupAux, 4);
    EXPECT_EQ(s.PresetOwner, 5);

    // The chooser: cancelled on the first use, the select tool; after a
    // choice, cancelling keeps the symbol.
    SymbolInput& fresh = c.Symbols();
    // The name refers to the same object as s. Clearing the code puts it back to the state of a
    // first use.
    fresh.SymbolCode = 0;
    bool confirm = false;
    std::vector<std::int32_t> recent;
    // The lambda captures confirm by reference, so changing the variable switches the chooser
    // between cancel and OK without setting it again.
    fresh.ChooseCode = [&](SymbolChoice& ch) {
        if (!confirm) return false;
        ch = {symbolCode_, 2, 15, -1};
        return true;
    };
    fresh.AddLastCode = [&](std::int32_t code, bool) { recent.push_back(code); };
    fresh.ArmFromChooser();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    confirm = true;
    fresh.ArmFromChooser();
    EXPECT_EQ(c.CurrentTool(), tool::Symbol);
    EXPECT_EQ(fresh.SymbolCode, symbolCode_);
    // The chooser returned layer 2, yet the symbol goes to layer 1, the editable one.
    EXPECT_EQ(fresh.SymbolLayer, 1);  // codes not bound to layers: the editable layer
    EXPECT_DOUBLE_EQ(fresh.SymbolAngle, 15);
    EXPECT_EQ(fresh.GhostState(), symbolCode_);
    confirm = false;
    c.SetTool(tool::Select);
    fresh.ArmFromChooser();
    EXPECT_EQ(c.CurrentTool(), tool::Symbol);
    EXPECT_EQ(fresh.SymbolCode, symbolCode_);
    // Two entries from three calls: the cancelled first use reports nothing, while the choice and
    // the later cancel that keeps the symbol report the code once each.
    EXPECT_EQ(recent, (std::vector<std::int32_t>{symbolCode_, symbolCode_}));
}

// Builds the ghost directly and checks its size, its insertion point and its colours. For symbol
// 1, a bar 1 mm long, the size is easy to work out.
TEST_F(PointToolTest, GhostBitmapHoldsTheTurnedSymbolAndItsInsertionPoint) {
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    // At 1 cm per pixel a symbol millimetre is MapScale / 10 pixels.
    s.BuildSymbolGhost(symbolCode_, 0);
    ASSERT_NE(s.Ghost(), nullptr);
    const int width0 = s.Ghost()->width(), height0 = s.Ghost()->height();
    // With a MapScale of 500, 1 mm on the map is 0.5 m or 50 pixels. Two more pixels make the
    // image 52 wide.
    EXPECT_EQ(width0, static_cast<int>(std::lround(c.Table().MapScale / 10)) + 2);
    EXPECT_EQ(height0, 2);
    EXPECT_EQ(s.GhostOffsetX(), 1);
    EXPECT_EQ(s.GhostOffsetY(), 1);
    s.BuildSymbolGhost(symbolCode_, 90);
    // Turned by 90 degrees, the bar stands upright, so width and height change places.
    EXPECT_EQ(s.Ghost()->height(), width0);
    EXPECT_EQ(s.Ghost()->width(), height0);
    // The insertion point lies inside and is drawn white on black.
    const QImage& g = *s.Ghost();
    // Both offsets are asserted before the pixel is read, because reading outside the image would
    // give no useful colour.
    ASSERT_LT(s.GhostOffsetX(), g.width());
    ASSERT_LT(s.GhostOffsetY(), g.height());
    EXPECT_EQ(g.pixel(s.GhostOffsetX(), s.GhostOffsetY()) & 0xFFFFFFu, 0xFFFFFFu);
    // Counting both kinds makes sure the image holds a drawn bar and also some background, not one
    // plain colour.
    int white = 0, other = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) ((g.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? white : other) += 1;
    EXPECT_GT(white, 40);
    EXPECT_GT(other, 0);
    // A code without a symbol: no ghost.
    s.BuildSymbolGhost(bareCode_, 0);
    EXPECT_EQ(s.GhostState(), -1);
}

// The ghost is laid over the finished image and taken off again. The line on row 100 lies under
// its first place, so a wrong restore would show as a gap in that line.
TEST_F(PointToolTest, GhostFollowsTheMouseOnTopOfTheImageWithoutARedraw) {
    addObject('o', 1, {{10, 100}, {190, 100}}, -1, drawmap_test::kThin);
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    // Taken with the tool armed but before any mouse movement, so no ghost is in this picture yet.
    const std::vector<QRgb> before = pixels(c);
    const std::uint64_t redraws = c.RedrawCount();
    c.MouseMove({MouseButton::Left, 0, 50, 100});
    EXPECT_EQ(s.GhostX(), 50);
    const std::vector<QRgb> first = pixels(c);
    EXPECT_NE(first, before);
    // Moved, it leaves its old place as it was.
    c.MouseMove({MouseButton::Left, 0, 120, 40});
    const std::vector<QRgb> second = pixels(c);
    EXPECT_NE(second, first);
    const int w = c.Image().width();
    // Checks row 100 from column 40 to 59, around the ghost's first position, pixel by pixel
    // against the picture without a ghost.
    for (int x = 40; x < 60; ++x) EXPECT_EQ(second[static_cast<std::size_t>(100 * w + x)], before[static_cast<std::size_t>(100 * w + x)]) << x;
    c.SetTool(tool::Select);
    // Changing the tool must take the ghost off without leaving a trace, and the next check shows
    // this happened without drawing the map again.
    EXPECT_EQ(pixels(c), before);
    EXPECT_EQ(c.RedrawCount(), redraws);
    // -32000 lies far off any image and stands for a ghost that has no position.
    EXPECT_EQ(s.GhostX(), -32000);
}

}  // namespace

// The centroid code of each code set and the next parcel number.
TEST(CentroidValues, CodesAndNextParcelNumbers) {
    // Sets 1, 2 and 4 have codes of their own. The others tried here, including -1, give "KMN".
    const std::pair<int, const char*> codes[] = {{0, "KMN"}, {1, "SKMF"}, {2, "SPKMF"}, {3, "KMN"},
                                                 {4, "SPKMF"}, {5, "KMN"},  {-1, "KMN"}};
    for (const auto& [set, code] : codes) EXPECT_EQ(CentroidCodeOf(set), code) << set;
    // The part after the slash is counted up, or the whole text if there is none. Leading zeros
    // are not kept, so "07" gives "8", and a last part that is no number gives an empty result.
    const std::pair<const char*, const char*> numbers[] = {
        {"12/3", "12/4"}, {"7", "8"}, {"07", "8"}, {"134/7", "134/8"}, {"19", "20"},
        {"99", "100"},    {"a/09", "a/10"}, {"00", "1"}, {"12/a", ""}, {"", ""},
    };
    for (const auto& [last, next] : numbers) EXPECT_EQ(NextParcelNumber(last), next) << last;
}

// With [SWDE] ON the point tool opens "Dodaj centroid": the number follows
// last_nr (nothing for a number that is not an integer), the centroid gets
// the centroid code and last_nr the typed number; on a layer with a point
// data set the parcel number goes into its row and onto the map as a text,
// and a parcel number already in the set keeps the dialog open with the
// centroid stored but not labelled.
TEST_F(PointToolTest, TheCentroidDialogStoresNumberedCentroidsWithTheirParcels) {
    // These values outlive a form and a test, so they are cleared here and again at the end.
    // Otherwise a switch kept from one test would change the proposals in another.
    KeptCentroidValues = {};
    // CodeSet 0 asks for the code "KMN", which the fixture's dictionary lacks, so it is added
    // here.
    const std::int32_t kmn = addCode("KMN", 9903, -1);
    const auto textCount = [&] {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        int k = 0;
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) ++k;
        return k;
    };
    const auto writeIni = [&](const std::string& last) {
        // The file is written anew each time, so the new last_nr replaces the old one instead of
        // standing beside it.
        std::ofstream ini(mapDir() + "/MAPA.INI", std::ios::trunc);
        ini << "[SWDE]\r\nON=1\r\nlast_nr=" << last << "\r\n";
    };
    // Opens the file again on each call to see what is on disk. The "?" would show that the key is
    // missing.
    const auto lastNr = [&] { return TIniFile(mapDir() + "/MAPA.INI").ReadString("SWDE", "last_nr", "?"); };
    writeIni("A12");
    MapController& c = openView();
    c.Points().Options.CodeSet = 0;
    std::vector<std::string> proposed;
    // Holds the behaviour of the next dialog. The dialog function below captures it by reference,
    // so each step assigns a new answer while the tool's setting stays the same.
    std::function<bool(CentroidForm&)> answer;
    // Goes through the form as a window would: Activate, the user's action, Close. The proposals
    // are noted after Activate and before the answer can change them.
    c.Points().CentroidDialog = [&](CentroidForm& form) {
        form.Activate();
        proposed.push_back(form.Number + "|" + form.Parcel);
        const bool ok = answer(form);
        form.Close();
        return ok;
    };
    c.Points().NewPointDialog = [](NewPointForm&, bool) -> bool {
        ADD_FAILURE() << "the new-point dialog instead of the centroid's";
        return false;
    };
    c.SetTool(tool::Point);
    answer = [](CentroidForm&) { return false; };
    click(c, 60, 30);
    ASSERT_EQ(proposed.size(), 1u);
    // Both parts are empty: "A12" is no integer, so no number follows it, and no parcel has been
    // stored yet.
    EXPECT_EQ(proposed[0], "|");

    // A layer without a point data set: stored and drawn, no text.
    writeIni("41");
    // Turning AutoNumber on is what makes the next dialog propose a parcel number by itself.
    answer = [](CentroidForm& f) {
        f.Parcel = "134/7";
        f.AutoNumber = true;
        return f.Accept();
    };
    click(c, 60, 30);
    EXPECT_EQ(proposed.back(), "42|");
    ASSERT_EQ(points().size(), 1u);
    EXPECT_EQ(points()[0].number, "42");
    EXPECT_EQ(points()[0].code, kmn);
    // The accepted number was written back, so the next proposal continues from 42 and not from
    // 41.
    EXPECT_EQ(lastNr(), "42");
    EXPECT_EQ(textCount(), 0);
    expectConsistent();

    // The layer gets a point data set with a parcel field and a row for the
    // next centroid: the kept switch proposes 134/8.
    const std::int32_t layer = points()[0].layer;
    // Made after the first centroid was stored, which is why that centroid has a row in the set
    // but no parcel number in it.
    ASSERT_TRUE(::CreateLayerDataSet(table(), layer, kavro::datasets::PointSet));
    ASSERT_TRUE(::AddDataSetField(table(), layer, "nr_dzialki", 1, 20));
    // Returns the point id and parcel number of each row in the set, with a null parcel read as an
    // empty text.
    const auto setRows = [&] {
        std::vector<std::pair<std::int64_t, std::string>> out;
        Table set = Table::open(kavro::datasets::DataSetPath(table(), layer));
        set.setIndex("");
        for (set.first(); set.hasCurrent() && !set.eof(); set.next())
            out.emplace_back(set.field("Id_o").asInteger(),
                             set.field("nr_dzialki").isNull() ? "" : set.field("nr_dzialki").asString());
        return out;
    };
    std::int32_t stored = 0;
    // Types nothing, so what gets stored is exactly what the form proposed.
    answer = [&](CentroidForm& f) {
        if (!f.Accept()) return false;
        stored = f.StoredPoint;
        return true;
    };
    // The data store gives the new centroid its row, which takes the parcel.
    click(c, 80, 30);
    // The number follows 42 from the file, and the parcel follows "134/7" from the last accepted
    // form.
    EXPECT_EQ(proposed.back(), "43|134/8");
    ASSERT_GT(stored, 0);
    auto rows = setRows();
    // Sorted by point id, so the comparison does not depend on the order of rows in the set.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<std::int64_t, std::string>>{{points()[0].id, ""}, {stored, "134/8"}}));
    ASSERT_EQ(textCount(), 1);
    {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.first();
        EXPECT_EQ(n.field("Napis").asString(), "134/8");
        EXPECT_EQ(n.field("Warstwa").asInteger(), layer);
        EXPECT_DOUBLE_EQ(n.field("W").asFloat(), 2);
    }
    EXPECT_EQ(lastNr(), "43");
    expectConsistent();

    // A parcel number already in the set: refused before anything is stored,
    // no point, no text, last_nr as it was.
    int messages = 0;
    answer = [&](CentroidForm& f) {
        f.Parcel = "134/8";
        // The proposed number is left alone, so the repeated parcel is the one reason to refuse.
        const bool ok = f.Accept();
        // Counts a refusal just when the focus is on the parcel field, so being refused for some
        // other reason would fail the check below.
        messages += !ok && f.Focus == CentroidForm::Field::Parcel;
        return ok;
    };
    const std::size_t before = points().size();
    click(c, 100, 30);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(points().size(), before);
    EXPECT_EQ(setRows().size(), rows.size());
    EXPECT_EQ(textCount(), 1);
    EXPECT_EQ(lastNr(), "43");
    expectConsistent();
    KeptCentroidValues = {};
}

// A centroid placed on a task's centroid map (the shipped layer set: KMN on
// layer 2, whose point set has numer, x, y and nr_dzialki) reaches the SWDE
// and CTD files with its number, parcel and the coordinates typed in the
// dialog.
TEST_F(PointToolTest, ACentroidOnTheCentroidMapReachesTheSwdeFileWithItsCoordinates) {
    KeptCentroidValues = {};
    codes_.Current = {9903, "KMN", 9903, 1, "KMN", -1};
    codes_.Post();
    const std::string task = "146501_1.0007";
    const std::string name = kavro::swde::TaskTableName(task);
    // A fixed time, used both for making the map and for writing the files, keeps the result
    // independent of the clock.
    const kavro::swde::Timestamp at{2006, 5, 3, 9, 7, 5};
    ASSERT_TRUE(kavro::swde::CreateCentroidMap(project(), name, at));
    {
        std::shared_ptr<Ttabele> t = list().AcquireTable(name);
        ASSERT_TRUE(t);
        if (!t->HasMapTables()) t->OpenMapTables();
        const bool loaded = kavro::store::LoadLayerSetFile(*t, std::string(KAVRO_SOURCE_DIR) + "/data/bin/swde.sz");
        // Released before the result is asserted, so that a failed load does not leave the table
        // held.
        list().ReleaseTable(t.get());
        ASSERT_TRUE(loaded);
    }
    // The test makes its own controller, as the centroid map is a different table from the one
    // openView() opens.
    std::unique_ptr<MapController> c =
        MapController::Create(list(), name, project(), windowOptions(), geometry());
    ASSERT_TRUE(c);
    c->SetView({0.01, 0, 0, 0});
    c->Settings().SnapFreeClicks = true;
    c->Points().Options.CodeSet = 0;
    struct Typed {
        const char* x;
        const char* y;
        const char* parcel;
    };
    // Three decimals show the rounding to two: 5601789.678 becomes 5601789.68 and 5601790.004
    // becomes 5601790.00.
    const Typed typed[] = {{"5601789.678", "7500012.1", "134/7"}, {"5601790.004", "7500013.5", "134/8"}};
    const Typed* next = typed;
    // The typed coordinates replace those of the click, which lie millions of metres away. The
    // files must carry the typed ones.
    c->Points().CentroidDialog = [&](CentroidForm& f) {
        f.X = next->x;
        f.Y = next->y;
        f.Parcel = next->parcel;
        return f.Accept();
    };
    c->Points().NewPointDialog = [](NewPointForm&, bool) -> bool {
        ADD_FAILURE() << "the new-point dialog instead of the centroid's";
        return false;
    };
    c->SetTool(tool::Point);
    click(*c, 60, 30);
    // The dialog reads through this pointer, so it has to move on between the two clicks.
    ++next;
    click(*c, 80, 30);
    // The controller is gone before the centroid set is read from its file, so the test sees what
    // was really stored.
    c.reset();

    const kavro::swde::TaskFiles files = kavro::swde::TaskFilesOf(project(), task);
    const std::vector<kavro::swde::Centroid> set = kavro::swde::ReadCentroidSet(files.CentroidSet);
    // ASSERT, since there is no use in writing and comparing files if the two centroids did not
    // reach the set.
    ASSERT_EQ(set.size(), 2u);
    const kavro::swde::WrittenFiles w = kavro::swde::WriteCentroidFiles(project(), task, 1, false, at);
    EXPECT_TRUE(w.Swde && w.Ctd);
    const std::string swde = kavro::swde::ReadCentroidFile(files.Swde);
    // Both formats are read back and held against the same values, so they cannot drift apart in
    // number, coordinates or order.
    for (const auto& back :
         {kavro::swde::ParseSwde(swde), kavro::swde::ParseCtd(kavro::swde::ReadCentroidFile(files.Ctd))}) {
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].District, task);
        EXPECT_EQ(back[0].Number, "134/7");
        EXPECT_DOUBLE_EQ(back[0].X, 5601789.68);
        EXPECT_DOUBLE_EQ(back[0].Y, 7500012.10);
        EXPECT_EQ(back[1].Number, "134/8");
        EXPECT_DOUBLE_EQ(back[1].X, 5601790.00);
        EXPECT_DOUBLE_EQ(back[1].Y, 7500013.50);
    }
    // The text itself is checked as well, because reading it back would not show a change in line
    // ends, separators or the trailing zero of "7500012.10".
    EXPECT_NE(swde.find("RP, ,G5GRP_DZE,1,,11;\r\nP,G, 5601789.68,7500012.10,;\r\n"), std::string::npos);
    KeptCentroidValues = {};
}

// A zoom draws the map anew at another scale: the armed symbol's ghost is
// made again at the new size; a redraw at the same scale keeps it.
TEST_F(PointToolTest, TheSymbolGhostFollowsAZoom) {
    MapController& c = openView();
    SymbolInput& s = c.Symbols();
    s.StartSymbolFromCode(kSymbolCodeNumeric, -1, -1, false, -1);
    ASSERT_EQ(c.CurrentTool(), tool::Symbol);
    ASSERT_NE(s.Ghost(), nullptr);
    // Kept as a number, because the zoom makes a new ghost and the old image may be gone by then.
    const int before = s.Ghost()->width();
    const QImage* kept = s.Ghost();
    c.Redraw();
    // Compares pointers: at an unchanged scale the same image must still be there, not an equal
    // copy.
    EXPECT_EQ(s.Ghost(), kept);
    const double scale = c.ViewScale();
    c.ZoomInAt(50, 50);
    // The scale is metres per pixel, so zooming in makes it smaller. ASSERT, as the size checks
    // below mean nothing if the zoom did not happen.
    ASSERT_LT(c.ViewScale(), scale);
    ASSERT_NE(s.Ghost(), nullptr);
    EXPECT_EQ(s.GhostState(), s.SymbolCode);
    // One symbol millimetre in metres, divided by metres per pixel, plus two pixels. With a
    // MapScale of 500, a scale of 0.01 gives 52 and a scale of 0.005 gives 102.
    const int want = static_cast<int>(std::lround(c.Table().MapScale * 0.001 / c.ViewScale())) + 2;
    EXPECT_EQ(s.Ghost()->width(), want);
    EXPECT_GT(s.Ghost()->width(), before);
}
