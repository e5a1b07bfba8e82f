// The bar's automatic numbering fields and display switches over a real
// map controller: numbers taken and advanced, the code field's check, the
// switches' cycles, and what of them MAPA.INI keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/render/trysuj.h"
#include "map/sheets/sheets.h"
#include "map/control/drawtool.h"
#include "map/control/mapbar.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class MapBarTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        useCodes(&dict_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        bar_ = addCode("BAR", 501);
    }
    void TearDown() override {
        close();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    std::int32_t addCode(const std::string& text, std::int32_t numeric) {
        dict_.NewId();
        const std::int32_t id = dict_.HighestId();
        dict_.Current = {id, text, numeric, 1, "obiekt", -1};
        dict_.Post();
        return id;
    }
    MapController& openView() {
        MapController& c = open();
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = true;
        return c;
    }
    std::string iniAfterClose() {
        const std::string path = MapSettingsPath(controller_->MapFolder());
        close();
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    tkodk dict_;
    std::int32_t bar_ = 0;
};

}  // namespace

// The number field gives its text and steps on; off or empty it gives nothing
// and stays.
TEST_F(MapBarTest, TakingANumberAdvancesTheField) {
    MapController& c = open();
    struct Case {
        bool on;
        const char* field;
        const char* taken;
        const char* after;
    } const cases[] = {
        {false, "P009", "", "P009"}, {true, "", "", ""},         {true, "P009", "P009", "P010"},
        {true, "12a", "12a", "13a"}, {true, "99", "99", "100"}, {true, "abc", "abc", "abc1"},
        {true, "007", "007", "008"},
    };
    for (const Case& k : cases) {
        AutoNumberSettings& a = c.Settings().AutoNumber;
        a.NumbersOn = k.on;
        a.NextNumber = k.field;
        EXPECT_EQ(c.Drawing().TakeAutoNumber(), k.taken) << k.field;
        EXPECT_EQ(a.NextNumber, k.after) << k.field;
    }
}

// Leaving the code field shows the code's own text; an unknown code empties
// it. New points take the code only while the numbering is on.
TEST_F(MapBarTest, TheCodeFieldIsCheckedWhenLeft) {
    MapController& c = open();
    const std::string own = table().GetCodeText(bar_);
    ASSERT_FALSE(own.empty());
    const struct {
        const char* typed;
        std::string shown;
        std::int32_t code;
    } cases[] = {{"bar", own, bar_}, {"BAR", own, bar_}, {"nope", "", -1}, {"", "", -1}};
    AutoNumberSettings& a = c.Settings().AutoNumber;
    for (const auto& k : cases) {
        a.NumbersOn = true;
        LeaveCodeField(c, k.typed);
        EXPECT_EQ(a.Code, k.shown) << k.typed;
        EXPECT_EQ(c.Drawing().CurrentCode(), k.code) << k.typed;
        a.NumbersOn = false;
        EXPECT_EQ(c.Drawing().CurrentCode(), -1) << k.typed;
    }
}

// A drawn line takes the fields' numbers, code and height for its new
// points; the number field stands after the last number taken.
TEST_F(MapBarTest, StoredPointsTakeTheFields) {
    MapController& c = openView();
    AutoNumberSettings& a = c.Settings().AutoNumber;
    a.NumbersOn = true;
    a.NextNumber = "P009";
    LeaveCodeField(c, "bar");
    a.HeightOn = true;
    a.Height = "101.5";
    c.Drawing().ChooseTool(tool::OpenObject);
    for (int x : {20, 80}) {
        c.MouseMove({MouseButton::Left, 0, x, 20});
        c.MouseDown({MouseButton::Left, 0, x, 20});
        c.MouseUp({MouseButton::Left, 0, x, 20});
    }
    c.KeyDown({MapKey::Enter, 0, 0, 0});
    EXPECT_EQ(a.NextNumber, "P011");
    kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.setIndex("");
    std::vector<std::string> numbers;
    for (p.first(); !p.eof(); p.next()) {
        numbers.push_back(p.field("Numer").asString());
        EXPECT_EQ(p.field("Kod").asInteger(), bar_);
        EXPECT_DOUBLE_EQ(p.field("h").asFloat(), 101.5);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"P009", "P010"}));
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

