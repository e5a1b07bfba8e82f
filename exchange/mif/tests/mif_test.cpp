// MIF files: the written blocks, a map's objects out and back, GDAL's sample
// file, and the counts and files the reader refuses.
#include "exchange/mif/mif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/datasets/tests/datasets_fixture.h"

namespace mif_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using namespace kavro::exchange::mif;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/mif/tests/data/" + name;
}

// Binary mode keeps the CR LF pairs as they are in the file, which the searches for whole lines
// depend on.
std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(MifBlocks, RegionPlineAndHeader) {
    // An entry is id, X, Y and a last field. The third corner, X 10.5 and Y 10, has to come out as
    // "10.000000 10.500000", which shows the swap, and the first corner has to appear again at the
    // end.
    const std::vector<VertexEntry> square = {{1, 0, 0, 0}, {2, 0, 10, 0}, {3, 10.5, 10, 0}, {4, 10, 0, 0}};
    EXPECT_EQ(MifRegion(square),
              "Region 1\r\n  5\r\n0.000000 0.000000\r\n10.000000 0.000000\r\n10.000000 10.500000\r\n"
              "0.000000 10.000000\r\n0.000000 0.000000\r\n    Pen (1,2,0)\r\n    Brush (2,16777215,16777215)\r\n");
    const std::vector<VertexEntry> line = {{1, 5706358.79, 7580269.41, 0}, {2, -1, 2, 0}};
    EXPECT_EQ(MifPline(line), "Pline 2\r\n7580269.410000 5706358.790000\r\n2.000000 -1.000000\r\n    Pen (1,2,0)\r\n");
    // Four different values, so that any two of them swapped in Bounds would show.
    MapExtent e;
    e.MinX = 1;
    e.MaxX = 2;
    e.MinY = 3;
    e.MaxY = 4;
    EXPECT_EQ(MifHeader(e),
              "Version 300\r\nCharset \"WindowsLatin2\"\r\nDelimiter \",\"\r\nCoordSys NonEarth Units \"m\" Bounds "
              "(3.000000, 1.000000) (4.000000, 2.000000)\r\nColumns 2\r\n  x Float\r\n  y Float\r\nData\r\n\r\n");
}

TEST(MifReading, WordsAndCountsThatAreRefused) {
    std::vector<std::string> words;
    // The length 9 is given because the literal holds a NUL, where a plain C string would end. The
    // next line has 256 characters, one too many, so its z is lost. The last has no line break and
    // must still give its word. The text is a named variable because MifTokens keeps only a view
    // of it.
    const std::string text = std::string("a  b\r\n\0c\n", 9) + std::string(254, 'x') + "yz\nlast";
    MifTokens t(text);
    for (std::string_view w; t.Next(w);) words.emplace_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c", std::string(254, 'x') + "y", "last"}));

    struct Case {
        std::string text;
        std::size_t regions;
        int skipped;
    };
    // Each case gives the text, the regions read and the regions skipped. Where a broken region is
    // followed by a good one, the expected 1, 1 shows that the reader finds its way back. The
    // sixth case also puts the count and all points on one line, since line breaks only separate
    // words.
    const std::vector<Case> cases = {
        {"Region 1\n5\n0 0\n0 1\n1 1\n1 0\n0 0\n", 1, 0},
        {"Region 1\n99999999\n0 0\n0 1\n", 0, 1},        // more points than an object holds
        {"Region 1\n3\n0 0\n0 1\n0 0\n", 0, 1},          // two vertices make no area
        {"Region 1\nx\nRegion 1\n4\n0 0\n0 1\n1 1\n0 0\n", 1, 1},
        {"Region 1\n5\n0 0\n0 1\n", 0, 1},               // cut short
        {"Region 1\n5\n0 0\n0 zz\nRegion 1\n4 0 0 0 1 1 1 0 0", 1, 1},
        {"Region 2\n4\n0 0\n0 1\n1 1\n0 0\n4\n5 5\n5 6\n6 6\n5 5\n", 0, 1},  // two polygons
        {"Columns 1\n  Region Char(10)\nData\n", 0, 0},  // a column named so
        {"Pline 2\n0 0\n1 1\n", 0, 0},
    };
    for (const Case& c : cases) {
        const MifRegions r = ReadMifRegions(c.text);
        EXPECT_EQ(r.Regions.size(), c.regions) << c.text;
        EXPECT_EQ(r.Skipped, c.skipped) << c.text;
    }
    // A count of 4 gives three vertices. The closing 0 0 differs from the first point and the
    // region is still taken. The first pair has to come back turned round, as (X, Y).
    const MifRegions r = ReadMifRegions("Region 1\n4\n7580269.41 5706358.79\n1 2\n3 4\n0 0\n");
    ASSERT_EQ(r.Regions.size(), 1u);
    EXPECT_EQ(r.Regions[0][0], (std::pair<double, double>{5706358.79, 7580269.41}));
}

