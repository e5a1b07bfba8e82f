/*
 * Builds a project with one open table of four known layers and, when asked, a small map in it, so
 * that the export tests work on rows really stored. SetUp replaces the layer list; fillMap then
 * adds points, objects and a text through the add helpers and keeps the row ids of most of them in
 * members. Points must be stored before the closed object, whose vertices refer to them by id.
 */
#pragma once
// A project with one table and a small map for the export tests: layers
// "Warstwa_zerowa" (1), "Budynki/ściany:1" (2, red), "Działki" (3, parcels,
// a colour of no DXF number), "Ukryta" (4, hidden); points with and without
// codes and heights, a closed and an open object on points, a circle, an
// arc and a two-line text with Polish letters. Coordinates have 3
// decimals, heights 2.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/tests/store_fixture.h"
#include "platform/db/table.h"

namespace exportmap_test {

using kavro::db::Value;

class ExportMapFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        // The base comes first because the list and the table used below are set up through it.
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        ASSERT_TRUE(*table_);
        Ttabele& t = table();
        t.Options.XYDecimals = 3;
        t.Options.HDecimals = 2;
        t.Opis.setIndex("");
        // There is no step forward in this loop: it relies on a deletion leaving the cursor on a
        // remaining row until the table is empty.
        for (t.Opis.first(); t.Opis.hasCurrent() && !t.Opis.isEmpty();) t.Opis.deleteRow();
        addLayer(1, "Warstwa_zerowa", 0, 0x0001);
        addLayer(2, "Budynki/ściany:1", 255, 0x0002);
        addLayer(3, "Działki", 4242, 0x0001, "d");
        addLayer(4, "Ukryta", 65280, 0x0001, "", false);
    }
    void TearDown() override {
        // The table was opened from the base's list, so it is released before the base is torn
        // down.
        table_.reset();
        StoreFixture::TearDown();
    }

    // One star for the pointer, one for the ScopedTable it holds.
    Ttabele& table() { return **table_; }

    void addLayer(std::int32_t nr, const std::string& name, std::int32_t colour, std::int32_t lineType,
                  const std::string& kind = "", bool visible = true) {
        Ttabele& t = table();
        t.Opis.append();
        t.LayerFields.Nr->setInteger(nr);
        t.LayerFields.Nazwa->setString(name);
        t.LayerFields.Widoczna->setBool(visible);
        t.LayerFields.Kolor->setInteger(colour);
        t.LayerFields.Typ_lini->setInteger(lineType);
        t.LayerFields.Typ_w->setString(kind);
        t.LayerFields.Kolej->setInteger(nr);
        t.Opis.post();
    }

    std::int32_t addPoint(const std::string& number, double x, double y, double h, std::int32_t code,
                          std::int32_t layer) {
        // Written through a second handle, so the cursor of the table under test is not the one
        // being moved.
        kavro::db::Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString(number);
        p.field("x").setFloat(x);
        p.field("y").setFloat(y);
        p.field("h").setFloat(h);
        p.field("Kod").setInteger(code);
        p.field("pomoc").setInteger(0);
        p.field("warstwa").setInteger(layer);
        p.field("kat").setFloat(0);
        // The sort value is derived from the number and has to be stored along with it.
        p.field("sort").setInteger(NumberSortValue(number));
        p.post();
        // Taken after the post; this id is what the vertices of an object refer to.
        return static_cast<std::int32_t>(p.rowId());
    }

    std::int32_t addObject(char typ, std::int32_t layer, const std::vector<VertexEntry>& vertices,
                           std::int32_t lineType = 0) {
        Ttabele& t = table();
        // StoreObject gets no vertices as arguments: it works on the table's own vertex buffer and
        // count, so both are filled before the call.
        for (std::size_t i = 0; i < vertices.size(); ++i) t.Vertices[i] = vertices[i];
        t.VertexCount = static_cast<int>(vertices.size());
        double area = 0;
        return t.StoreObject(-1, layer, lineType, typ, false, area);
    }

    void addText(std::int32_t layer, const std::string& text, double x, double y, double w, double d, double kat,
                 const std::string& font) {
        kavro::db::Table n = table().N.openAnother();
        n.append();
        n.field("Warstwa").setInteger(layer);
        n.field("X").setFloat(x);
        n.field("Y").setFloat(y);
        n.field("W").setFloat(w);
        n.field("D").setFloat(d);
        n.field("Kat").setFloat(kat);
        n.field("Napis").setString(text);
        n.field("Font").setString(font);
        // A rough box, not measured from the font: a text at 1050, 2000 gets X 1049 to 1050 and Y
        // 2000 to 2005.
        n.field("Min_x").setFloat(x - 1);
        n.field("Max_x").setFloat(x);
        n.field("Min_y").setFloat(y);
        n.field("Max_y").setFloat(y + 5);
        n.field("Id_o").setInteger(0);
        n.post();
    }

    // The map described above; code 10 ("PKT") has symbol 10.
    void fillMap() {
        p1 = addPoint("1", 1000, 2000, 101.25, 10, 2);
        p2 = addPoint("2", 1000, 2010, 102.5, -1, 2);
        p3 = addPoint("3", 1010, 2010, kavro::store::NoValue, -1, 2);
        // This corner of the square lies on layer 1 although the square is on layer 2, so
        // exporting layer 2 alone leaves the point out but keeps the corner.
        p4 = addPoint("4", 1010, 2000, 104, -1, 1);
        addPoint("5", 1005, 2005, 99, 10, 4);
        closed = addObject('z', 2, {{p1, 1000, 2000, 0}, {p2, 1000, 2010, 0}, {p3, 1010, 2010, 0}, {p4, 1010, 2000, 0}});
        open = addObject('o', 1, {{-1, 1020, 2000, 0}, {-1, 1020, 2030, 0}});
        // The second vertex of a circle is no position: its first value is the radius, 2.5. An id
        // of -1 marks a vertex that is on no stored point.
        circle = addObject('e', 2, {{-1, 1030, 2030, 0}, {-1, 2.5, 0, 0}});
        // From 350 to 10 degrees through 0, centre (X 1040, Y 2040), radius 10.
        const double c = 10 * std::cos(10 * M_PI / 180), s = 10 * std::sin(10 * M_PI / 180);
        // The order is start, end, middle. Rounded, the ends lie at X 1038.26 and 1041.74, both at
        // Y 2049.85, and the middle at 1040, 2050.
        arc = addObject('a', 2, {{-1, 1040 - s, 2040 + c, 0}, {-1, 1040 + s, 2040 + c, 0}, {-1, 1040, 2050, 0}});
        addText(2, "Łąka źródło\ndruga", 1050, 2000, 2.5, 10, 0, "Arialn");
    }

    std::int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, closed = 0, open = 0, circle = 0, arc = 0;
    std::unique_ptr<ScopedTable> table_;
};

}  // namespace exportmap_test