// The fields and the switches go into MAPA.INI when the window closes and
// come back when it opens; a kept code is checked as a typed one.
TEST_F(MapBarTest, FieldsAndSwitchesAreKeptInTheMapsSettings) {
    {
        MapController& c = open();
        AutoNumberSettings& a = c.Settings().AutoNumber;
        a.NumbersOn = true;
        a.HeightOn = true;
        a.NextNumber = "P010";
        LeaveCodeField(c, "bar");
        a.Height = "101.5";
        SquareGridClicked(c, true);
        SquareGridClicked(c, false);  // second mode
        QuickLabelsClicked(c, true);
        InformationClicked(c, true);
        const std::string ini = iniAfterClose();
        const std::vector<std::string> lines{"[AutoNum]", "nr_b=1",  "h_b=1", "nr_e=P010",
                                             "kod_e=" + table().GetCodeText(bar_), "h_e=101.5", "s_kw=1",
                                             "s_kw_t=1", "opis_punktow=1", "informacja=1"};
        for (const std::string& line : lines)
            EXPECT_NE(ini.find(line + "\r\n"), std::string::npos) << line;
    }
    {
        MapController& c = open();
        const AutoNumberSettings& a = c.Settings().AutoNumber;
        EXPECT_TRUE(a.NumbersOn);
        EXPECT_TRUE(a.HeightOn);
        EXPECT_EQ(a.NextNumber, "P010");
        EXPECT_EQ(c.Drawing().CurrentCode(), bar_);
        EXPECT_EQ(c.Drawing().CurrentHeight(), 101.5);
        EXPECT_TRUE(c.Renderer().SquareGridOn);
        EXPECT_TRUE(c.Renderer().GridLines);
        EXPECT_TRUE(c.Renderer().LabelsOn);
        EXPECT_TRUE(c.Settings().Information);
        // Everything off again is written as off.
        SquareGridClicked(c, false);
        QuickLabelsClicked(c, false);
        InformationClicked(c, false);
        c.Settings().AutoNumber.NumbersOn = false;
        const std::string ini = iniAfterClose();
        for (const char* line : {"nr_b=0", "s_kw=0", "s_kw_t=0", "opis_punktow=0", "informacja=0"})
            EXPECT_NE(ini.find(std::string(line) + "\r\n"), std::string::npos) << line;
    }
    // A code typed into the file in small letters reads as the code; an
    // unknown one as none.
    for (const auto& [kept, read] : {std::pair<std::string, std::string>{"bar", table().GetCodeText(bar_)},
                                     {"nope", ""}}) {
        {
            MapController& c = open();
            c.Settings().AutoNumber.Code = kept;
            close();
        }
        EXPECT_EQ(open().Settings().AutoNumber.Code, read) << kept;
        close();
    }
}

// The grid button: off, on, second mode, off. Switching on draws the grid
// over the picture; switching off draws the view anew.
TEST_F(MapBarTest, SquareGridCyclesOffOnSecondModeOff) {
    MapController& c = openView();
    bool down = false;
    const struct {
        bool shown, on, second, redrawn;
    } steps[] = {{true, true, false, false}, {true, true, true, false}, {false, false, false, true},
                 {true, true, false, false}};
    for (const auto& s : steps) {
        const std::uint64_t before = c.RedrawCount();
        down = SquareGridClicked(c, !down);  // a click flips the button first
        EXPECT_EQ(down, s.shown);
        EXPECT_EQ(c.Renderer().SquareGridOn, s.on);
        EXPECT_EQ(c.Renderer().GridLines, s.second);
        EXPECT_EQ(c.RedrawCount() != before, s.redrawn);
    }
}

