// Garmin tracks: the angles of a track point, the tracks of a file, and the
// objects and points an import stores (gpsbabel's file against cs2cs).
#include "exchange/garmin/garmin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/pointtable.h"

namespace garmin_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::garmin;

// The path starts at the source directory, so the working directory of the test run does not
// matter.
std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/garmin/tests/data/" + name;
}

TEST(GarminText, AnglesFieldsAndTracks) {
    // 13.5512 minutes are 0.2258533 of a degree, which added to 52 gives the expected value.
    EXPECT_NEAR(GarminReadAngle('N', "Trackpoint\tN52 13.5512 E21 00.4836\t\t102 m"), 52.2258533, 5e-8);
    EXPECT_NEAR(GarminReadAngle('E', "N52 13.5512 E21 00.4836\t\t102 m"), 21.00806, 5e-8);
    EXPECT_NEAR(GarminReadAngle('N', "Trackpoint\tN52 14 7.5 E21 0 0\t"), 52.2354167, 5e-8);
    // Two ways to fail: here the letter is found but no number follows it, in the next check the
    // letter itself is absent.
    EXPECT_GE(GarminReadAngle('N', "Trackpoint\tNxx Eyy\t"), 1e20);
    EXPECT_GE(GarminReadAngle('E', "Trackpoint\t52 13"), 1e20);
    std::string s = "ab  c d";
    EXPECT_EQ(CutField(s, ' '), "ab");
    EXPECT_EQ(s, "c d");
    // With no 'x' in the text, the whole of it is the field and nothing remains.
    EXPECT_EQ(CutField(s, 'x'), "c d");
    EXPECT_EQ(s, "");

    const std::string text =
        "Trackpoint\tN52 0 E21 0\t\r\n"      // before the first track: the first track's
        "Track\tA\t\r\n"
        "Trackpoint\tN52 1 E21 1\t\r\n"
        "Track\tB\t\r\n"
        "Track\tC\t\r\n"                      // two in a row: nothing between them
        "Trackpoint\tN52 2 E21 2\t\r\n"
        "Header\tPosition\r\n";
    // "Track B" opens a track that is still empty when "Track C" comes, so C fills that one. The
    // "Header" line matches neither prefix and is passed over.
    const std::vector<GarminTrack> tracks = ReadGarminTracks(text);
    ASSERT_EQ(tracks.size(), 3u);  // the points before "A", A's and C's
    for (const GarminTrack& tr : tracks) EXPECT_EQ(tr.Points.size(), 1u);
    EXPECT_NEAR(tracks[2].Points[0].first, 52 + 2.0 / 60, 1e-12);
    EXPECT_NEAR(tracks[2].Points[0].second, 21 + 2.0 / 60, 1e-12);
}

// Reads the point and object tables back through read-only handles of their own, so the tests can
// compare what was stored with the counters the import returns.
class GarminTest : public DataSetFixture {
protected:
    struct P {
        std::string numer;
        double x, y;
        std::int64_t pomoc;
    };
    // Gives the points whose Id_p is above the one passed. A caller that passes the highest id
    // from before an import gets just the points that import added.
    std::vector<P> pointsAfter(std::int64_t id) {
        std::vector<P> out;
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); p.hasCurrent();) {
            if (p["Id_p"].asInteger() > id) 
                out.push_back({p["Numer"].asString(), p["X"].asFloat(), p["Y"].asFloat(), p["pomoc"].asInteger()});
            p.next();
            if (p.eof()) break;
        }
        return out;
    }
    // The object types found on one layer, one entry per object, so the length of the list is
    // checked along with the types.
    std::vector<std::string> objectKinds(int layer) {
        std::vector<std::string> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o["Warstwa"].asInteger() == layer) out.push_back(o["Typ"].asString());
            o.next();
            if (o.eof()) break;
        }
        return out;
    }
    // Each call uses the same path, so a text has to be imported before the next one is written.
    std::string file(const std::string& text) {
        const std::string path = root_ + "/track.txt";
        store_test::writeFile(path, text);
        return path;
    }
};

TEST_F(GarminTest, GpsbabelTrackLandsWhereCs2csPutsIt) {
    GarminImportRequest req;
    req.FileName = dataFile("t.txt");
    req.Target = {3, 2};  // 2000, 21°
    req.Closed = false;
    req.Numbered = true;
    req.StartNumber = 100;
    req.Layer = 5;
    const GarminImportResult r = ImportGarminFile(t(), req);
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.NewPoints, 5);
    EXPECT_EQ(r.Unconverted, 0);
    EXPECT_EQ(objectKinds(5), (std::vector<std::string>{"o", "o"}));
    const std::vector<P> pts = pointsAfter(8);
    std::ifstream ref(dataFile("t_2178.txt"));
    std::size_t i = 0;
    for (double lat, lon, x, y; ref >> lat >> lon >> x >> y; ++i) {
        ASSERT_LT(i, pts.size());
        // The first new point gets StartNumber + 1 = 101, and the rest follow without gaps in the
        // order of the reference lines.
        EXPECT_EQ(pts[i].numer, std::to_string(101 + i));
        EXPECT_EQ(pts[i].pomoc, 0) << i;  // ordinary points, not rows typed into the grid
        EXPECT_NEAR(pts[i].x, x, 0.001) << i;
        EXPECT_NEAR(pts[i].y, y, 0.001) << i;
    }
    // If the reference file failed to open or were too short, the loop would end early without a
    // failure; this count catches that.
    EXPECT_EQ(i, 5u);
    expectConsistent();
}

