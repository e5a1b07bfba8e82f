// Overlay of two layers: the pieces against shapely's common parts, the
// attributes they take from the second layer, what takes no part, and the
// layers without data sets.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/edits/layeroverlay.h"
#include "core/edits/objectedits.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;
using kavro::db::FieldType;

double overlayPieceArea(const Contour& c) {
    double s = 0;
    if (c.Points.empty()) return 0;
    const PlanePoint o = c.Points.front();
    for (std::size_t i = 0; i < c.Points.size(); ++i) {
        const PlanePoint& a = c.Points[i];
        // The modulo pairs the last vertex with the first, so the contour need not repeat its
        // start; if it does, the extra edge adds zero.
        const PlanePoint& b = c.Points[(i + 1) % c.Points.size()];
        s += (a.X - o.X) * (b.Y - o.Y) - (b.X - o.X) * (a.Y - o.Y);
    }
    return std::fabs(s / 2);
}

class LayerOverlay : public EditsFixture {
protected:
    // The outlines of data/overlay/layers.txt: layer I on 2, layer II on 3;
    // the names in file order.
    std::vector<std::string> namesI, namesII;
    // Object ids by outline name, used to key the second layer's data rows. Both layers share this
    // map, so a name has to be unique across the whole file.
    std::map<std::string, std::int32_t> ids;
    void storeLayers() {
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/overlay/layers.txt");
        ASSERT_TRUE(in);
        std::string line;
        while (std::getline(in, line)) {
            // A data line is the layer, the name and then x y pairs up to the end of the line;
            // blank lines and lines starting with # are passed over.
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string layer, name;
            s >> layer >> name;
            std::vector<VertexEntry> v;
            double x, y;
            while (s >> x >> y) v.push_back(free(x, y));
            ids[name] = store('z', v, layer == "I" ? 2 : 3);
            (layer == "I" ? namesI : namesII).push_back(name);
        }
    }
    // An object without an outline gives an empty contour, whose area is 0, so the comparisons
    // fail instead of reading past an empty vector.
    Contour outlineOf(std::int32_t id) {
        const std::vector<Contour> c = ObjectOutline(t(), id);
        return c.empty() ? Contour{} : c.front();
    }
};

TEST_F(LayerOverlay, PiecesMatchShapelyAndTakeTheSecondLayersAttributes) {
    addLayer(2, "budynki");
    addLayer(3, "strefy", "", true);
    addLayer(4, "wynik", "", true);
    // The result layer's set is asked for with "uwagi" alone. The checks read nazwa, klasa and
    // pow_s from it, so the overlay itself has to add the second layer's fields.
    addDataSet(3, {{"nazwa", FieldType::Text, 20}, {"pow_s", FieldType::Float}, {"klasa", FieldType::Int32}});
    addDataSet(4, {{"uwagi", FieldType::Text, 10}});
    storeLayers();
    {
        // The block closes the data set before the overlay works on the same file.
        Table ds = Table::open(dataSetFile(3));
        for (const std::string& n : namesII) {
            ds.append();
            ds["id_o"].setInteger(ids[n]);
            ds["nazwa"].setString(n);
            // A real value in the source, so that a null in the result shows the field was left
            // out and not merely empty.
            ds["pow_s"].setFloat(123.0);
            // The name's length can be worked out again from the reference line, which gives the
            // integer field an expected value per outline.
            ds["klasa"].setInteger(static_cast<std::int64_t>(n.size()));
            ds.post();
        }
    }
    // An open object over everything takes no part.
    store('o', {free(5511900, 4470900), free(5512100, 4471100), free(5511900, 4471100)}, 2);

    const LayerOverlayResult r = OverlayLayers(t(), 2, 3, 4);
    EXPECT_EQ(r.Note, "");
    EXPECT_TRUE(r.AttributesCopied);
    // The open object is on layer 2 as well, yet it does not count as a skipped outline.
    EXPECT_EQ(r.OutlinesSkipped, 0);
    // Strictly less than the full product: at least one pair has to be ruled out before clipping.
    EXPECT_LT(r.PairsClipped, static_cast<int>(namesI.size() * namesII.size())) << "the far object meets nothing";

    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/overlay/reference.txt");
    ASSERT_TRUE(ref);
    std::string line;
    std::size_t next = 0;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string a, b;
        std::size_t polygons = 0;
        double area = 0;
        s >> a >> b >> polygons >> area;
        // Keeps r.Ids[next] in range: with next at 3 and 2 polygons expected, at least 5 ids must
        // be there.
        ASSERT_LE(next + polygons, r.Ids.size()) << a << " x " << b;
        double sum = 0;
        // The index next runs on across reference lines, so pieces must come back in the order of
        // the reference's pairs. Within a pair the areas are summed, and the order of its pieces
        // does not matter.
        for (std::size_t k = 0; k < polygons; ++k, ++next) {
            const std::int32_t id = r.Ids[next];
            sum += overlayPieceArea(outlineOf(id));
            EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ").asString(), "z");
            EXPECT_EQ(fieldOf(mapFile("o"), id, "Warstwa").asInteger(), 4);
            EXPECT_EQ(fieldOf(dataSetFile(4), id, "nazwa").asString(), b) << a << " x " << b;
            EXPECT_EQ(fieldOf(dataSetFile(4), id, "klasa").asInteger(), static_cast<std::int64_t>(b.size()));
            EXPECT_TRUE(fieldOf(dataSetFile(4), id, "pow_s").isNull()) << "area fields are not copied";
        }
        EXPECT_NEAR(sum, area, 1e-6) << a << " x " << b;
    }
    EXPECT_EQ(next, r.Ids.size()) << "no pieces beyond shapely's";

    // The map read again holds the pieces.
    const std::vector<std::int32_t> stored = r.Ids;
    table_.reset();
    table_ = list().AcquireTable("T1");
    ASSERT_TRUE(table_);
    for (std::int32_t id : stored) EXPECT_EQ(outlineOf(id).Points.size() >= 3, true) << id;
}