// The background button cycles the options' colour, black and white; with
// white or black in the options only black and white. The picture and a
// pan's uncovered strip take the new background.
TEST_F(MapBarTest, BackgroundCyclesTheOptionsColourBlackAndWhite) {
    const struct {
        std::int32_t options;
        std::vector<std::int32_t> cycle;
    } cases[] = {{0xC0C0C0, {0xC0C0C0, 0, 0xFFFFFF, 0xC0C0C0}},
                 {0xFFFFFF, {0xFFFFFF, 0, 0xFFFFFF}},
                 {0, {0, 0xFFFFFF, 0}},
                 {0x123456, {0xABCDEF, 0x123456}}};
    for (const auto& k : cases)
        for (std::size_t i = 0; i + 1 < k.cycle.size(); ++i)
            EXPECT_EQ(NextBackground(k.options, k.cycle[i]), k.cycle[i + 1]) << k.options << " " << i;

    MapController& c = openView();
    ASSERT_EQ(c.Options().BackgroundColour, 0xFFFFFF);
    BackgroundClicked(c);
    EXPECT_EQ(c.Renderer().BackgroundColour, 0u);
    EXPECT_EQ(c.Image().pixel(1, 1), 0u);
    c.MouseDown({MouseButton::Middle, 0, 50, 50});
    c.MouseMove({MouseButton::Middle, 0, 70, 50});
    EXPECT_EQ(c.Image().pixel(5, 100), 0u) << "the uncovered strip";
    c.MouseUp({MouseButton::Middle, 0, 70, 50});
    BackgroundClicked(c);
    EXPECT_EQ(c.Image().pixel(1, 1), 0xFFFFFFu);
}

// The sheet under the mouse at the map's scale, with the select tool only.
TEST_F(MapBarTest, SheetDesignationUnderTheMouse) {
    options_.Projection = 3;  // the 2000 system
    MapController& c = open();
    table().MapScale = 1000;
    c.MouseX = 4928734.5;
    c.MouseY = 6337000;
    ASSERT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(SheetUnderMouse(c), "6.1.0.091");
    table().MapScale = 500;
    EXPECT_EQ(SheetUnderMouse(c), "6.1.0.0913");
    c.SetTool(tool::ZoomIn);
    EXPECT_EQ(SheetUnderMouse(c), "");
    c.SetTool(tool::Select);
    c.MouseX = 100;  // outside every sheet grid
    EXPECT_EQ(SheetUnderMouse(c), "");
}

// One tick of the auto-hidden top bar (a bar 300 x 40 at the window's top):
// within 30 pixels of its place it comes 5 down, 30 or more away it goes 5
// up, never above -40 nor below 0; without "pasek" it stays at 0.
TEST(TopBarStep, FollowsTheCursorsDistance) {
    struct Case {
        const char* what;
        bool sliding;
        int top, x, y, next;
    } const cases[] = {
        {"inside, hidden", true, -40, 150, 10, -35},
        {"inside, shown", true, 0, 150, 10, 0},
        {"29 below", true, -20, 150, 69, -15},
        {"30 below", true, -20, 150, 70, -25},
        {"far below", true, -38, 150, 300, -40},
        {"29 left", true, -10, -29, 10, -5},
        {"30 left", true, -10, -30, 10, -15},
        {"29 right", true, -10, 329, 10, -5},
        {"30 right", true, -10, 330, 10, -15},
        {"29 above", true, -3, 150, -29, 0},
        {"30 above", true, -3, 150, -30, -8},
        {"off, far", false, -20, 150, 300, 0},
        {"off, inside", false, -20, 150, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(TopBarTop(k.sliding, k.top, 300, 40, k.x, k.y), k.next);
    }
    // From shown to hidden and back in steps of 5.
    int top = 0, ticks = 0;
    while (top > -40 && ticks < 100) top = TopBarTop(true, top, 300, 40, 150, 200), ++ticks;
    EXPECT_EQ(top, -40);
    EXPECT_EQ(ticks, 8);
    for (ticks = 0; top < 0 && ticks < 100; ++ticks) top = TopBarTop(true, top, 300, 40, 150, 5);
    EXPECT_EQ(ticks, 8);
}
