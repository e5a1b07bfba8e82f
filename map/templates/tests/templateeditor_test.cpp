/*
 * Tests the template editor and the record defaults behind its dialogs, without any real window.
 * The editor works on a TemplateStore in a temporary folder and keeps two lists, the templates in
 * the chosen order and the elements of the current one. Changes go through the editor, and the
 * tests then look both at its lists and at the store. Questions and errors reach a scripted user
 * interface, so an answer has to be queued before the call that asks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "map/templates/templateeditor.h"
#include "platform/ui/ui.h"

namespace {

namespace tp = kavro::templates;
namespace fs = std::filesystem;
using kavro::ui::Button;

class TemplateEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = (fs::path(::testing::TempDir()) / ("kavro_editor_" + std::to_string(::getpid()))).string();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The scripted interface takes over from here, and the earlier one is kept so that it can
        // be put back.
        previous = kavro::ui::install(&ui);
        tp::CreateTemplateTables(folder);
        store = std::make_unique<tp::TemplateStore>(folder);
        // The templates are stored in an order that differs from the sorted one, and one code is
        // in lower case, so the sorting and the search have something to prove.
        bud = store->AddTemplate({0, "BUD", 101, "budynek", "BUDYNKI"});
        ogr = store->AddTemplate({0, "ogr", 220, "ogrodzenie", "OGRODZENIA"});
        alt = store->AddTemplate({0, "ALT", 5, "altana", "BUDYNKI"});
        store->AddElement(tp::NewElementRecord(tp::ElementKind::Text, bud));
        store->AddElement(tp::NewElementRecord(tp::ElementKind::Closed, bud));
    }
    void TearDown() override {
        // The ui member is destroyed with the fixture, so the earlier interface must be back in
        // place before that.
        kavro::ui::install(previous);
        fs::remove_all(folder);
    }
    // The codes in grid order, a short form in which a whole order can be compared at once.
    std::vector<std::string> codes(const tp::TemplateEditor& e) {
        std::vector<std::string> out;
        for (const auto& t : e.Templates) out.push_back(t.Kod_z);
        return out;
    }

    std::string folder;
    kavro::ui::ScriptedUi ui;
    kavro::ui::UserInterface* previous = nullptr;
    std::unique_ptr<tp::TemplateStore> store;
    std::int32_t bud = 0, ogr = 0, alt = 0;
};

// A colour of -1 means none. Text, line and symbol records differ in their flags and in I1: lines
// start with style 1, and a symbol starts with -1 in both I1 and Kod_l, that is, with no symbol
// chosen.
TEST(TemplateDialogs, NewRecordsCarryTheirDefaults) {
    const tp::ElementRecord text = tp::NewElementRecord(tp::ElementKind::Text, 4);
    EXPECT_EQ(text.Typ, "TEKST");
    EXPECT_EQ(text.Id_o, 4);
    EXPECT_EQ(text.Kolor, -1);
    EXPECT_FALSE(text.B1 || text.B2 || text.B4);
    EXPECT_TRUE(text.B3 && text.B5);
    const tp::ElementRecord open = tp::NewElementRecord(tp::ElementKind::Open, 4);
    const tp::ElementRecord closed = tp::NewElementRecord(tp::ElementKind::Closed, 4);
    EXPECT_EQ(open.Typ, "OBIEKT OTWARTY");
    EXPECT_EQ(closed.Typ, "OBIEKT ZAMKNIĘTY");
    EXPECT_EQ(open.I1, 1);
    EXPECT_EQ(closed.I1, 1);
    const tp::ElementRecord symbol = tp::NewElementRecord(tp::ElementKind::Symbol, 4);
    EXPECT_EQ(symbol.Typ, "SYMBOL");
    EXPECT_EQ(symbol.I1, -1);
    EXPECT_EQ(symbol.Kod_l, -1);
    EXPECT_FALSE(symbol.B1);
    // The colour combo's no-colour value and the record's -1.
    EXPECT_EQ(tp::ComboColour(-1), 0x1FFFFFFF);
    EXPECT_EQ(tp::RecordColour(0x1FFFFFFF), -1);
    // An ordinary colour passes through both conversions unchanged. Only the no-colour value is
    // translated.
    EXPECT_EQ(tp::RecordColour(tp::ComboColour(0x00FF00)), 0x00FF00);
    // Goes from type name to kind, to a new record and back to the name, so the two mappings
    // cannot drift apart.
    for (const char* typ : {"SYMBOL", "TEKST", "OBIEKT OTWARTY", "OBIEKT ZAMKNIĘTY"})
        EXPECT_EQ(tp::NewElementRecord(*tp::KindOfType(typ), 0).Typ, typ);
    // Type names are matched with regard to case, and an unknown one gives no kind.
    EXPECT_FALSE(tp::KindOfType("tekst").has_value());
    EXPECT_EQ(tp::MoveMemoText({1, "BUD", 1, "budynek", "BUDYNKI"}),
              "Obiekt \"BUD budynek\"\njest obecnie na warstwie \"BUDYNKI\"");
}

TEST_F(TemplateEditorTest, GridsFollowTheCurrentTemplateAndTheOrder) {
    tp::TemplateEditor e(*store);
    EXPECT_EQ(codes(e), (std::vector<std::string>{"ALT", "BUD", "ogr"}));
    EXPECT_EQ(e.CurrentTemplate()->Id, alt);
    EXPECT_TRUE(e.Elements.empty());
    // Row 1 is BUD in the order by code. Its elements come in the order they were stored, the text
    // first.
    e.SelectTemplate(1);
    ASSERT_EQ(e.Elements.size(), 2u);
    EXPECT_EQ(e.Elements[0].Typ, "TEKST");
    // The codes 5, 101 and 220 give the same order as the names, so the list looks unchanged here.
    e.SortBy("kod_l");
    EXPECT_EQ(codes(e), (std::vector<std::string>{"ALT", "BUD", "ogr"}));
    EXPECT_EQ(e.CurrentTemplate()->Id, bud) << "the current template stays across a new order";
    e.SortBy("warstwa");
    EXPECT_EQ(e.Templates.back().Kod_z, "ogr");
    // A name that is not one of the columns is ignored, and the order set before stays in force.
    e.SortBy("opis; DROP TABLE x");
    EXPECT_EQ(e.OrderField, "warstwa") << "only the four columns order the grid";
    // The find box: a prefix, without regard to case.
    EXPECT_TRUE(e.Find("O"));
    EXPECT_EQ(e.CurrentTemplate()->Id, ogr);
    // A search without a match returns false and leaves the current template alone.
    EXPECT_FALSE(e.Find("zzz"));
    EXPECT_EQ(e.CurrentTemplate()->Id, ogr);
}

TEST_F(TemplateEditorTest, DeletingAsksAndKeepsTheElementsOfATemplate) {
    tp::TemplateEditor e(*store);
    e.SelectTemplate(1);  // BUD
    // The first answer is No: the call returns false and the element stays. The next two are Yes,
    // which makes three questions in all.
    ui.queueAnswer(Button::No);
    EXPECT_FALSE(e.DeleteElement());
    ui.queueAnswer(Button::Yes);
    EXPECT_TRUE(e.DeleteElement());
    EXPECT_EQ(e.Elements.size(), 1u);
    ui.queueAnswer(Button::Yes);
    EXPECT_TRUE(e.DeleteTemplate());
    ASSERT_EQ(ui.shown().size(), 3u);
    // The question joins the type and the name with a space. The new text element was given no
    // name, so only the space follows "TEKST".
    EXPECT_EQ(ui.shown()[0].message.text, "Czy na pewno usunąć element obiektu \"TEKST \" ?");
    EXPECT_EQ(ui.shown()[2].message.text, "Czy na pewno usunąć obiekt \"BUD budynek\" ?");
    EXPECT_FALSE(store->Template(bud).has_value());
    // Of the two elements one was deleted above, and the other outlives its template.
    EXPECT_EQ(store->ElementsOf(bud).size(), 1u) << "the template's row only";
    // The same codes again do not bring the old elements back.
    e.PostTemplate({0, "BUD", 101, "budynek", "BUDYNKI"}, true);
    EXPECT_EQ(e.CurrentTemplate()->Kod_z, "BUD");
    EXPECT_TRUE(e.Elements.empty());
}

TEST_F(TemplateEditorTest, RecordDialogsPostAndLayerToolsMove) {
    tp::TemplateEditor e(*store);
    e.SelectTemplate(1);  // BUD
    tp::ElementRecord s = tp::NewElementRecord(tp::ElementKind::Symbol, e.CurrentTemplate()->Id);
    s.Nazwa = "słupek";
    s.Kod_l = 405;
    s.I1 = 12;
    // With true the record is added and becomes the current one. With false, as further down, the
    // row with the record's id is changed.
    e.PostElement(s, true);
    ASSERT_EQ(e.Elements.size(), 3u);
    EXPECT_EQ(e.CurrentElementRecord()->Nazwa, "słupek");
    // A copy is edited, so the change reaches the store only through the post.
    tp::ElementRecord edited = *e.CurrentElementRecord();
    edited.B1 = true;
    e.PostElement(edited, false);
    EXPECT_TRUE(store->Element(edited.Id)->B1);

    tp::TemplateRecord t = *e.CurrentTemplate();
    t.Opis = "budynek mieszkalny";
    e.PostTemplate(t, false);
    EXPECT_EQ(store->Template(bud)->Opis, "budynek mieszkalny");

    // Merging moves every template of the layer, here BUD and ALT, so the old name disappears from
    // the list.
    e.MergeLayers("BUDYNKI", "KONTURY");
    EXPECT_EQ(store->Layers(), (std::vector<std::string>{"KONTURY", "OGRODZENIA"}));
    EXPECT_EQ(e.CurrentTemplate()->Id, bud);
    // An unknown source layer changes nothing, and the target "X" is not created either.
    e.MergeLayers("NIE MA", "X");
    EXPECT_EQ(store->Layers(), (std::vector<std::string>{"KONTURY", "OGRODZENIA"}));
    // Moves the current template only, so ALT stays on KONTURY. The quotes and dashes must arrive
    // as plain text in the layer name.
    e.MoveCurrent("O'Brien\"; --");
    EXPECT_EQ(store->Template(bud)->Warstwa, "O'Brien\"; --");
    EXPECT_EQ(store->Template(alt)->Warstwa, "KONTURY");
}

TEST_F(TemplateEditorTest, NewDefinitionAndFilesGoThroughTheUser) {
    tp::TemplateEditor e(*store);
    const std::string path = folder + "/kopia.dob";
    EXPECT_TRUE(e.SaveFile(path));
    // After No the definition stays whole. After Yes both templates and elements are gone, and
    // there is no current template, so CurrentTemplate returns null.
    ui.queueAnswer(Button::No);
    EXPECT_FALSE(e.NewDefinition());
    EXPECT_EQ(e.Templates.size(), 3u);
    ui.queueAnswer(Button::Yes);
    EXPECT_TRUE(e.NewDefinition());
    EXPECT_EQ(ui.shown().back().message.text, tp::TemplateEditor::ClearQuestion);
    EXPECT_TRUE(e.Templates.empty());
    EXPECT_EQ(e.CurrentTemplate(), nullptr);
    EXPECT_TRUE(store->AllElements().empty());
    EXPECT_TRUE(e.OpenFile(path));
    EXPECT_EQ(codes(e), (std::vector<std::string>{"ALT", "BUD", "ogr"}));
    // The elements are found under the old id of BUD, so the file keeps the ids as well as the
    // records.
    EXPECT_EQ(store->ElementsOf(bud).size(), 2u);
    const std::size_t before = ui.shown().size();
    // A failed open returns false, shows one message and keeps the loaded templates. The failed
    // save below, into a folder that does not exist, behaves the same way.
    EXPECT_FALSE(e.OpenFile(folder + "/brak.dob"));
    EXPECT_EQ(ui.shown().size(), before + 1) << "the error reaches the user";
    EXPECT_FALSE(e.SaveFile(folder + "/nie/ma/kopia.dob"));
    EXPECT_EQ(ui.shown().size(), before + 2);
    EXPECT_EQ(e.CurrentTemplate()->Kod_z, "ALT") << "the current template stays after a failed save";
    EXPECT_EQ(e.Templates.size(), 3u);
}

}  // namespace
