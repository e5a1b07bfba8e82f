// The GSI reader against Total Open Station's reading of the same files
// (tos_reference.py writes the .ref files beside the fixtures).
#include <gtest/gtest.h>

#include <algorithm>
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

std::string fileBytes(const std::string& name) {
    std::ifstream in(dataFile(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a text, whatever ends them, joined again with `end`.
std::string withLineEnds(const std::string& text, const std::string& end) {
    std::string out, line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += line + end;
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    return out + line;
}

std::string rowText(const ObservationRecord& r) {
    std::ostringstream s;
    s.precision(10);
    s << r.number << "|" << r.code << "|" << r.direction << "|" << r.vertical << "|" << r.distance << "|"
      << r.targetHeight << "|" << r.reference;
    return s.str();
}

class GsiFileTest : public TaskFolderTest {
protected:
    // The rows the reader writes of `bytes` fed in pieces of `piece`.
    std::vector<std::string> rows(const std::string& bytes, std::size_t piece) {
        clearFolder();
        RecordingWriter writer(dir_);
        GsiOptions o;
        o.angles.options.AnglesInGrads = true;
        o.angles.options.DecimalDegrees = false;
        o.askStation = [] { return std::optional<std::string>("1"); };
        GsiReader reader(writer, o);
        run(reader, bytes, piece);
        std::vector<std::string> out;
        for (const ObservationRecord& r : writer.rows) out.push_back(rowText(r));
        return out;
    }
};

// A GSI16 file read with LF, CR, CR LF and with DC1 DC3 stuck before line 5
// gives the rows Total Open Station reads of it, the CR LF of a pair fed in
// another piece than its CR too.
TEST_F(GsiFileTest, AnyLineEndsAndFlowControlBytesGiveTheSameRows) {
    const std::string file = fileBytes("leica_gsi16_gurob.gsi");
    std::vector<RefObservation> ref;
    std::vector<RefPoint> refPoints;
    readReference(dataFile("leica_gsi16_gurob.gsi.ref"), ref, refPoints);
    const std::vector<std::string> expected = rows(file, 0);
    ASSERT_EQ(expected.size(), ref.size());
    ASSERT_TRUE(problems_.empty());
    std::string flow = withLineEnds(file, "\r\n");
    std::size_t line5 = 0;
    for (int i = 0; i < 4; ++i) line5 = flow.find("\r\n", line5) + 2;
    flow.insert(line5, "\x11\x13");
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"CR", withLineEnds(file, "\r")},
        {"CR LF", withLineEnds(file, "\r\n")},
        {"DC1 DC3", flow},
        {"NUL", withLineEnds(file, std::string("\n\0", 2))},
    };
    for (const auto& [name, bytes] : variants) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            EXPECT_EQ(rows(bytes, piece), expected) << name << " " << piece;
            EXPECT_TRUE(problems_.empty()) << name << " " << piece << ": " << problems_.front();
            EXPECT_EQ(points_.size(), refPoints.size()) << name;
        }
    }
}

// Total Open Station's sample of an instrument that ends its lines with CR
// alone (GSI8, each line followed by two empty ones): 23 rows, as when its
// lines end with LF.
TEST_F(GsiFileTest, AFileWithCrLineEndsGivesEveryRow) {
    const std::string file = fileBytes("leica_gsi8_rilievo_cr.gsi");
    ASSERT_EQ(file.find('\n'), std::string::npos);
    const std::vector<std::string> read = rows(file, 0);
    ASSERT_EQ(read.size(), 23u);
    EXPECT_TRUE(problems_.empty()) << problems_.front();
    // 110003+00000102 21.102+13247100 22.102+10378200 31..00+00005165
    EXPECT_EQ(read[2], "102||132.471|103.782|5.165|0|0");
    EXPECT_EQ(rows(withLineEnds(file, "\n"), 0), read);
    EXPECT_EQ(rows(file, 1), read);
}

// A file cut in the middle of a word keeps what it has of the last line and
// says which line was cut; a line that is no GSI is named too.
TEST_F(GsiFileTest, ACutFileAndAnUnreadableLineAreReported) {
    const std::string file = withLineEnds(fileBytes("leica_gsi8_ertola.gsi"), "\r\n");
    const std::vector<std::string> whole = rows(file, 0);
    ASSERT_TRUE(problems_.empty());
    const std::size_t lastLine = std::count(file.begin(), file.end(), '\n');
    const std::size_t lastStart = file.rfind("\r\n", file.size() - 3) + 2;
    const std::string last = file.substr(lastStart);
    // Cut inside the data of a word, inside its word index, and just past its sign.
    for (const std::size_t keep : {std::size_t{60}, std::size_t{33}, std::size_t{55}}) {
        const std::string cut = file.substr(0, lastStart + keep);
        const std::string wi = last.substr(keep / 16 * 16, std::min<std::size_t>(keep % 16, 2));
        const std::vector<std::string> read = rows(cut, 7);
        ASSERT_EQ(problems_.size(), 1u) << keep;
        EXPECT_EQ(problems_[0], "wiersz " + std::to_string(lastLine) + ": słowo " + wi + " niepełne") << keep;
        EXPECT_EQ(read.size(), whole.size()) << keep;  // its Hz and V are still read
    }
    // A line of no GSI words between two observations.
    std::string bad = file;
    bad.insert(lastStart, "Koniec pomiaru\r\n");
    EXPECT_EQ(rows(bad, 0), whole);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0], "wiersz " + std::to_string(lastLine) + ": nieczytelny");
}

}  // namespace
}  // namespace kavro::transfer
