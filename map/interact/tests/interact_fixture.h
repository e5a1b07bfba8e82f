/*
 * Tests of marks, snapping and painting get their database rows and their image comparisons from
 * this fixture. SetUp copies the repository's font into the program directory after the base
 * fixture has prepared it. The helpers write to the shared tables through handles from
 * openAnother. A test adds its rows, draws, keeps the result of image() and later counts the
 * pixels that differ from it.
 */
#pragma once
// The map fixture of the renderer's tests (1:100, one pixel 1 cm, map X =
// -row / 100, Y = column / 100) with the program's vector font, texts and
// helpers to hide rows and layers.
#include <filesystem>
#include <string>
#include <vector>

#include "map/interact/elementpainter.h"
#include "map/render/tests/drawmap_fixture.h"

namespace interact_test {

using drawmap_test::Px;
using kavro::gdi::Colour;

class InteractFixture : public drawmap_test::DrawMapFixture {
protected:
    void SetUp() override {
        DrawMapFixture::SetUp();
        std::filesystem::create_directories(ProgramDir + "/font");
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/font/KAVRO.cgf",
                                   ProgramDir + "/font/KAVRO.cgf", std::filesystem::copy_options::overwrite_existing);
        options_.SelectiveNumbers = false;
    }

    // Returns the row id, read after post from the same handle. A colour of -1 leaves the field
    // "kolor" untouched, and so does a table without that field.
    std::int32_t addText(std::int32_t layer, Px at, const std::string& text, std::int32_t kat = 0,
                         double height = 3, std::int32_t colour = -1) {
        kavro::db::Table n = table().N.openAnother();
        n.append();
        n.field("Warstwa").setInteger(layer);
        n.field("X").setFloat(mapX(at));
        n.field("Y").setFloat(mapY(at));
        n.field("W").setFloat(height);
        n.field("D").setFloat(0);
        n.field("Kat").setInteger(kat);
        n.field("Napis").setString(text);
        n.field("Font").setString("@KAVROn");
        // A generous box around the anchor.
        const double r = 0.5;
        // Half a map unit is 50 pixels at this scale, so the box reaches 50 pixels from the anchor
        // on each side.
        n.field("Max_x").setFloat(mapX(at) + r);
        n.field("Min_x").setFloat(mapX(at) - r);
        n.field("Max_y").setFloat(mapY(at) + r);
        n.field("Min_y").setFloat(mapY(at) - r);
        n.field("Id_o").setInteger(0);
        if (colour != -1 && n.hasField("kolor")) n.field("kolor").setInteger(colour);
        n.post();
        return static_cast<std::int32_t>(n.rowId());
    }
    // Changes every row whose Nr matches. A number without a row changes nothing and reports no
    // failure.
    void setLayerVisible(std::int32_t nr, bool visible) {
        kavro::db::Table t = table().Opis.openAnother();
        for (t.first(); !t.eof(); t.next())
            if (t.field("Nr").asInteger() == nr) {
                t.edit();
                t.field("Widoczna").setBool(visible);
                t.post();
            }
    }
    void setLayerFlag(std::int32_t nr, const char* field, bool value) {
        kavro::db::Table t = table().Opis.openAnother();
        for (t.first(); !t.eof(); t.next())
            if (t.field("Nr").asInteger() == nr) {
                t.edit();
                t.field(field).setBool(value);
                t.post();
            }
    }
    // Puts a row outside the display range (or back).
    void setHidden(kavro::db::Table& shared, std::int64_t rowId, bool hidden) {
        kavro::db::Table t = shared.openAnother();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(t.findRowId(rowId));
        t.edit();
        if (hidden) t.field("wyb").setBool(true);
        else t.field("wyb").clear();
        t.post();
    }
    // Row by row from the top, so pixel (x, y) is at y * width + x.
    std::vector<Colour> image() const {
        std::vector<Colour> out;
        for (int y = 0; y < canvas_->height(); ++y)
            for (int x = 0; x < canvas_->width(); ++x) out.push_back(canvas_->pixel(x, y));
        return out;
    }
    int differing(const std::vector<Colour>& a, const std::vector<Colour>& b) const {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        // Surplus pixels count as different: sizes 10 and 8 with one unequal pixel among the first
        // 8 give 3.
        return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
    kavro::interact::PaintContext context() {
        Trysuj& r = renderer();
        // The context points into the fixture, so it must not outlive the test. Its last value is
        // true for a background colour of 0.
        return {&r, &table(), {0, 0, canvas_->width(), canvas_->height()}, r.BackgroundColour == 0};
    }
};

}  // namespace interact_test
