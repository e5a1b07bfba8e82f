// A form sheet's lines and texts into a map in one transaction.
#include "core/edits/sheetinsert.h"

#include <gtest/gtest.h>

#include "edits_fixture.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

class SheetInsert : public EditsFixture {
protected:
    // The base set-up runs first because the scale and the layer are set on the table it provides.
    // Layer 2 is the one the successful insert draws on.
    void SetUp() override {
        EditsFixture::SetUp();
        t().MapScale = 500;
        addLayer(2, "ramka");
    }
};

TEST_F(SheetInsert, LinesBecomeObjectsAndTextsFreeTexts) {
    const std::int64_t objects = count(mapFile("o")), texts = count(mapFile("n"));
    const SheetInsertResult r = InsertSheetItems(
        t(), 2, {{5000, 3000, 5100, 3000}, {5100, 3000, 5100, 3200}}, {{"Arkusz", 5050, 3100, 5, 843, "b"}}, "Arial");
    ASSERT_EQ(r.Objects.size(), 2u);
    ASSERT_EQ(r.Texts.size(), 1u);
    EXPECT_EQ(count(mapFile("o")), objects + 2);
    EXPECT_EQ(count(mapFile("n")), texts + 1);
    EXPECT_EQ(fieldOf(mapFile("o"), r.Objects[0], "Typ").asString(), "o");
    EXPECT_EQ(fieldOf(mapFile("o"), r.Objects[1], "Warstwa").asInteger(), 2);
    // The second line runs from (5100, 3000) to (5100, 3200), so its extent shows that ids come
    // back in input order and that each line is given as X, Y of its start, then X, Y of its end.
    const MapExtent e = extentOf(r.Objects[1]);
    EXPECT_DOUBLE_EQ(e.MinX, 5100);
    EXPECT_DOUBLE_EQ(e.MaxY, 3200);
    EXPECT_EQ(fieldOf(mapFile("n"), r.Texts[0], "Kat").asInteger(), 843);
    EXPECT_EQ(fieldOf(mapFile("n"), r.Texts[0], "Napis").asString(), "Arkusz");
    EXPECT_EQ(fieldOf(mapFile("n"), r.Texts[0], "Warstwa").asInteger(), 2);
}

TEST_F(SheetInsert, AMissingLayerWritesNothing) {
    const std::int64_t objects = count(mapFile("o")), texts = count(mapFile("n"));
    // Layer 7 is not added by the set-up. One line and one text are passed so that a partial write
    // of either kind would change one of the two counts.
    EXPECT_THROW(InsertSheetItems(t(), 7, {{0, 0, 1, 1}}, {{"a", 0, 0, 2, 0, "n"}}, "Arial"), kavro::db::DbError);
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("n")), texts);
}

}  // namespace
}  // namespace edits_test
