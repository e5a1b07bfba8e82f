/*
 * Checks the template store against real tables in a temporary folder: adding and editing
 * templates and elements, searching, layer tools, and the conversion of an old definition file.
 * The fixture gives each test an empty folder, and the tables come into being at the first call of
 * store(). The two conversion tests stay away from store(): they let the converter create the
 * tables and then open a store of their own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "map/templates/templatestore.h"

namespace {

namespace tp = kavro::templates;

class TemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test runs at the same time out of each other's folder.
        folder = (std::filesystem::path(::testing::TempDir()) / ("kavro_templates_" + std::to_string(::getpid())))
                     .string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The 0 stands in the id's place; tests go by the id returned.
    std::int32_t add(const std::string& kod_z, const std::string& layer, const std::string& opis = "o") {
        return store().AddTemplate({0, kod_z, 1, opis, layer});
    }
    // Creates the tables and opens the store at the first call, then hands back the same store.
    tp::TemplateStore& store() {
        if (!store_) {
            tp::CreateTemplateTables(folder);
            store_ = std::make_unique<tp::TemplateStore>(folder);
        }
        return *store_;
    }
    // Binary mode keeps the \r\n of the text as written.
    void writeDef(const std::string& text) { std::ofstream(folder + "/kody.def", std::ios::binary) << text; }

    std::string folder;
    std::unique_ptr<tp::TemplateStore> store_;
};

TEST_F(TemplateStoreTest, LayersTemplatesAndElements) {
    const std::int32_t b = add("BUD", "BUDYNKI", "budynek");
    add("ogr", "OGRODZENIA");
    // Added last, yet expected first in its layer, since ABC sorts before BUD.
    const std::int32_t a = add("ABC", "BUDYNKI", "altana");
    EXPECT_EQ(store().Layers(), (std::vector<std::string>{"BUDYNKI", "OGRODZENIA"}));
    const auto of = store().TemplatesOfLayer("BUDYNKI");
    ASSERT_EQ(of.size(), 2u);
    EXPECT_EQ(of[0].Id, a) << "ordered by kod_z";
    EXPECT_EQ(of[1].Caption(), "BUD budynek");
    EXPECT_TRUE(store().TemplatesOfLayer("budynki").empty()) << "the layer name is compared exactly";

    tp::ElementRecord e;
    e.Typ = tp::ClosedType;
    e.Nazwa = "obrys";
    e.Id_o = b;
    // Fractions, a negative colour, a flag and non-ASCII text: the comparison of whole records
    // below shows that each comes back as stored.
    e.F = {1.8, 2.5, 3.5, 0};
    e.I1 = 3;
    e.Kolor = -1;
    e.B4 = true;
    e.S1 = "tekst z ąę";
    const std::int32_t id = store().AddElement(e);
    e.Id = id;
    EXPECT_EQ(store().Element(id), e);
    e.Nazwa = "zmieniony";
    store().UpdateElement(e);
    EXPECT_EQ(store().ElementsOf(b), std::vector<tp::ElementRecord>{e});
    EXPECT_TRUE(store().ElementsOf(a).empty());

    // Deleting a template leaves its elements; a new one with the same codes
    // does not get them back.
    store().DeleteTemplate(b);
    EXPECT_FALSE(store().Template(b));
    EXPECT_TRUE(store().Element(id));
    // Elements hang on their template's id through Id_o, so the old ones stay with the old id.
    const std::int32_t again = add("BUD", "BUDYNKI", "budynek");
    EXPECT_NE(again, b);
    EXPECT_TRUE(store().ElementsOf(again).empty());
}

TEST_F(TemplateStoreTest, FindsAndLayerTools) {
    const std::int32_t lower = add("bud", "A");
    const std::int32_t upper = add("OGR", "A");
    add("Mix", "B");
    struct Case {
        const char* typed;
        std::vector<std::int32_t> found;
    };
    // The typed text finds a code stored all in lower or all in upper case: BUD finds bud, ogr
    // finds OGR. A code of mixed case is not found, even typed exactly.
    const Case cases[] = {{"BUD", {lower}}, {"ogr", {upper}}, {"mix", {}}, {"MIX", {}}, {"Mix", {}}, {"x", {}}};
    for (const Case& c : cases) {
        std::vector<std::int32_t> ids;
        for (const auto& t : store().FindByCode(c.typed)) ids.push_back(t.Id);
        EXPECT_EQ(ids, c.found) << c.typed;
    }
    // The search by prefix does ignore case.
    ASSERT_TRUE(store().FindByPrefix("mi"));
    EXPECT_EQ(store().FindByPrefix("mi")->Kod_z, "Mix");
    EXPECT_FALSE(store().FindByPrefix("z"));

    store().MergeLayers("A", "B");
    EXPECT_EQ(store().Layers(), std::vector<std::string>{"B"});
    store().MoveTemplate(upper, "C");
    EXPECT_EQ(store().Template(upper)->Warstwa, "C");
    EXPECT_EQ(store().Template(lower)->Warstwa, "B");
    // A layer name with quotes is a value, not SQL.
    store().MergeLayers("B", "x' OR '1'='1");
    EXPECT_EQ(store().Template(lower)->Warstwa, "x' OR '1'='1");
    // Template upper must stay in C: a condition altered by the quotes would have moved it as
    // well.
    EXPECT_EQ(store().Template(upper)->Warstwa, "C");
    store().Clear();
    EXPECT_TRUE(store().Layers().empty());
}

TEST_F(TemplateStoreTest, OldDefinitionsAreConverted) {
    // Key 6 is left out to cut off key 7, and key 5 has a type that yields no element, so four
    // elements remain.
    writeDef(
        "[1]\r\nL=101\r\nK=BUDYN1\r\nG= BUDYNKI \r\nO= budynek mieszkalny\r\n"
        "1=OB_OTW|linia|0001|18 18 25 35 3\r\n"
        "2=TEKST|opis|0002|25 25 25 35 1 0 1 0 1 abc\r\n"
        "3=SYMBOL|znak|0003|405 |1|\r\n"
        "4=OB_ZAM|obrys|0004|50 50 70 100 1\r\n"
        "5=INNE|nic\r\n"
        "7=SYMBOL|za przerwą|0003|406 |0|\r\n"
        "[2]\r\nL=202\r\nK=ogr\r\nO=ogrodzenie\r\n"
        "[3]\r\nL=0\r\nK=X\r\n"
        "[4]\r\nL=404\r\nK=nigdy\r\n");
    const auto read = tp::ReadOldDefinitions(folder + "/kody.def");
    ASSERT_EQ(read.size(), 2u) << "L = 0 ends the list";
    const tp::ConvertedTemplate& a = read[0];
    EXPECT_EQ(a.Template.Kod_z, "BUDYN") << "five characters kept";
    EXPECT_EQ(a.Template.Kod_l, 101);
    EXPECT_EQ(a.Template.Warstwa, "BUDYNKI");
    EXPECT_EQ(a.Template.Opis, "budynek mieszkalny");
    // A section without G gets this layer.
    EXPECT_EQ(read[1].Template.Warstwa, "INNA");
    ASSERT_EQ(a.Elements.size(), 4u) << "keys after the first empty one are not read";
    // Symbols, texts, closed outlines, open lines.
    const tp::ElementRecord& sym = a.Elements[0];
    // The symbol is key 3 of the file; the elements are grouped by type, so keys 3, 2, 4, 1 give
    // this order.
    EXPECT_EQ(sym.Typ, tp::SymbolType);
    EXPECT_EQ(sym.Nazwa, "znak");
    EXPECT_EQ(sym.Kod_l, 405);
    EXPECT_EQ(sym.I1, -1);
    EXPECT_TRUE(sym.B1);
    const tp::ElementRecord& txt = a.Elements[1];
    EXPECT_EQ(txt.Typ, tp::TextType);
    // Sizes are in tenths: 25 25 25 35 is read as 2.5, 2.5, 2.5, 3.5. The next five digits are B1
    // to B5, the rest is S1.
    EXPECT_EQ(txt.F, (std::array<double, 4>{2.5, 2.5, 2.5, 3.5}));
    EXPECT_TRUE(txt.B1);
    EXPECT_FALSE(txt.B2);
    EXPECT_TRUE(txt.B3);
    EXPECT_FALSE(txt.B4);
    EXPECT_TRUE(txt.B5);
    EXPECT_EQ(txt.S1, "abc");
    // A text takes its template's number, while the symbol has its own, 405.
    EXPECT_EQ(txt.Kod_l, 101);
    EXPECT_EQ(a.Elements[2].Typ, tp::ClosedType);
    const tp::ElementRecord& line = a.Elements[3];
    EXPECT_EQ(line.Typ, tp::OpenType);
    EXPECT_EQ(line.F, (std::array<double, 4>{1.8, 1.8, 2.5, 3.5}));
    EXPECT_EQ(line.I1, 3);
    for (const auto& e : a.Elements) EXPECT_EQ(e.Kolor, -1);

    // The result counts the templates written.
    EXPECT_EQ(tp::ConvertOldDefinitions(folder, folder + "/kody.def"), 2);
    tp::TemplateStore s(folder);
    const auto busy = s.TemplatesOfLayer("BUDYNKI");
    ASSERT_EQ(busy.size(), 1u);
    const auto elements = s.ElementsOf(busy[0].Id);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].Id_o, busy[0].Id);
    EXPECT_EQ(elements[3].Typ, tp::OpenType);
}

TEST_F(TemplateStoreTest, NoDefinitionFileGivesEmptyTables) {
    EXPECT_FALSE(tp::TemplateStore(folder).TemplatesExist());
    // Without a file nothing is converted, but the tables are created.
    EXPECT_EQ(tp::ConvertOldDefinitions(folder, folder + "/kody.def"), 0);
    tp::TemplateStore s(folder);
    EXPECT_TRUE(s.TemplatesExist());
    EXPECT_TRUE(s.Layers().empty());
}

}  // namespace
