/*
 * Tests the template palette, from its scale and width rules and its recent lists to the map
 * elements its picks produce. The fixture fills a template store with a fence and a house, then
 * builds an ObjectPalette over it. The path is the same throughout: choose a layer, choose a
 * template on it, then pick an element, which records LastPick, sets the map layer and arms a
 * drawing tool. Later tests click on the map with that tool and check the stored elements and
 * their groups. The map window, its table and the scripted user interface are shared through the
 * window fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/codes/tkodk.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/templates/palettemodel.h"
#include "map/control/symboltool.h"
#include "map/control/texttool.h"
#include "map/control/maptools.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"

namespace {

namespace tp = kavro::templates;
namespace tool = kavro::mapwindow::tool;
using Kind = tp::TemplatePick::Kind;

// Checks both sides of each limit, because a template holds four sizes, one per scale range, and a
// limit off by one would draw with the wrong size.
TEST(PaletteRules, ScaleFieldAndWidthClass) {
    struct ScaleCase {
        double scale;
        int field;
    };
    // Upper limits belong to their range: 700 still gives field 0 and 701 gives field 1, while
    // everything above 3000 falls in field 3.
    for (const ScaleCase& c : {ScaleCase{500, 0}, {700, 0}, {701, 1}, {1500, 1}, {1501, 2}, {3000, 2}, {3001, 3},
                               {10000, 3}})
        EXPECT_EQ(tp::ScaleField(c.scale), c.field) << c.scale;
    struct WidthCase {
        int w, cls;
    };
    // Only exact widths have a class of their own. 12, 19 and 0 are not in the table and fall back
    // to class 0, the same result as 13, so class 0 alone does not prove that the width was a
    // listed one.
    for (const WidthCase& c : {WidthCase{13, 0}, {18, 1}, {25, 2}, {35, 3}, {50, 4}, {70, 5}, {100, 6}, {12, 0},
                               {19, 0}, {0, 0}})
        EXPECT_EQ(tp::TemplateWidthClass(c.w), c.cls) << c.w;
}

// The newest entry sits in slot 0 and a known id neither moves nor changes its entry. An empty
// slot has the id -1.
TEST(PaletteRules, RecentListsKeepSlotsAndPushTheOldestOut) {
    tp::RecentLists r;
    r.AddSymbol(5, 50, "A");
    r.AddSymbol(6, 60, "B");
    r.AddSymbol(5, 51, "A2");  // known: nothing changes
    EXPECT_EQ(r.Symbols[0], (tp::RecentSymbol{6, 60, "B"}));
    EXPECT_EQ(r.Symbols[1], (tp::RecentSymbol{5, 50, "A"}));
    EXPECT_EQ(r.Symbols[2].Id_k, -1);
    // Ids 5 and 6 plus the fifteen from 100 to 114 make 17, one more than the 16 slots. So 114
    // lands in slot 0, 6 in slot 15, and 5 drops off the end.
    for (int i = 100; i < 115; ++i) r.AddSymbol(i, i, "x");  // 17 distinct in all
    EXPECT_EQ(r.Symbols[0].Id_k, 114);
    EXPECT_EQ(r.Symbols[15].Id_k, 6) << "the oldest, 5, is out";
    r.AddTemplate(7, "T7");
    r.AddTemplate(8, "T8");
    r.AddTemplate(7, "again");
    EXPECT_EQ(r.Templates[0], (tp::RecentTemplate{8, "T8"}));
    EXPECT_EQ(r.Templates[1], (tp::RecentTemplate{7, "T7"}));

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "kavro_recent_projekt.INI").string();
    // A file left by an earlier run would add keys of its own and spoil the check that key "3" is
    // missing.
    std::filesystem::remove(path);
    {
        // This object leaves its scope before the file is opened again, so the checks below read
        // through a fresh object and not the one that wrote.
        TBigIniFile ini(path);
        ini.WriteInteger("Last_ob", "5", 99);  // a key of a slot that is empty now stays
        r.Write(ini);
    }
    TBigIniFile ini(path);
    // Keys count from 1 while slots count from 0. Slot 0 is key "1", and slot 15 is key "16" with
    // "16O" for the element id (60) and "16K" for the caption ("B").
    EXPECT_EQ(ini.ReadInteger("Last_kod2", "1", 0), 114);
    EXPECT_EQ(ini.ReadInteger("Last_kod2", "16O", 0), 60);
    EXPECT_EQ(ini.ReadString("Last_kod2", "16K", ""), "B");
    EXPECT_EQ(ini.ReadString("Last_ob", "2K", ""), "T7");
    // Two templates were added, so slot 2 is empty and its key "3" is not written at all, not even
    // as -1.
    EXPECT_FALSE(ini.ValueExists("Last_ob", "3"));
    tp::RecentLists back;
    back.Read(ini);
    EXPECT_EQ(back.Symbols, r.Symbols);
    EXPECT_EQ(back.Templates[1], r.Templates[1]);
    // The 99 put under key "5" before the write comes back in slot 4, since writing skips empty
    // slots without erasing their old keys.
    EXPECT_EQ(back.Templates[4].Id, 99);
    std::filesystem::remove(path);
}

class PaletteTest : public window_test::WindowFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the steps below use its codes_ and addLayer.
        WindowFixture::SetUp();
        bin = ProgramDir + "/bin";
        tp::CreateTemplateTables(bin);
        store = std::make_unique<tp::TemplateStore>(bin);
        // AddTemplate is given the id 0 and returns the id of the stored row. The elements need
        // that id to belong to their template.
        fence = store->AddTemplate({0, "ZOG", 300, "ogrodzenie", "OGRODZENIA"});
        house = store->AddTemplate({0, "BUD", 101, "budynek", tp::BuildingLayer});
        // The four sizes follow the scale fields: 1.3 up to 1:700, 1.2 up to 1:1500, none up to
        // 1:3000 and 3.5 beyond. The 3 is the line style.
        line = element(fence, tp::OpenType, {1.3, 1.2, 0, 3.5}, 3, 0x0000FF, "", 300);
        outline = element(house, tp::ClosedType, {5, 5, 7, 10}, 1, -1);
        label = element(house, tp::TextType, {2.5, 2.5, 0, 3.5}, 0, -1, "dom");
        const CodeRecord& code = codes_.Row(0);
        symbolCode = code;
        // The element refers to its symbol through kod_l, taken from a real row of the code table,
        // so the pick can find id_k and kod_z there.
        symbol = element(house, tp::SymbolType, {0, 0, 0, 0}, -1, -1, "", code.kod_l);
        addLayer(1, 1, 0);
        palette = std::make_unique<tp::ObjectPalette>(*store, tp::PaletteOptions{false, "@KAVROn", &codes_});
        // The templates must be in the store by now, because the layer list is made of the layer
        // names they carry.
        palette->FillLayers();
    }
    void TearDown() override {
        // The palette was built on the store, so it is released before it.
        palette.reset();
        store.reset();
        WindowFixture::TearDown();
    }
    // Typ decides how the palette treats the element and Id_o ties it to its template. Kod_l stays
    // 0 unless given, which the group check of the text relies on.
    std::int32_t element(std::int32_t tpl, const char* typ, std::array<double, 4> f, std::int32_t i1,
                         std::int32_t colour, const std::string& s1 = "", std::int32_t kod_l = 0) {
        tp::ElementRecord e;
        e.Typ = typ;
        e.Nazwa = std::string(typ) + " el";
        e.Id_o = tpl;
        e.F = f;
        e.I1 = i1;
        e.Kolor = colour;
        e.S1 = s1;
        e.B1 = true;
        e.B5 = true;
        e.Kod_l = kod_l;
        return store->AddElement(e);
    }
    // SelectTemplate takes a row of the current list and not an id, so the layer comes first and
    // the row is searched by id. If the template is not on that layer, no row is selected here.
    void choose(const std::string& layer, std::int32_t tpl) {
        palette->SelectLayer(layer);
        for (std::size_t i = 0; i < palette->Templates.size(); ++i)
            if (palette->Templates[i].Id == tpl) palette->SelectTemplate(static_cast<int>(i));
    }
    // Reads the layers from the map's table and not from the palette, so it shows what a pick
    // really did to the map.
    std::vector<std::string> editableLayers() {
        std::vector<std::string> names;
        for (const auto& l : kavro::interact::ReadLayers(table()))
            if (l.Editable) names.push_back(l.Name);
        return names;
    }

    std::string bin;
    std::unique_ptr<tp::TemplateStore> store;
    std::unique_ptr<tp::ObjectPalette> palette;
    std::int32_t fence = 0, house = 0, line = 0, outline = 0, label = 0, symbol = 0;
    CodeRecord symbolCode;
};

// Layers come in alphabetical order although the fence was stored first. The first layer is
// selected at once, but no template is.
TEST_F(PaletteTest, ListsFollowTheLayerAndTheTemplate) {
    EXPECT_EQ(palette->Layers, (std::vector<std::string>{"BUDYNKI", "OGRODZENIA"}));
    EXPECT_EQ(palette->Layer, "BUDYNKI");
    EXPECT_EQ(palette->SelectedTemplate, -1);
    ASSERT_EQ(palette->Templates.size(), 1u);
    palette->SelectTemplate(0);
    EXPECT_EQ(palette->SelectedCaption(), "BUD budynek");
    // The house has one closed outline, one text and one symbol, so three menus hold one entry
    // each and the fourth, for open lines, holds none.
    EXPECT_EQ(palette->Menus[0].size(), 1u);
    EXPECT_EQ(palette->Menus[1].size(), 1u);
    EXPECT_EQ(palette->Menus[2].size(), 1u);
    EXPECT_TRUE(palette->Menus[3].empty()) << "no open line: its menu stays empty";
    // Find: the code in upper case finds ZOG; its layer and template come up.
    palette->Find("zog");
    EXPECT_EQ(palette->Layer, "OGRODZENIA");
    EXPECT_EQ(palette->SelectedTemplateId(), fence);
    ASSERT_EQ(palette->Menus[3].size(), 1u);
    EXPECT_EQ(palette->Menus[3][0].Id, line);
    palette->Find("Zog");
    EXPECT_EQ(palette->SelectedTemplateId(), fence);
}

// The packed line type is the style plus 256 times the width class. At 1:5000 field 3 gives 3.5,
// which is width 35 and class 3, so the type is 3 + 768 = 771.
TEST_F(PaletteTest, LinePickArmsTheToolWithTheWidthForTheScale) {
    kavro::mapwindow::MapController& map = open();
    choose("OGRODZENIA", fence);
    struct Case {
        double scale;
        bool armed;
        std::int32_t lineType;
    };
    const Case cases[] = {
        {500, true, 3 + 256 * 0},   // 1.3: w 13, class 0
        {1000, true, 3 + 256 * 0},  // 1.2: w 12 is no class, yet the object exists
        {3000, false, 0},           // 0 at 1:2000
        {5000, true, 3 + 256 * 3},  // 3.5: class 3
    };
    for (const Case& c : cases) {
        // Messages and tool are reset for each scale. Otherwise a tool armed in the round before
        // would pass for one armed now.
        ui_.clear();
        map.SetTool(tool::Select);
        // The scale is set after the palette was filled, so the size has to be chosen at the
        // moment of the pick.
        table().MapScale = c.scale;
        palette->PickLine(line, false, &map);
        EXPECT_EQ(palette->LastPick.What, c.armed ? Kind::Open : Kind::None) << c.scale;
        if (c.armed) {
            EXPECT_EQ(map.CurrentTool(), tool::OpenObject) << c.scale;
            EXPECT_EQ(map.Drawing().CurrentLineType, c.lineType) << c.scale;
            EXPECT_EQ(map.Drawing().CurrentColour, 0x0000FF) << c.scale;
            EXPECT_EQ(map.Drawing().Template().GroupCode, 300);
            EXPECT_EQ(map.Drawing().Template().MemberValue, fence);
            EXPECT_TRUE(ui_.shown().empty());
        } else {
            // A size of 0 means the object does not exist at this scale: one message is shown, the
            // tool stays as it was and LastPick holds nothing.
            EXPECT_EQ(map.CurrentTool(), tool::Select);
            ASSERT_EQ(ui_.shown().size(), 1u);
            EXPECT_EQ(ui_.shown()[0].message.text, "W tej skali mapy obiekt nie istnieje");
        }
    }
    // The layer was added once and is the only editable one.
    EXPECT_EQ(editableLayers(), std::vector<std::string>{"OGRODZENIA"});
    // Three successful picks of the same template take one slot, whose caption is the template's
    // code and description.
    EXPECT_EQ(palette->Recent.Templates[0], (tp::RecentTemplate{fence, "ZOG ogrodzenie"}));
    EXPECT_EQ(palette->Recent.Templates[1].Id, -1);
}

TEST_F(PaletteTest, BuildingsGoOnTheBuildingLayerExceptForSymbols) {
    addLayer(7, 7, 0, 257, "b");  // the building layer under another name, "W7"
    kavro::mapwindow::MapController& map = open();
    choose(tp::BuildingLayer, house);
    palette->PickLine(outline, true, &map);
    EXPECT_EQ(palette->LastPick.What, Kind::Closed);
    // The pick finds layer 7 although its name is not the template's layer name, and makes it the
    // only editable one.
    EXPECT_EQ(palette->LastPick.Layer, 7);
    EXPECT_EQ(editableLayers(), std::vector<std::string>{"W7"});
    EXPECT_EQ(map.CurrentTool(), tool::ClosedObject);

    // A text with "angle to the grid" and not "set at an angle": the text
    // dialog confirmed, the tool places texts at a fixed angle.
    map.Texting().ShowDialog = [](kavro::mapwindow::TextSettingsRecord&, bool&) { return true; };
    palette->PickText(label, &map);
    // This is a reference to LastPick and not a copy, so it has to be read before the next pick
    // overwrites it.
    const tp::TemplatePick& t = palette->LastPick;
    EXPECT_EQ(t.What, Kind::Text);
    EXPECT_EQ(t.Text, "dom");
    EXPECT_EQ(t.Font, "@KAVROn");
    EXPECT_DOUBLE_EQ(t.Height, 2.5);
    EXPECT_EQ(t.Angle, -360);
    EXPECT_TRUE(t.KeepDirection);
    EXPECT_TRUE(t.Italic);
    // For a text the template's id is the group code, while for lines and symbols it is the member
    // value.
    EXPECT_EQ(t.GroupCode, house);
    EXPECT_EQ(t.Group, 0);
    EXPECT_EQ(map.CurrentTool(), tool::TextGhost);

    // The symbol looks the layer up by name: a new "BUDYNKI" layer.
    palette->PickSymbol(symbol, true, &map);
    EXPECT_EQ(palette->LastPick.What, Kind::Symbol);
    EXPECT_EQ(palette->LastPick.SymbolCode, symbolCode.kod_l);
    EXPECT_TRUE(palette->LastPick.FreePlacement);
    EXPECT_EQ(map.CurrentTool(), tool::Symbol);
    EXPECT_EQ(editableLayers(), std::vector<std::string>{"BUDYNKI"});
    EXPECT_EQ(palette->Recent.Symbols[0], (tp::RecentSymbol{symbolCode.id_k, symbol, symbolCode.kod_z}));
    // Picking it again from the recent symbols keeps its one slot.
    palette->SelectLayer("OGRODZENIA");
    // The slot keeps the element's id, which is enough to bring back its layer and template even
    // though another layer was selected just before.
    palette->ClickRecentSymbol(0, &map);
    EXPECT_EQ(palette->Layer, tp::BuildingLayer);
    EXPECT_EQ(palette->SelectedTemplateId(), house);
    EXPECT_EQ(palette->LastPick.What, Kind::Symbol);
    EXPECT_EQ(palette->Recent.Symbols[1].Id_k, -1);
}

// What a pick arms is what the tools then make: texts with the template's
// settings, and every element joins the element group of the pick (kind,
// member value), one group per pick until the tool changes.
TEST_F(PaletteTest, PickedElementsFillTheirElementGroup) {
    table().ElementGroups = std::make_shared<TLista_Obiektow>(project() + "/T1.k2");
    kavro::mapwindow::MapController& map = open();
    map.SetView({0.01, 0, 0, 0});
    map.Settings().SnapFreeClicks = true;
    using kavro::mapwindow::MouseButton;
    // A click is a move, a press and a release at one point, the sequence the window would get
    // from a real mouse.
    const auto click = [&](int x, int y) {
        map.MouseMove({MouseButton::Left, 0, x, y});
        map.MouseDown({MouseButton::Left, 0, x, y});
        map.MouseUp({MouseButton::Left, 0, x, y});
    };
    // One expected record per element: its id, the kind letter used by the group list ('o' line,
    // 'n' text, 'p' symbol), the group code and the member value.
    struct Expect {
        std::int32_t id;
        char kind;
        std::int32_t code, member;
    };
    std::vector<Expect> made;

    // An open line of the fence: group code = the element's kod_l, member = the template.
    choose("OGRODZENIA", fence);
    palette->PickLine(line, false, &map);
    ASSERT_EQ(map.CurrentTool(), tool::OpenObject);
    EXPECT_EQ(map.PresetGroup, 300);
    EXPECT_EQ(map.PresetGroupAux, fence);
    click(20, 20);
    click(80, 20);
    // Enter ends the open line after two points. Only then does it have an id to look up.
    map.KeyDown({kavro::mapwindow::MapKey::Enter, 0, 0, 0});
    ASSERT_GT(map.Drawing().LastStoredObject, 0);
    made.push_back({map.Drawing().LastStoredObject, 'o', 300, fence});

    // A text of the house: the dialog gets the template's record, the
    // window's own settings stay.
    choose(tp::BuildingLayer, house);
    // This marker shows that the pick works on its own record: the dialog receives "dom", yet the
    // window's settings still say "własny" afterwards.
    map.Texting().TextSettings.Text = "własny";
    kavro::mapwindow::TextSettingsRecord given;
    map.Texting().ShowDialog = [&](kavro::mapwindow::TextSettingsRecord& r, bool&) {
        given = r;
        return true;
    };
    palette->PickText(label, &map);
    EXPECT_EQ(given.Text, "dom");
    EXPECT_DOUBLE_EQ(given.Height, 2.5);
    EXPECT_TRUE(given.Italic);
    EXPECT_EQ(given.Angle, -360);
    EXPECT_EQ(given.Leader, 0);
    EXPECT_TRUE(given.LeaderAllowed);
    EXPECT_EQ(map.Texting().TextSettings.Text, "własny");
    ASSERT_EQ(map.CurrentTool(), tool::TextGhost);
    EXPECT_EQ(map.Texting().TextString, "dom");
    click(100, 80);
    // The id of the new text is read from the text table. Exactly one row is required, so that row
    // must be the text just placed.
    std::vector<std::pair<std::int32_t, std::string>> texts;
    kavro::db::Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    for (n.first(); !n.eof(); n.next())
        texts.emplace_back(static_cast<std::int32_t>(n.field("Id_n").asInteger()), n.field("Napis").asString());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].second, "dom");
    // A text reverses the roles: code = the template's id and member = the element's kod_l, here
    // 0.
    made.push_back({texts[0].first, 'n', house, 0});  // member: the element's kod_l

    // A symbol of the house: group code = its kod_l, member = the template.
    palette->PickSymbol(symbol, true, &map);
    ASSERT_EQ(map.CurrentTool(), tool::Symbol);
    // The tool takes the code's id_k, while LastPick.SymbolCode holds its kod_l. The two must not
    // be mixed up.
    EXPECT_EQ(map.Symbols().SymbolCode, symbolCode.id_k);
    EXPECT_TRUE(map.Symbols().AcceptNextClick) << "free placement";
    click(140, 120);
    ASSERT_GT(map.Symbols().LastPlacedPoint, 0);
    made.push_back({map.Symbols().LastPlacedPoint, 'p', symbolCode.kod_l, house});

    // The group is found by id and kind together. The member entry then gives the position inside
    // the group where the member value is stored.
    for (const Expect& e : made) {
        const ElementGroup* g = table().ElementGroups->FindGroupOf(e.id, e.kind);
        ASSERT_NE(g, nullptr) << e.kind;
        EXPECT_EQ(g->GroupCode, e.code) << e.kind;
        const MemberEntry* m = table().ElementGroups->FindMember(e.id, e.kind);
        ASSERT_NE(m, nullptr) << e.kind;
        EXPECT_EQ(g->Members[static_cast<std::size_t>(m->Position)].MemberValue, e.member) << e.kind;
    }
    // A cancelled text dialog arms nothing and returns to the select tool.
    map.Texting().ShowDialog = [](kavro::mapwindow::TextSettingsRecord&, bool&) { return false; };
    palette->PickText(label, &map);
    EXPECT_EQ(map.CurrentTool(), tool::Select);
    // After all the drawing the map's tables must still agree with each other. The first fault, if
    // there is one, is printed.
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

// Each kind of pick with a null map must leave no trace: no recent entry, no message and no
// editable layer.
TEST_F(PaletteTest, WithoutAMapNothingHappens) {
    choose("OGRODZENIA", fence);
    palette->PickLine(line, false, nullptr);
    palette->PickText(label, nullptr);
    palette->PickSymbol(symbol, true, nullptr);
    EXPECT_EQ(palette->LastPick.What, Kind::None);
    EXPECT_EQ(palette->Recent.Templates[0].Id, -1);
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_TRUE(editableLayers().empty());
}

TEST_F(PaletteTest, CodesToLayersMapsTheSymbolsCode) {
    // A second palette over the same store, with the first option switched on, which makes a
    // symbol pick also write a code-to-layer row.
    tp::ObjectPalette withCodes(*store, tp::PaletteOptions{true, "", &codes_});
    withCodes.FillLayers();
    kavro::mapwindow::MapController& map = open();
    withCodes.SelectLayer(tp::BuildingLayer);
    withCodes.SelectTemplate(0);
    withCodes.PickSymbol(symbol, true, &map);
    ASSERT_EQ(withCodes.LastPick.What, Kind::Symbol);
    Ttabele& t = table();
    int rows = 0;
    // CodeLayerFields reads the row the Owik table stands on, so the table is walked and the rows
    // with this code are counted. There must be one, and it must name the picked layer.
    for (t.Owik.first(); !t.Owik.eof(); t.Owik.next())
        if (t.CodeLayerFields.Kod->asInteger() == symbolCode.id_k) {
            ++rows;
            EXPECT_EQ(t.CodeLayerFields.Id_w->asInteger(), withCodes.LastPick.Layer);
        }
    EXPECT_EQ(rows, 1);
    // The second pick must not add a duplicate row for the same code.
    withCodes.PickSymbol(symbol, true, &map);
    rows = 0;
    for (t.Owik.first(); !t.Owik.eof(); t.Owik.next())
        rows += t.CodeLayerFields.Kod->asInteger() == symbolCode.id_k;
    EXPECT_EQ(rows, 1) << "a code mapped already is left";
}

}  // namespace
