// Deleting through the map controller: the questions for the highlighted
// and the marked elements (Yes / No, and Yes / No / Abort / All), boundary
// segments deleted from one boundary or both, a point with or without its
// symbol and its data-set row, and the element groups. The map check finds
// nothing after each deletion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/edits/pointedits.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::ui::Button;
using window_test::WindowFixture;

namespace {

class DeletingTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin, "b");
        for (int nr : {1, 2}) {
            setLayerFlag(nr, "Wybieralna", true);
            setLayerFlag(nr, "Edytowalna", true);
        }
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView() {
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        return c;
    }
    bool exists(Table& shared, std::int64_t id) {
        Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex("");
        return t.findRowId(id);
    }
    kavro::db::Value fieldOf(Table& shared, std::int64_t id, const char* field) {
        Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex("");
        if (!t.findRowId(id)) return {};
        return t.field(field).value();
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    std::string dataSetFile(std::int32_t nr) { return project() + "/T1.map/" + std::to_string(nr) + ".db"; }
    void addPointDataSet(std::int32_t nr, const std::vector<std::int32_t>& ids) {
        setLayerFlag(nr, "Zbior", true);
        setLayerFlag(nr, "Typ_z", true);
        kavro::db::TableDef def;
        def.fields = {{"id_o", kavro::db::FieldType::Int32}};
        def.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
        kavro::db::createTable(dataSetFile(nr), def);
        Table ds = Table::open(dataSetFile(nr));
        for (std::int32_t id : ids) {
            ds.append();
            ds.field("id_o").setInteger(id);
            ds.post();
        }
    }
    bool hasDataRow(std::int32_t nr, std::int32_t id) {
        Table ds = Table::open(dataSetFile(nr), kavro::db::OpenMode::ReadOnly);
        return ds.findKey({kavro::db::Value(id)});
    }
    void setCode(std::int32_t point, std::int32_t code) {
        Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(point));
        p.edit();
        p.field("Kod").setInteger(code);
        p.post();
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// The highlighted element and three marked ones on a layer that is not
// editable: the highlighted one is asked Yes / No, each marked one
// Yes / No / Abort / All. All deletes the rest without asking again; Abort
// keeps this one and every one after it. The selection is empty afterwards
// and the view drawn again.
TEST_F(DeletingTest, MarkedElementsAnsweredYesNoAbortOrAll) {
    setLayerFlag(1, "Edytowalna", false);
    struct Case {
        const char* name;
        std::vector<Button> answers;
        std::vector<bool> deleted;  // highlighted, marked 1 to 3
        std::size_t questions;
    } cases[] = {
        {"all at the first marked", {Button::Yes, Button::All}, {true, true, true, true}, 2},
        {"abort at the second marked", {Button::Yes, Button::Yes, Button::Abort}, {true, true, false, false}, 3},
        {"no, then yes", {Button::No, Button::No, Button::Yes, Button::Yes}, {false, false, true, true}, 4},
        {"closed without an answer", {}, {false, false, false, false}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::int32_t> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(addObject('o', 1, {{100.0 + 40 * i, 100}, {120.0 + 40 * i, 150}}));
        MapController& c = openView();
        c.HighlightElement(ids[0], 'o');
        c.Selection().SetMarked(c.MarkContext(), {{'o', ids[1]}, {'o', ids[2]}, {'o', ids[3]}});
        ui_.clear();
        for (Button b : k.answers) ui_.queueAnswer(b);
        const std::uint64_t redraws = c.RedrawCount();
        c.KeyDown({MapKey::Delete, 0, 0, 0});
        ASSERT_EQ(ui_.shown().size(), k.questions);
        const kavro::ui::Message& first = ui_.shown()[0].message;
        EXPECT_EQ(first.text, "Skasować obiekt otwarty.");
        EXPECT_EQ(first.buttons, (std::vector<Button>{Button::Yes, Button::No}));
        const kavro::ui::Message& marked = ui_.shown()[1].message;
        EXPECT_EQ(marked.text, "Skasować obiekt otwarty.");
        EXPECT_EQ(marked.buttons, (std::vector<Button>{Button::Yes, Button::No, Button::Abort, Button::All}));
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(exists(table().O, ids[i]), !k.deleted[i]) << "element " << i;
        EXPECT_FALSE(c.Selection().HasHighlight);
        EXPECT_TRUE(c.Selection().Marked().empty());
        EXPECT_GT(c.RedrawCount(), redraws);
        expectConsistent();
        close();
        for (std::int32_t id : ids) kavro::edits::DeleteObject(table(), id, true, true);
    }
}

// On an editable layer nothing is asked, unless every deletion is to be
// confirmed; a closed object on a building layer is a "budynek.".
TEST_F(DeletingTest, ConfirmEveryDeletionNamesTheKind) {
    const std::int32_t house = addObject('z', 2, {{100, 100}, {150, 100}, {150, 150}});
    const std::int32_t free = addObject('z', 1, {{200, 100}, {250, 100}, {250, 150}});
    MapController& c = openView();
    c.HighlightElement(free, 'z');
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_FALSE(exists(table().O, free));
    c.Selecting().WarnBeforeDelete = true;
    c.HighlightElement(house, 'z');
    ui_.queueAnswer(Button::No);
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Skasować budynek.");
    EXPECT_TRUE(exists(table().O, house));
    expectConsistent();
}

// A parcel (layer 3, kind d) and a land use (layer 4, kind u) share one
// side, a shared ("w") segment. The popup's commands on that segment:
// "Z warstwy działek" takes the parcel and leaves the segment to the land
// use, "Z warstwy użytków" the other way round, "Z wszystkich" takes both
// with the segment.
TEST_F(DeletingTest, SharedSegmentFromOneBoundaryOrBoth) {
    addLayer(3, 3, drawmap_test::kRed, drawmap_test::kThin, "d");
    addLayer(4, 4, drawmap_test::kBlue, drawmap_test::kThin, "u");
    for (int nr : {3, 4}) {
        setLayerFlag(nr, "Wybieralna", true);
        setLayerFlag(nr, "Edytowalna", true);
    }
    struct Case {
        char segmentKind;
        bool whole;
        bool parcelStays, landUseStays;
        const char* segmentAfter;  // "" gone
    } cases[] = {
        {'d', true, false, true, "u"},
        {'u', true, true, false, "d"},
        {'w', false, false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.segmentKind));
        const std::vector<std::int32_t> p =
            addPoints({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {300, 100}, {300, 200}}, 1);
        const std::int32_t parcel = addObject('d', 3, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, -1, 0,
                                              {p[0], p[1], p[2], p[3]});
        const std::int32_t landUse = addObject('u', 4, {{200, 100}, {300, 100}, {300, 200}, {200, 200}}, -1, 0,
                                               {p[1], p[4], p[5], p[2]});
        std::int32_t shared = 0;
        {
            Table cz = table().CZ.openAnother(kavro::db::OpenMode::ReadOnly);
            cz.setIndex("");
            for (cz.first(); cz.hasCurrent() && !cz.eof(); cz.next())
                if (cz.field("Typ").asString() == "w") shared = static_cast<std::int32_t>(cz.rowId());
        }
        ASSERT_GT(shared, 0);
        MapController& c = openView();
        c.HighlightElement(shared, 'c');
        ASSERT_TRUE(c.Selection().HasHighlight);
        c.Selecting().DeleteCommand(k.segmentKind, k.whole);
        EXPECT_EQ(exists(table().O, parcel), k.parcelStays);
        EXPECT_EQ(exists(table().O, landUse), k.landUseStays);
        EXPECT_EQ(fieldOf(table().CZ, shared, "Typ").isNull() ? "" : fieldOf(table().CZ, shared, "Typ").asString(),
                  k.segmentAfter);
        EXPECT_EQ(c.Selecting().DeleteKind, 0) << "a menu command leaves no segment kind behind";
        EXPECT_FALSE(c.Selection().HasHighlight);
        EXPECT_TRUE(ui_.shown().empty());
        expectConsistent();
        close();
        for (std::int32_t id : {parcel, landUse}) kavro::edits::DeleteObject(table(), id, true, true);
    }
}

// A point with a symbol asks whether it goes with its symbol: Yes deletes
// the point and its data-set row, No keeps it without symbol (code -1) but
// without its data-set row, Cancel keeps it all. A point without code goes
// without the question.
TEST_F(DeletingTest, PointWithItsSymbolOrOnlyTheSymbol) {
    struct Case {
        std::int32_t code;
        std::vector<Button> answers;
        bool pointStays, dataRowStays;
        std::int64_t codeAfter;
        std::size_t questions;
    } cases[] = {
        {5, {Button::Yes}, false, false, 0, 1},
        {5, {Button::No}, true, false, -1, 1},
        {5, {Button::Cancel}, true, true, 5, 1},
        {0, {}, false, false, 0, 0},
    };
    addPointDataSet(1, {});
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.code) + " " + std::to_string(k.answers.size()));
        const std::int32_t point = addPoints({{150, 150}}, 1)[0];
        const std::int32_t other = addPoints({{250, 250}}, 1)[0];
        setCode(point, k.code);
        {
            Table ds = Table::open(dataSetFile(1));
            for (std::int32_t id : {point, other}) {
                ds.append();
                ds.field("id_o").setInteger(id);
                ds.post();
            }
        }
        MapController& c = openView();
        c.HighlightElement(point, 'p');
        ui_.clear();
        for (Button b : k.answers) ui_.queueAnswer(b);
        c.KeyDown({MapKey::Delete, 0, 0, 0});
        ASSERT_EQ(ui_.shown().size(), k.questions);
        if (k.questions) {
            EXPECT_EQ(ui_.shown()[0].message.text, "Czy usunąc punkt wraz z symbolem ?");
        }
        EXPECT_EQ(exists(table().Points, point), k.pointStays);
        if (k.pointStays) {
            EXPECT_EQ(fieldOf(table().Points, point, "Kod").asInteger(), k.codeAfter);
        }
        EXPECT_EQ(hasDataRow(1, point), k.dataRowStays);
        EXPECT_TRUE(hasDataRow(1, other));
        expectConsistent();
        close();
    }
}