TEST_F(GarminTest, PointAtAnExistingPointIsReusedAndFailedPointsAreSkipped) {
    // A first import places the points; a second of the same track with a
    // broken line between reuses them and counts the broken one.
    GarminImportRequest req;
    // Closed, Layer and Numbered keep their defaults, so the three points below are the fewest
    // that make an object: a closed one on layer 1 with unnumbered points.
    req.Target = {3, 2};
    req.FileName = file("Track\tA\nTrackpoint\tN52 13.5512 E21 00.4836\t\nTrackpoint\tN52 13.6 E21 00.5\t\n"
                        "Trackpoint\tN52 13.7 E21 00.4\t\n");
    ASSERT_TRUE(ImportGarminFile(t(), req).Done);
    EXPECT_EQ(objectKinds(1), (std::vector<std::string>{"z"}));
    const std::size_t made = pointsAfter(8).size();
    EXPECT_EQ(made, 3u);
    // rfind with position 0 can only match at the start, so a result of 0 means the number begins
    // with "@".
    EXPECT_EQ(pointsAfter(8)[0].numer.rfind("@", 0), 0u);  // helper points
    EXPECT_EQ(pointsAfter(8)[0].pomoc, kavro::store::HelperPointMark);
    // The unreadable line yields a pair of 1e20 values and is skipped. The other three lines
    // repeat the first file, so each of them should find its point already in the table.
    req.FileName = file("Track\tA\nTrackpoint\tN52 13.5512 E21 00.4836\t\nTrackpoint\tNxx Eyy\t\n"
                        "Trackpoint\tN52 13.6 E21 00.5\t\nTrackpoint\tN52 13.7 E21 00.4\t\n");
    const GarminImportResult r = ImportGarminFile(t(), req);
    ASSERT_TRUE(r.Done);
    EXPECT_EQ(r.Unconverted, 1);
    EXPECT_EQ(r.ReusedPoints, 3);
    EXPECT_EQ(r.NewPoints, 0);
    EXPECT_EQ(pointsAfter(8).size(), made);
    EXPECT_NE(ImportNotes(r).find("nie udało się przeliczyć: 1"), std::string::npos);
    expectConsistent();
}

// Imports the same two points into two zones and compares where they land. The track is open,
// since two points are too few for a closed object.
TEST_F(GarminTest, PickedZoneOf1965IsUsed) {
    GarminImportRequest req;
    req.FileName = file("Track\tA\nTrackpoint\tN52 13.5512 E21 00.4836\t\nTrackpoint\tN52 13.6 E21 00.5\t\n");
    req.Closed = false;
    std::vector<std::pair<double, double>> firstPoints;
    for (int zone : {1, 5}) {
        // The highest id is taken again before each import, so pointsAfter returns the points of
        // that zone alone.
        std::int64_t last = 0;
        for (const Value& v : column(pointFile(), "Id_p")) last = std::max(last, v.asInteger());
        // Zone 1 reaches the conversion as index 0 and zone 5 as index 4.
        req.Target = {1, zone};
        req.Layer = zone;
        ASSERT_TRUE(ImportGarminFile(t(), req).Done);
        const auto pts = pointsAfter(last);
        // Were the zone ignored, the second import would land on the points of the first, reuse
        // them and add none, so this check would fail too.
        ASSERT_EQ(pts.size(), 2u);
        firstPoints.push_back({pts[0].x, pts[0].y});
    }
    // Zone 1 of the 1965 system (EPSG:3120; cs2cs: 5645116.292, 4631980.600), zone 5 elsewhere.
    EXPECT_NEAR(firstPoints[0].first, 5645116.29, 0.5);
    EXPECT_NEAR(firstPoints[0].second, 4631980.60, 0.5);
    EXPECT_GT(std::fabs(firstPoints[0].first - firstPoints[1].first) + std::fabs(firstPoints[0].second - firstPoints[1].second),
              1000);
}

// No file is written at this path, so the import returns before it parses or stores anything, with
// the full path in its message.
TEST_F(GarminTest, MissingFileIsRefused) {
    GarminImportRequest req;
    req.FileName = root_ + "/brak.txt";
    const GarminImportResult r = ImportGarminFile(t(), req);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Error, "Nie można otworzyć pliku " + root_ + "/brak.txt");
}

}  // namespace
}  // namespace garmin_test
