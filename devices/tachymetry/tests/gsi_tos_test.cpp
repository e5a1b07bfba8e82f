// The GSI reader against Total Open Station's reading of the same files
// (tos_reference.py writes the .ref files beside the fixtures).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name;
}

struct RefObservation {
    std::string name;
    double hz, v, distance, th, ih;  // ih NoValue when the file has none
};
struct RefPoint {
    std::string name;
    double x, y, h;
};

void readReference(const std::string& path, std::vector<RefObservation>& obs, std::vector<RefPoint>& pts) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    auto num = [](const std::string& t) { return t == "-" ? NoValue : std::stod(t); };
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string kind, name, a, b, c, d, e;
        w >> kind >> name >> a >> b >> c;
        if (kind == "obs") {
            w >> d >> e;
            obs.push_back({name, num(a), num(b), num(c), num(d), num(e)});
        } else if (kind == "pt") {
            pts.push_back({name, num(a), num(b), num(c)});
        }
    }
}

// Keeps every record written, beside writing it.
class RecordingWriter : public TaskWriter {
public:
    using TaskWriter::TaskWriter;
    void Write(const ObservationRecord& r) override {
        rows.push_back(r);
        TaskWriter::Write(r);
    }
    bool Close(const ObservationRecord& s) override {
        stations.push_back(s);
        return TaskWriter::Close(s);
    }
    std::vector<ObservationRecord> rows, stations;
};

class GsiAgainstTotalOpenStation : public TaskFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GsiAgainstTotalOpenStation, TheSameReadingsAndPoints) {
    std::vector<RefObservation> ref;
    std::vector<RefPoint> refPoints;
    readReference(dataFile(std::string(GetParam()) + ".ref"), ref, refPoints);
    ASSERT_FALSE(ref.empty());
    std::ifstream in(dataFile(GetParam()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // In grads and in decimal degrees: each in the options' unit.
    for (const bool degrees : {false, true}) {
        clearFolder();
        RecordingWriter writer(dir_);
        GsiOptions o;
        o.angles.options.AnglesInGrads = !degrees;
        o.angles.options.DecimalDegrees = degrees;
        o.askStation = [] { return std::optional<std::string>("1"); };
        GsiReader reader(writer, o);
        reader.Feed(bytes.str());
        reader.Finish();
        const double unit = degrees ? 0.9 : 1.0;
        ASSERT_EQ(writer.rows.size(), ref.size()) << degrees;
        for (std::size_t i = 0; i < ref.size(); ++i) {
            const ObservationRecord& r = writer.rows[i];
            EXPECT_EQ(r.number, ref[i].name.substr(0, 10)) << i;
            EXPECT_NEAR(r.direction, ref[i].hz * unit, 1e-5) << i;
            EXPECT_NEAR(r.vertical, ref[i].v * unit, 1e-5) << i;
            EXPECT_NEAR(r.distance, ref[i].distance, 1e-3) << i;
            EXPECT_NEAR(r.targetHeight, ref[i].th, 1e-3) << i;
        }
        // The instrument height of word 88 reaches the station record.
        ASSERT_EQ(writer.stations.size(), 1u);
        if (Has(ref.back().ih)) {
            EXPECT_NEAR(writer.stations[0].targetHeight, ref.back().ih, 1e-3);
        }
        EXPECT_EQ(writer.stations[0].distance, 0);  // slope distances
        const auto& points = reader.Points();
        ASSERT_EQ(points.size(), refPoints.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].number, refPoints[i].name) << i;
            EXPECT_NEAR(points[i].X, refPoints[i].x, 1e-3) << i;
            EXPECT_NEAR(points[i].Y, refPoints[i].y, 1e-3) << i;
            EXPECT_NEAR(points[i].H, refPoints[i].h, 1e-3) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GsiAgainstTotalOpenStation,
                         ::testing::Values("leica_gsi8_ertola.gsi", "leica_gsi16_gurob.gsi"));

}  // namespace
}  // namespace kavro::transfer