// "Symbol" of a highlighted point: the point stays, with code -1 on the
// layer the code table gives (layer 1 without an entry), and nothing is
// asked.
TEST_F(DeletingTest, OnlyTheSymbolOfAPoint) {
    const std::int32_t point = addPoints({{150, 150}}, 2)[0];
    setCode(point, 5);
    MapController& c = openView();
    c.HighlightElement(point, 'p');
    c.Selecting().RemoveHighlightedSymbol();
    EXPECT_TRUE(exists(table().Points, point));
    EXPECT_EQ(fieldOf(table().Points, point, "Kod").asInteger(), -1);
    EXPECT_EQ(fieldOf(table().Points, point, "warstwa").asInteger(), 1);
    EXPECT_FALSE(c.Selection().HasHighlight);
    EXPECT_TRUE(ui_.shown().empty());
    expectConsistent();
}

// A deleted element leaves its element group; the others stay in it.
TEST_F(DeletingTest, DeletedElementsLeaveTheirGroup) {
    table().ElementGroups = std::make_shared<TLista_Obiektow>(project() + "/T1.k2");
    const std::int32_t line = addObject('o', 1, {{100, 100}, {150, 150}});
    const std::int32_t text = addText(1, {200, 200}, "A");
    const std::int32_t kept = addObject('o', 1, {{300, 100}, {350, 150}});
    TLista_Obiektow& groups = *table().ElementGroups;
    const std::int32_t g = groups.AddMember(-1, 0, line, 'o', 0);
    groups.AddMember(g, 0, text, 'n', 0);
    groups.AddMember(g, 0, kept, 'o', 0);
    MapController& c = openView();
    c.HighlightElement(line, 'o');
    c.Selection().SetMarked(c.MarkContext(), {{'n', text}});
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_FALSE(exists(table().O, line));
    EXPECT_FALSE(exists(table().N, text));
    EXPECT_EQ(groups.FindGroupOf(line, 'o'), nullptr);
    EXPECT_EQ(groups.FindGroupOf(text, 'n'), nullptr);
    EXPECT_NE(groups.FindGroupOf(kept, 'o'), nullptr);
    expectConsistent();
}

}  // namespace