TEST(MifReading, EachSkippedRegionIsNamedWithItsLine) {
    const MifRegions r = ReadMifRegions("Region 1\nx\nRegion 3\n4 0 0 0 1 1 1 0 0\n\nRegion 1\n 3\n0 0\n"
                                        "Region 1\n5\n0 0\n0 1\n");
    EXPECT_EQ(r.Skipped, 4);
    EXPECT_EQ(r.SkippedWhat, (std::vector<std::string>{"wiersz 1: Region 1, liczba punktów \"x\"",
                                                       "wiersz 3: Region 3 (obszar z kilku wielokątów lub z otworem)",
                                                       "wiersz 6: Region 1, punktów 3",
                                                       "wiersz 9: Region 1, niepełne współrzędne"}));
}

class MifTest : public DataSetFixture {
protected:
    // Opens the object table anew from the map's files instead of using the tables t() holds. The
    // objects come in the order of the walk, on which the GDAL sample test relies.
    std::vector<std::pair<std::string, std::int64_t>> objectsOf(int layer) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o["Warstwa"].asInteger() == layer) out.push_back({o["Typ"].asString(), o["Id"].asInteger()});
            o.next();
            if (o.eof()) break;
        }
        return out;
    }
    // X, Y of the vertices of the object whose first l row is `id`.
    std::vector<std::pair<double, double>> vertices(std::int64_t id, char typ) {
        std::vector<std::pair<double, double>> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        EXPECT_TRUE(t().LoadObject(-1, static_cast<std::int32_t>(id), typ));
        // Copies the coordinates out, because the next LoadObject overwrites the buffer. Only the
        // first VertexCount entries belong to the object.
        for (int i = 0; i < t().VertexCount; ++i) out.push_back({t().Vertices[i].X, t().Vertices[i].Y});
        return out;
    }
};

TEST_F(MifTest, ExportedObjectsReadBackAsTheSameAreas) {
    storeObject('z', 5, {1, 2, 5, 4});
    storeObject('o', 5, {1, 3});
    // An object on another layer. The request names only layer 5, so the count of one region below
    // shows that this one was left out.
    storeObject('z', 1, {4, 5, 6});
    const std::string file = root_ + "/out.mif";
    MifExportRequest req;
    req.Layers = {"Warstwa 5"};
    const MifExportResult r = ExportMif(t(), file, req);
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.Regions, 1);
    EXPECT_EQ(r.Plines, 1);
    const std::string text = readBytes(file);
    EXPECT_NE(text.find("Region 1\r\n  5\r\n"), std::string::npos);
    EXPECT_NE(text.find("Pline 2\r\n"), std::string::npos);

    // The area was exported as 'z' and comes back as 'u', because the letter and the layer are
    // taken from the arguments, not from the file. The Pline in the file is passed over, so one
    // object is stored.
    const MifImportResult in = ImportMifFile(t(), file, 4, LetterOfLayerKind("u"));
    ASSERT_TRUE(in.Read) << in.Error;
    EXPECT_EQ(in.Objects, 1);
    EXPECT_EQ(in.HelperPoints, 0);  // the vertices lie on points 1, 2, 5, 4
    const auto objs = objectsOf(4);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0].first, "u");
    expectConsistent();
}