// Each case lacks one of the two data sets. The pieces must be stored all the same, with the
// reason given in the note.
TEST_F(LayerOverlay, LayersWithoutDataSetsStoreThePiecesWithoutAttributesAndSaySo) {
    struct Case {
        const char* what;
        bool setII, setResult;
        const char* note;
    } cases[] = {
        {"no set on layer II", false, true, "Warstwa II nie ma zbioru danych"},
        {"no set on the result layer", true, false, "Warstwa wynikowa nie ma zbioru danych"},
    };
    addLayer(2, "I");
    storeLayers();
    // New layer numbers per case, 10 and 11, then 12 and 13, keep the second case clear of the
    // first one's square and pieces.
    std::int32_t layer = 10;
    for (const Case& c : cases) {
        const std::int32_t second = layer++, result = layer++;
        addLayer(second, "II", "", c.setII);
        addLayer(result, "wynik", "", c.setResult);
        if (c.setII) addDataSet(second, {{"nazwa", FieldType::Text, 20}});
        if (c.setResult) addDataSet(result, {});
        store('z', {free(5512000, 4471000), free(5512000, 4471100), free(5512100, 4471100), free(5512100, 4471000)},
              second);
        const LayerOverlayResult r = OverlayLayers(t(), 2, second, result);
        EXPECT_FALSE(r.AttributesCopied) << c.what;
        // rfind with position 0 tests for a prefix, so the note may go on after the expected
        // words.
        EXPECT_EQ(r.Note.rfind(c.note, 0), 0u) << c.what << ": " << r.Note;
        EXPECT_FALSE(r.Ids.empty()) << c.what;
        for (std::int32_t id : r.Ids) EXPECT_TRUE(hasObject(id)) << c.what;
        // A result set gets one row per piece even when there are no attributes to put in it.
        if (c.setResult) {
            EXPECT_EQ(count(dataSetFile(result)), static_cast<std::int64_t>(r.Ids.size())) << c.what;
        }
    }
}

TEST_F(LayerOverlay, OutlinesThatAreNoPolygonsTakeNoPartAndEmptyLayersGiveNothing) {
    addLayer(2, "I");
    addLayer(3, "II");
    // The edges (0,0)-(10,10) and (0,10)-(10,0) cross at (5,5).
    store('z', {free(0, 0), free(10, 10), free(0, 10), free(10, 0)}, 2);  // crosses itself
    // This square covers the crossed outline completely, so pieces would appear if that outline
    // took part.
    store('z', {free(0, 0), free(0, 20), free(20, 20), free(20, 0)}, 3);
    const LayerOverlayResult r = OverlayLayers(t(), 2, 3, 4);
    EXPECT_EQ(r.OutlinesSkipped, 1);
    EXPECT_TRUE(r.Ids.empty());
    EXPECT_EQ(r.Note, "");
    // Layer 7 has no objects, so there is no pair to clip and nothing to store.
    const LayerOverlayResult none = OverlayLayers(t(), 7, 3, 4);
    EXPECT_TRUE(none.Ids.empty());
    EXPECT_EQ(none.PairsClipped, 0);
}

}  // namespace
}  // namespace edits_test
