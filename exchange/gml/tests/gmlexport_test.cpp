// GML export: EPSG codes, file names, the document of a layer in both axis
// orders (checked by xmllint and GDAL in gml_reference.sh).
#include "exchange/gml/gmlexport.h"
#include "exchange/gml/wfsimport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/datasets/tests/datasets_fixture.h"

namespace gml_test {
namespace {

using datasets_test::DataSetFixture;
using namespace kavro::exchange::gml;

// Read in binary because the text is compared byte for byte. A file that cannot be opened gives an
// empty string.
std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(GmlNames, EpsgCodesAndFileNames) {
    struct Case {
        GmlSystem s;
        std::optional<int> epsg;
    };
    // Each system is {kind, 1965 zone, 2000 meridian index}. The cases take the ends of each range
    // and a value just outside: zone 0 and meridian index 4 have no code, nor do kinds 0 and 2.
    const std::vector<Case> cases = {
        {{1, 1, 0}, 3120}, {{1, 2, 0}, 2172}, {{1, 5, 0}, 2175}, {{1, 0, 0}, std::nullopt},
        {{3, 0, 0}, 2176}, {{3, 0, 2}, 2178}, {{3, 0, 3}, 2179}, {{3, 0, 4}, std::nullopt},
        {{4, 0, 0}, 2180}, {{0, 0, 0}, std::nullopt},  {{2, 0, 0}, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(EpsgCode(c.s), c.epsg) << c.s.Kind << " " << c.s.Zone1965 << " " << c.s.Meridian2000;
    EXPECT_EQ(GmlFileName("a/warstwa"), "a/warstwa.xml");
    EXPECT_EQ(GmlFileName("a/warstwa.XML"), "a/warstwa.XML");
    EXPECT_EQ(GmlFileName("warstwa.xml.txt"), "warstwa.xml.txt.xml");
}

// Layer 5 gets three objects: a square on the fixture's own points, an open line, and a triangle
// on three new points with seven-digit coordinates.
class GmlTest : public DataSetFixture {
protected:
    std::int32_t idOf(const std::string& number) {
        kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
        p.setIndex("numer");
        // An EXPECT, since a method that returns a value cannot use ASSERT.
        EXPECT_TRUE(p.findKey({kavro::db::Value(number)}));
        return static_cast<std::int32_t>(p["Id_p"].asInteger());
    }
    void SetUp() override {
        DataSetFixture::SetUp();
        // A fatal failure in the base SetUp returns from that method only, so it has to be asked
        // for here before the points are added.
        if (HasFatalFailure()) return;
        // Northing and easting differ clearly in size, so a pair written in the wrong order shows
        // in the text.
        addPoints(pointFile(), {{"101", 5706358.79, 7580269.41, -1, 0, 5},
                                {"102", 5706368.79, 7580269.41, -1, 0, 5},
                                {"103", 5706368.79, 7580279.41, -1, 0, 5}});
        storeObject('z', 5, {1, 2, 5, 4});
        storeObject('o', 5, {1, 3});
        // The row ids of the added points are looked up by number instead of being assumed.
        storeObject('z', 5, {idOf("101"), idOf("102"), idOf("103")});
    }
};

TEST_F(GmlTest, LayerDocumentInBothAxisOrdersMatchesTheCheckedFiles) {
    GmlOptions o;
    // Kind 3 with meridian index 2 gives the code 2176 + 2 = 2178 looked for below.
    o.System = {3, 0, 2};
    for (bool swap : {false, true}) {
        o.SwapAxes = swap;
        const std::string name = swap ? "layer5_yx.xml" : "layer5_xy.xml";
        const std::string file = root_ + "/" + name;
        const GmlResult r = ExportLayer(t(), 5, file, o);
        ASSERT_TRUE(r.Done) << r.Error;
        EXPECT_EQ(r.Features, 2);  // the open object is left out
        const std::string text = readBytes(file);
        EXPECT_NE(text.find(swap ? "7580269.41000,5706358.79000 " : "5706358.79000,7580269.41000 "), std::string::npos);
        EXPECT_NE(text.find(swap ? "srsName=\"EPSG:2178\"" : "srsName=\"urn:ogc:def:crs:EPSG::2178\""),
                  std::string::npos);
        // The triangle is GO.2 although the open object was stored before it: only features that
        // are written are numbered.
        EXPECT_NE(text.find("fid=\"GO.2\""), std::string::npos);
        // Closed: the first pair again at the end.
        EXPECT_NE(text.find(swap ? "0.00000,0.00000 10.00000,0.00000 10.00000,10.00000 0.00000,10.00000 0.00000,0.00000 "
                                 : "0.00000,0.00000 0.00000,10.00000 10.00000,10.00000 10.00000,0.00000 0.00000,0.00000 "),
                  std::string::npos)
            << text;
        // With the variable set, the text is also saved to that folder. This comes before the
        // comparison with the kept file, so the new text can be had even when the two differ.
        if (const char* keep = std::getenv("KAVRO_GML_REFERENCE_OUT")) {
            std::ofstream(std::string(keep) + "/" + name, std::ios::binary) << text;
        }
        EXPECT_EQ(text, readBytes(std::string(KAVRO_SOURCE_DIR) + "/exchange/gml/tests/data/" + name));
    }
}

// The export read back by the WFS reader gives the layer's rings, X the
// northing, in both axis orders.
TEST_F(GmlTest, ExportReadBackGivesTheSameRings) {
    GmlOptions o;
    o.System = {3, 0, 2};
    // The expected rings are closed: the triangle of three points has four vertices, the last
    // equal to the first. X is the northing in both rounds, so the reader has to undo the swap by
    // the srsName.
    const std::vector<std::vector<WfsVertex>> rings = {
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
        {{5706358.79, 7580269.41}, {5706368.79, 7580269.41}, {5706368.79, 7580279.41}, {5706358.79, 7580269.41}}};
    for (bool swap : {false, true}) {
        o.SwapAxes = swap;
        const WfsDocument doc = ParseWfs(GmlDocument(t(), 5, o));
        ASSERT_TRUE(doc.Error.empty()) << doc.Error;
        ASSERT_EQ(doc.Parcels.size(), rings.size()) << swap;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            ASSERT_EQ(doc.Parcels[i].Ring.size(), rings[i].size()) << swap << " " << i;
            for (std::size_t k = 0; k < rings[i].size(); ++k) {
                // The rings are written with five decimals, so rounding moves a value by at most
                // half of this tolerance.
                EXPECT_NEAR(doc.Parcels[i].Ring[k].X, rings[i][k].X, 1e-5) << swap << " " << i << " " << k;
                EXPECT_NEAR(doc.Parcels[i].Ring[k].Y, rings[i][k].Y, 1e-5) << swap << " " << i << " " << k;
            }
            // The numbers read back are the export's running count, 1 and 2, not numbers from the
            // map.
            EXPECT_EQ(doc.Parcels[i].Number, std::to_string(i + 1));
        }
    }
}

TEST_F(GmlTest, LayerWithoutAreasHasTheBoxOnlyAndNoSystemNoSrsName) {
    // The default system has kind 0, for which EpsgCode gives nothing, so neither the box nor a
    // polygon may carry a srsName.
    GmlOptions o;
    const std::string text = GmlDocument(t(), 1, o);
    EXPECT_NE(text.find("gml:boundedBy"), std::string::npos);
    EXPECT_EQ(text.find("gml:featureMember"), std::string::npos);
    EXPECT_EQ(text.find("srsName"), std::string::npos);
    // The folder "brak" was not made, so the write fails; the failure must come back as Done false
    // and not as an exception.
    EXPECT_FALSE(ExportLayer(t(), 5, root_ + "/brak/x.xml", o).Done);
}

}  // namespace
}  // namespace gml_test