// GDAL writes a polygon with a hole as "Region 2" (hole_reference.sh): it is
// not stored, and the result names it; the plain square after it is stored.
TEST_F(MifTest, AGdalPolygonWithAHoleIsNamedAsSkipped) {
    const MifImportResult in = ImportMifFile(t(), dataFile("hole.mif"), 1, 'z');
    ASSERT_TRUE(in.Read) << in.Error;
    EXPECT_EQ(in.Objects, 1);
    EXPECT_EQ(in.Skipped, 1);
    EXPECT_EQ(in.SkippedWhat,
              std::vector<std::string>{"wiersz 9: Region 2 (obszar z kilku wielokątów lub z otworem)"});
    const auto objs = objectsOf(1);
    ASSERT_EQ(objs.size(), 1u);
    std::vector<std::pair<double, double>> read = vertices(objs[0].second, 'z');
    // Sorted by X and then Y, as the expected list is, so neither the starting corner nor the
    // direction of the ring matters.
    std::sort(read.begin(), read.end());
    const std::vector<std::pair<double, double>> square{
        {5700000, 7500200}, {5700000, 7500210}, {5700010, 7500200}, {5700010, 7500210}};
    EXPECT_EQ(read, square);
    expectConsistent();
}

TEST_F(MifTest, GdalSampleGivesTheTwoRegionsOgrinfoLists) {
    const MifImportResult in = ImportMifFile(t(), dataFile("nomid.mif"), 1, 'z');
    ASSERT_TRUE(in.Read) << in.Error;
    EXPECT_EQ(in.Objects, 2);
    EXPECT_EQ(in.HelperPoints, 8);  // two shared corners of ten
    std::ifstream ref(dataFile("nomid_ogrinfo.txt"));
    std::vector<std::vector<std::pair<double, double>>> want;
    // Each line of the reference is one ring, its points separated by commas and written "x y".
    // The file must have no empty line, as the pop_back below needs at least one point.
    for (std::string line; std::getline(ref, line);) {
        std::vector<std::pair<double, double>> ring;
        std::stringstream s(line);
        for (std::string pair; std::getline(s, pair, ',');) {
            std::stringstream p(pair);
            double x = 0, y = 0;
            p >> x >> y;
            // Turned round like the pairs ReadMifRegions gives, so that both sides are (X, Y).
            ring.push_back({y, x});
        }
        ring.pop_back();  // the closing vertex
        want.push_back(ring);
    }
    const auto objs = objectsOf(1);
    ASSERT_EQ(objs.size(), want.size());
    // Here the order matters: object i is compared with ring i and vertex k with vertex k, so the
    // import has to keep the order of the file. The size checks come first because they protect
    // the indexing.
    for (std::size_t i = 0; i < objs.size(); ++i) {
        const auto got = vertices(objs[i].second, 'z');
        ASSERT_EQ(got.size(), want[i].size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, want[i][k].first, 1e-9);
            EXPECT_NEAR(got[k].second, want[i][k].second, 1e-9);
        }
    }
    expectConsistent();
}

TEST_F(MifTest, FilesThatCannotBeReadOrWrittenSaySo) {
    // The import names only the file, so the whole message can be compared.
    const MifImportResult in = ImportMifFile(t(), root_ + "/brak.mif", 1, 'z');
    EXPECT_FALSE(in.Read);
    EXPECT_EQ(in.Error, "Błąd pliku " + root_ + "/brak.mif");
    MifExportRequest req;
    req.Layers = {"Warstwa 5"};
    // The folder brak does not exist, so the write fails. The layer needs no objects for this,
    // because the header alone is already something to write.
    const MifExportResult out = ExportMif(t(), root_ + "/brak/out.mif", req);
    EXPECT_FALSE(out.Done);
    // rfind from position 0 tests that the message begins with this text. The reason after the
    // colon comes from the file system layer, so the next check asks only that there is one.
    EXPECT_EQ(out.Error.rfind("Błąd pliku " + root_ + "/brak/out.mif: ", 0), 0u) << out.Error;
    EXPECT_GT(out.Error.size(), ("Błąd pliku " + root_ + "/brak/out.mif: ").size());
}

}  // namespace
}  // namespace mif_test
