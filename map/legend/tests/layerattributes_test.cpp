// The project's alternative layer attributes: the two tables made in the
// project's "pro" folder, one row per layer name matched exactly, and the
// writes of the dialog's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/layers/layers.h"
#include "core/store/tests/store_fixture.h"
#include "map/legend/layerattributes.h"
#include "platform/db/table.h"

namespace {

using kavro::legend::AlternativeAttributes;
using kavro::legend::TAlternativeAttributes;

// Gives each test a fresh project with one open table, "T1". The "pro" folder is left out on
// purpose: a test that needs it creates it.
class AttributesTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        // The table has to be closed before the base class clears away the project it belongs to.
        table_.reset();
        StoreFixture::TearDown();
    }
    Ttabele& t() { return **table_; }
    std::int32_t layer(const std::string& name, std::int32_t colour, std::int32_t lineType) {
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), name, colour, lineType, nr));
        return nr;
    }
    // A layer's name written straight into the layer table, as an old map
    // or another program may hold it.
    void rename(std::int32_t nr, const std::string& name) {
        t().Opis.setIndex("");
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(t().Opis.findKey({kavro::db::Value(nr)}));
        t().Opis.edit();
        t().Opis.field("Nazwa").setString(name);
        t().Opis.post();
    }
    static std::vector<std::string> names(TAlternativeAttributes& a) {
        std::vector<std::string> out;
        for (const AlternativeAttributes& r : a.Rows()) out.push_back(r.Name);
        return out;
    }
    std::string pro() const { return project() + "/pro"; }
    std::unique_ptr<ScopedTable> table_;
};

TEST_F(AttributesTest, WithoutTheProFolderNothingIsMade) {
    ASSERT_FALSE(std::filesystem::exists(pro()));
    // The constructor itself throws, and the check after it shows that the missing folder was not
    // created on the way.
    EXPECT_THROW(TAlternativeAttributes a(project()), kavro::db::DbError);
    EXPECT_FALSE(std::filesystem::exists(pro()));
}

TEST_F(AttributesTest, BothTablesAreMadeAndEveryLayerNameGetsARow) {
    std::filesystem::create_directories(pro());
    const std::int32_t domy = layer("Domy", 0x0000FF, 0x0103);
    ASSERT_TRUE(kavro::layers::SetLayerPattern(t(), domy, 4));
    const std::int32_t drogi = layer("Drogi", 0x00FF00, 0x0201);
    const std::int32_t male = layer("Male", 0xFF0000, 257);
    // After both renames the map holds Warstwa_zerowa, Domy, Domy and domy: four layers but three
    // distinct names.
    rename(drogi, "Domy");  // two layers of one name: one row
    rename(male, "domy");   // only the case differs: a row of its own
    TAlternativeAttributes a(project());
    a.AddMissingLayers(t());
    for (const char* f : {"attr1.dat", "attr2.dat"}) {
        ASSERT_TRUE(kavro::db::tableExists(pro() + "/" + f)) << f;
        kavro::db::Table table = kavro::db::Table::open(pro() + "/" + f, kavro::db::OpenMode::ReadOnly);
        std::vector<std::string> fields;
        for (const auto& d : table.fields()) fields.push_back(d.name);
        EXPECT_EQ(fields, (std::vector<std::string>{"id", "nr", "nazwa", "styl", "grubosc", "typ_lini", "kolor", "wzor"}));
        EXPECT_EQ(table.fields()[0].type, kavro::db::FieldType::AutoInc);
        EXPECT_EQ(table.fields()[2].size, 250);
        EXPECT_TRUE(table.hasIndex("inazwa"));
        EXPECT_TRUE(table.hasIndex("inr"));
    }
    // AddMissingLayers fills only the first table; the second is made with the same fields and
    // stays empty.
    EXPECT_EQ(kavro::db::Table::open(pro() + "/attr2.dat").recordCount(), 0);

    const std::vector<AlternativeAttributes> rows = a.Rows();
    ASSERT_EQ(rows.size(), 3u);  // Warstwa_zerowa, Domy, domy
    EXPECT_EQ(rows[0].Name, "Warstwa_zerowa");
    EXPECT_EQ(rows[1].Name, "Domy");
    // Of the two layers now named Domy the first one supplies the row: its 0x0000FF is kept, not
    // the 0x00FF00 of the renamed Drogi.
    EXPECT_EQ(rows[1].Colour, 0x0000FF);
    EXPECT_EQ(rows[1].LineType, 0x0103);
    EXPECT_EQ(rows[1].Pattern, 4);
    EXPECT_EQ(rows[1].Width, 0);
    EXPECT_EQ(rows[1].Style, 0);
    EXPECT_EQ(rows[1].Nr, 0) << "never filled";
    EXPECT_EQ(rows[2].Name, "domy");
    EXPECT_EQ(rows[2].Colour, 0xFF0000);

    // Opened again: nothing doubles. A renamed layer adds its new name; the old row stays.
    a.AddMissingLayers(t());
    EXPECT_EQ(a.Rows().size(), 3u);
    // The second layer still bears the name Domy, so only Budynki is new: three rows become four.
    // It is appended at the end, although its layer stands before the others that were added.
    rename(domy, "Budynki");
    TAlternativeAttributes again(project());
    again.AddMissingLayers(t());
    EXPECT_EQ(names(again), (std::vector<std::string>{"Warstwa_zerowa", "Domy", "domy", "Budynki"}));
}

TEST_F(AttributesTest, TheColumnsWriteTheirRow) {
    std::filesystem::create_directories(pro());
    layer("Domy", 0x0000FF, 0x0103);
    TAlternativeAttributes a(project());
    a.AddMissingLayers(t());
    // Row 0 belongs to Warstwa_zerowa, which the map has from the start, so Domy is row 1.
    const std::int64_t id = a.Rows().at(1).Id;
    EXPECT_TRUE(a.SetWidth(id, 6));
    EXPECT_TRUE(a.SetColour(id, 0x123456));
    EXPECT_TRUE(a.SetName(id, "Domy stare"));
    // Each case breaks one rule only: 7 and -1 are widths out of range for a row that exists,
    // while 3 is refused because no row has the id 9999. As 6 was accepted above, it is the
    // largest width allowed.
    struct Refused { std::int64_t id; std::int32_t width; } refused[] = {{id, 7}, {id, -1}, {9999, 3}};
    for (const Refused& r : refused) EXPECT_FALSE(a.SetWidth(r.id, r.width)) << r.id << " " << r.width;
    EXPECT_FALSE(a.SetColour(9999, 1));
    // What another opening reads.
    TAlternativeAttributes read(project());
    const AlternativeAttributes row = read.Rows().at(1);
    EXPECT_EQ(row.Id, id);
    EXPECT_EQ(row.Name, "Domy stare");
    EXPECT_EQ(row.Width, 6);
    EXPECT_EQ(row.Colour, 0x123456);
    // Not written by any setter above, so it still holds the value copied from the layer.
    EXPECT_EQ(row.LineType, 0x0103);
    // The layer keeps its own attributes.
    EXPECT_EQ(kavro::layers::FindLayerNr(t(), "Domy"), 2);
}

}  // namespace
