// The label records of Geodimeter and Geodat, the TerMap and Pentax logs:
// tasks a station in any chunking of the bytes, the Geodimeter table, and
// the receptions of Geodimeter and Geodat over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/stationcalc.h"
#include "devices/serial/portlink.h"
#include "devices/serial/serialport.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/tachymetry/geodat.h"
#include "devices/tachymetry/geodimeter.h"
#include "devices/tachymetry/pentax.h"
#include "devices/tachymetry/receptionplans.h"
#include "devices/tachymetry/termap.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {
namespace geodim {

using testing::TaskFolderTest;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name;
}
std::string readData(const std::string& name) {
    std::ifstream in(dataFile(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LabelTest : public TaskFolderTest {
protected:
    template <class Reader, class... Args>
    std::string convert(const std::string& bytes, std::size_t piece, Args&&... args) {
        TaskWriter writer(dir_, ask_);
        Reader reader(writer, std::forward<Args>(args)...);
        return run(reader, bytes, piece);
    }
    // The same tasks and result fed whole, byte by byte and in 7-byte pieces.
    template <class Reader, class... Args>
    std::map<std::string, std::string> inAnyPieces(const std::string& bytes, const std::string& result,
                                                   Args... args) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convert<Reader>(bytes, piece, args...), result) << piece;
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        return first;
    }
    AngleUnit grads_ = [] {
        AngleUnit a;
        a.options.AnglesInGrads = true;
        return a;
    }();
    ClashQuestion ask_;
};

// The job: a reference with distance 0, a point whose direction never
// comes, slope and horizontal rows in one task, the station set up again
// with height differences, date and time in the first task's header.
TEST_F(LabelTest, GeodimeterJobInAnyPieces) {
    const auto tasks = inAnyPieces<GeodimeterReader>(readData("geodimeter_job.raw"),
                                                     "Konwersja zakończona\r\nWczytano stanowisk: 2", grads_);
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_EQ(s.Data.Date, "2005-03-07");
    EXPECT_EQ(s.Data.Time, "9:05");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    // The first distance is a slope one: the horizontal row is brought to it.
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Number, "1");
    EXPECT_EQ(s.Rows[1].Code, "OSN");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_EQ(s.Rows[1].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 100.0);
    // Point 2 had no direction: gone, and its target height with it.
    EXPECT_EQ(s.Rows[2].Number, "3");
    EXPECT_EQ(s.Rows[2].Code, "KRAW");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 123.4567);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 99.1234);
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 45.678);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.5);
    EXPECT_EQ(s.Rows[3].Number, "4");
    EXPECT_EQ(s.Rows[3].TargetHeight, tachy::NoValue);
    EXPECT_NEAR(s.Rows[3].Distance, 30.0 / std::sin(101.0 * M_PI / 200), 1e-4);
    const tachy::Station t = station("12-1.tch");
    EXPECT_EQ(t.Data.Number, "12");
    EXPECT_EQ(t.Data.Date, tachy::kEmptyDate);
    EXPECT_EQ(t.Data.Time, "10:15");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    // Its first row is horizontal with a height difference: the slope row after it follows.
    EXPECT_EQ(t.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(t.Verticals, tachy::VerticalMode::HeightDifference);
    ASSERT_EQ(t.Rows.LastDataRow(), 2);
    EXPECT_DOUBLE_EQ(t.Rows[1].Distance, 20.0);
    EXPECT_DOUBLE_EQ(t.Rows[1].Vertical, 1.25);
    EXPECT_NEAR(t.Rows[2].Distance, 10.0, 1e-9);
    EXPECT_NEAR(t.Rows[2].Vertical, 0.0, 1e-9);
}

// Date and time of the header: one checked rule, nothing when it fails.
TEST(LabelDateTime, CheckedForms) {
    const std::pair<const char*, const char*> dates[] = {
        {"2005.0307", "2005-03-07"}, {"2005.03.07", "2005-03-07"}, {"2004.0229", "2004-02-29"},
        {"2005.0229", ""},           {"2005.1307", ""},            {"2005.03.0", ""},
        {"07.03.2005", ""},          {"2005.030", ""},             {"", ""}};
    for (const auto& [in, out] : dates) EXPECT_EQ(LabelDate(in), out) << in;
    const std::pair<const char*, const char*> times[] = {
        {"9.0530", "9:05"}, {"14.2510", "14:25"}, {"9.05", "9:05"}, {"0.0000", "0:00"},
        {"24.0000", ""},    {"9.6000", ""},       {"9.0575", ""},   {"9:05", ""},   {"9.053", ""}, {"", ""}};
    for (const auto& [in, out] : times) EXPECT_EQ(LabelTime(in), out) << in;
}

// Values that are no numbers are absent and reported; the ">" line ends
// the job without a value; labels without a number are skipped.
TEST_F(LabelTest, UnreadableValuesAreAbsentAndReported) {
    convert<GeodimeterReader>("2=7\n3=abc\n5=71\n7=1x\n8=100\n9=12.5\n5=72\n7=10\n6=\nfoo=1\n=5\n>5=9\n", 0, grads_);
    const tachy::Station s = station("7.tch");
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    // 71 had no direction that could be read.
    ASSERT_EQ(s.Rows.LastDataRow(), 1);
    EXPECT_EQ(s.Rows[1].Number, "72");
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 2: etykieta 3", "wiersz 4: etykieta 7"}));
}

// A station whose task is on the disk asks before it is replaced.
TEST_F(LabelTest, AnExistingTaskAsksTheClashQuestion) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("nowe");
    };
    const std::string job = "2=12\n5=1\n7=10\n";
    convert<GeodimeterReader>(job, 0, grads_);
    convert<GeodimeterReader>(job, 0, grads_);
    EXPECT_EQ(asked, std::vector<std::string>{"12"});
    EXPECT_EQ(files().size(), 2u);
    EXPECT_EQ(station("nowe.tch").Rows[1].Number, "1");
}

// Degrees in the options: the grads of the job are turned.
TEST_F(LabelTest, AnglesGoToTheOptionsUnit) {
    AngleUnit degrees;
    degrees.options.AnglesInGrads = false;
    degrees.options.DecimalDegrees = true;
    convert<GeodimeterReader>("2=5\n5=6\n7=100\n8=50\n9=10\n", 0, degrees);
    const tachy::Station s = station("5.tch");
    EXPECT_NEAR(s.Rows[1].Direction, 90.0, 1e-9);
    EXPECT_NEAR(s.Rows[1].Vertical, 45.0, 1e-9);
}

// The points Total Open Station lists of the label fixtures are among the
// rows, with their numbers and codes.
TEST_F(LabelTest, TotalOpenStationPointsAreAmongTheRows) {
    for (const char* name : {"geodimeter_job.raw", "geodimeter_coords.raw"}) {
        clearFolder();
        std::ifstream ref(dataFile(std::string(name) + ".ref"));
        ASSERT_TRUE(ref) << name;
        convert<GeodimeterReader>(readData(name), 0, grads_);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& [file, bytes] : files()) {
            const tachy::Station s = station(file);
            for (int k = 1; k <= s.Rows.LastDataRow(); ++k) rows.emplace_back(s.Rows[k].Number, s.Rows[k].Code);
        }
        std::string line;
        int listed = 0;
        while (std::getline(ref, line)) {
            std::istringstream w(line);
            std::string kind, number, code;
            w >> kind >> number >> code;
            ASSERT_EQ(kind, "pt");
            ++listed;
            EXPECT_NE(std::find(rows.begin(), rows.end(), std::make_pair(number, code)), rows.end())
                << name << ": " << number << " " << code;
        }
        EXPECT_GT(listed, 0) << name;
    }
}

// The job with the instrument's coordinates: its task, oriented on the
// label 62 reference, computes back to them within 2 mm.
TEST_F(LabelTest, CoordinatesFixtureComputesBack) {
    convert<GeodimeterReader>(readData("geodimeter_coords.raw"), 0, grads_);
    tachy::Station st = station("100.tch");
    EXPECT_EQ(st.Data.Date, "2006-04-12");
    EXPECT_EQ(st.Data.Time, "14:25");
    ASSERT_TRUE(st.Rows[1].Reference);
    tachy::CalcOptions o;
    o.Geometry.Projection = 0;
    o.Geometry.ProjectionReductions = false;
    o.Geometry.HeightAboveSeaLevel = 0;
    o.Geometry.AnglesInGrads = true;
    tachy::StationResults res;
    res.Station = PointRecord{"100", 5000.0, 3000.0, 100.0, ""};
    res.InstrumentHeight = st.Data.InstrumentHeight;
    res.AxisHeight = 100.0 + st.Data.InstrumentHeight;
    const tachy::Orientation orientation =
        tachy::Orient(res.Station, {PointRecord{"101", 5100.0, 3100.0, 103.2, ""}}, {st.Rows[1].Direction});
    res.Orientation = orientation.Value;
    const int n = st.Rows.LastDataRow();
    ASSERT_TRUE(tachy::ComputePickets(o, st, res, n, false, 0));
    std::ifstream ref(dataFile("geodimeter_coords.raw.ref"));
    std::string kind, number, code;
    double x = 0, y = 0, h = 0;
    int checked = 0;
    while (ref >> kind >> number >> code >> x >> y >> h) {
        for (int k = 1; k <= n; ++k) {
            if (st.Rows[k].Number != number) continue;
            EXPECT_NEAR(st.Rows[k].X, x, 0.002) << number;
            EXPECT_NEAR(st.Rows[k].Y, y, 0.002) << number;
            EXPECT_NEAR(st.Rows[k].H, h, 0.002) << number;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

// The table of a received job: the header, a row a station and point with
// its values in their columns, the job and date lines.
TEST(GeodimeterTable, RowsAndLines) {
    const std::string table = GeodimeterTable("50=A7\r\n51=2005.0307\r\n2=12\r\n3=1.55\r\n5=3\r\n4=KRAW\r\n"
                                              "7=123.45678\r\n8=x\r\n9=45.6789\r\n37=5012.345\r\n39=\r\n52=9.0530\r\n");
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string l; std::getline(in, l);) {
        ASSERT_FALSE(l.empty());
        ASSERT_EQ(l.back(), '\r');
        l.pop_back();
        lines.push_back(l);
    }
    // Each caption line and station ends the row before it, empty or not.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 20), "   Nr pkt.   Kod    ");
    EXPECT_EQ(lines[1], std::string(110, ' '));
    EXPECT_EQ(lines[2], "Zadanie: " + std::string(8, ' ') + "A7");
    EXPECT_EQ(lines[3], std::string(110, ' '));
    EXPECT_EQ(lines[4], "Data: " + std::string(5, ' ') + "2005.0307");
    EXPECT_EQ(lines[5], std::string(110, ' '));
    std::string station(110, ' ');
    station.replace(0, 2, "12");
    station.replace(48, 7, "  1.550");
    EXPECT_EQ(lines[6], station);
    std::string point(110, ' ');
    point.replace(0, 1, "3");
    point.replace(12, 4, "KRAW");
    point.replace(19, 7, " 45.679");
    point.replace(28, 8, "123.4568");
    point.replace(57, 12, "     5012.35");
    point.replace(95, 6, "9.0530");
    EXPECT_EQ(lines[7], point);
}

// Geodat 126: the offset brings the target onto the sight; the station set
// up three times gives three tasks; labels 10 and 11 keep their kinds.
TEST_F(LabelTest, Geodat126OffsetsSetupsAndKinds) {
    const std::string memo =
        "2=12\r\n3=1.5\r\n5=1\r\n7=50\r\n8=100\r\n9=10\r\n73=0.5\r\n"
        "2=12\r\n5=2\r\n7=10\r\n10=1.25\r\n11=20\r\n73=0.5\r\n"
        "2=12\r\n62=3\r\n21=5\r\n8=99\r\n9=30\r\n>\r\n";
    const auto tasks =
        inAnyPieces<Geodat126Reader>(memo, "Konwersja zakończona\r\nWczytano stanowisk: 3", grads_);
    ASSERT_EQ(tasks.size(), 3u);
    const tachy::Station a = station("12.tch");
    EXPECT_EQ(a.Data.Number, "12");
    EXPECT_EQ(a.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(a.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_NEAR(a.Rows[1].Distance, 10.0125, 5e-5);
    EXPECT_NEAR(a.Rows[1].Direction, 53.1805, 5e-5);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, 100.0);
    EXPECT_DOUBLE_EQ(a.Rows[1].TargetHeight, 99.0);
    // A height difference tells no zenith angle: the offset is not applied, and said so.
    const tachy::Station b = station("12-1.tch");
    EXPECT_EQ(b.Data.Number, "12");
    EXPECT_EQ(b.Data.InstrumentHeight, tachy::NoValue);
    EXPECT_EQ(b.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(b.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(b.Rows[1].Distance, 20.0);
    EXPECT_DOUBLE_EQ(b.Rows[1].Direction, 10.0);
    EXPECT_DOUBLE_EQ(b.Rows[1].Vertical, 1.25);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 9: mimośród pominięty (brak kąta zenitalnego)"});
    const tachy::Station c = station("12-2.tch");
    EXPECT_TRUE(c.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(c.Rows[1].Direction, 5.0);
}

// Geodat 124: one label a line gives each point its own values (written at
// the next point, station or the end); words of one line; "9=" is a slope
// distance in every task; three setups; a "50=" line is not read.
TEST_F(LabelTest, Geodat124PointsKeepTheirValues) {
    const std::string memo =
        "2=12 3=1.55\r\n5=1\r\n7=10\r\n8=99\r\n9=25.5\r\n5=2 4=KOD 6=1.4 7=20 8=101 9=30\r\n"
        "2=12\r\n3=x\r\n50=5=9 7=1\r\n5=3\r\n7=30\r\n2=12\r\n5=4\r\n8=100\r\n";
    const auto tasks =
        inAnyPieces<Geodat124Reader>(memo, "Konwersja zakończona\r\nWczytano stanowisk: 3", grads_);
    ASSERT_EQ(tasks.size(), 3u);
    const tachy::Station a = station("12.tch");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(a.Distances, tachy::DistanceMode::Spatial);
    ASSERT_EQ(a.Rows.LastDataRow(), 2);
    EXPECT_EQ(a.Rows[1].Number, "1");
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 10.0);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, 99.0);
    EXPECT_DOUBLE_EQ(a.Rows[1].Distance, 25.5);
    EXPECT_EQ(a.Rows[2].Number, "2");
    EXPECT_EQ(a.Rows[2].Code, "KOD");
    EXPECT_DOUBLE_EQ(a.Rows[2].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(a.Rows[2].Distance, 30.0);
    const tachy::Station b = station("12-1.tch");
    EXPECT_EQ(b.Data.InstrumentHeight, tachy::NoValue);
    EXPECT_EQ(b.Distances, tachy::DistanceMode::Spatial);
    ASSERT_EQ(b.Rows.LastDataRow(), 1);
    EXPECT_EQ(b.Rows[1].Number, "3");
    EXPECT_DOUBLE_EQ(b.Rows[1].Direction, 30.0);
    // A point with its number only is kept (the last station, closed at the end).
    const tachy::Station c = station("12-2.tch");
    EXPECT_EQ(c.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(c.Rows[1].Number, "4");
    EXPECT_DOUBLE_EQ(c.Rows[1].Vertical, 100.0);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 8: etykieta 3"});
}

// TerMap: runs of blanks are one separator; "NAW" is a reference.
TEST_F(LabelTest, TerMapWordsAndReferences) {
    const std::string log = "STA 10 1.55\r\nNAW   11    1.5  0.0000   100.0 50.00 OSN\r\n"
                            "PIK 12 1.5 123.4 99.5 20.1 DOM\r\nPIK 13\r\nSTA 14 1,5\r\nPIK 15 1.2 10 100 0\r\n";
    inAnyPieces<TerMapReader>(log, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    const tachy::Station s = station("10.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_EQ(s.Rows[1].Code, "OSN");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 50.0);
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 123.4);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.5);
    EXPECT_EQ(s.Rows[3].Number, "13");
    EXPECT_EQ(s.Rows[3].Direction, tachy::NoValue);
    const tachy::Station t = station("14.tch");
    EXPECT_EQ(t.Data.InstrumentHeight, tachy::NoValue);
    EXPECT_EQ(t.Rows[1].Distance, tachy::NoValue);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 5: wysokość instrumentu"});
}

std::string pentax(const std::string& kind, const std::string& value) { return "0001" + kind + " " + value + "*\r\n"; }

// Pentax PCS 300: a point before any station asks once; horizontal
// distances; a station without a number asks too.
TEST_F(LabelTest, PentaxPointBeforeAStationAsksOnce) {
    int asked = 0;
    StationQuestion question = [&asked] {
        ++asked;
        return std::optional<std::string>(asked == 1 ? "S1" : "S2");
    };
    const std::string log = pentax("PPT", "1") + pentax("RTH", "10.5") + pentax("RTV", "99") + pentax("RTD", "25.25") +
                            pentax("PPH", "1.4") + pentax("PPT", "2") + pentax("RTH", "20") + pentax("STA", "") +
                            pentax("INH", "1.6") + pentax("PPT", "3") + pentax("RTH", "30") + pentax("RTD", "0");
    TaskWriter writer(dir_);
    PentaxReader reader(writer, PentaxForm::Pcs300, question);
    EXPECT_EQ(run(reader, log, 7), "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(asked, 2);
    const tachy::Station s = station("S1.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 10.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 99.0);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.25);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.4);
    const tachy::Station t = station("S2.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(t.Rows[1].Number, "3");
    EXPECT_EQ(t.Rows[1].Distance, tachy::NoValue);
}

// Pentax R-300: its own kinds, in any pieces; without an answer points
// before a station are dropped and the question comes again.
TEST_F(LabelTest, PentaxR300KindsInAnyPieces) {
    const std::string log = pentax("PPD", "0") + pentax("RTH", "1") + pentax("STS", "7") + pentax("INH", "1.5") +
                            pentax("PPD", "71") + pentax("RTH", "12.3456") + pentax("RTV", "99.1") +
                            pentax("RTD", "45.678") + pentax("PPT", "ignored") + "x\r\n";
    inAnyPieces<PentaxReader>(log, "Konwersja zakończona\r\nWczytano stanowisk: 1", PentaxForm::R300,
                              StationQuestion{});
    const tachy::Station s = station("7.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.5);
    ASSERT_EQ(s.Rows.LastDataRow(), 1);
    EXPECT_EQ(s.Rows[1].Number, "71");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 45.678);
}

// The engines: the Geodimeter ends at ">" at a line start only; the Geodat
// memories are asked with "A" and get "B" at their end.
TEST(LabelReceptions, EndsAndAnswers) {
    auto geodimeter = MakeReception(TachyReception::Geodimeter);
    EXPECT_EQ(geodimeter->Start(0), "");
    geodimeter->Feed("2=1>\r\n5=2\r", 0);
    EXPECT_FALSE(geodimeter->Done());
    geodimeter->Feed("\n", 0);
    geodimeter->Feed(">rest", 0);
    EXPECT_TRUE(geodimeter->Done());
    EXPECT_EQ(geodimeter->Raw(), "2=1>\r\n5=2\r\n>");
    for (const bool g124 : {false, true}) {
        auto r = MakeReception(g124 ? TachyReception::Geodat124 : TachyReception::Geodat126);
        EXPECT_EQ(r->Start(0), "A");
        EXPECT_EQ(r->Feed("2=12\r\n5=1B", 0), g124 ? "B" : "");
        EXPECT_EQ(r->Done(), g124);
        if (!g124) {
            EXPECT_EQ(r->Feed("\r\n>", 0), "B");
        }
        EXPECT_TRUE(r->Done());
        EXPECT_EQ(r->Feed(">", 0), "");
        EXPECT_TRUE(dynamic_cast<GeodatReception&>(*r).Closed());
    }
    EXPECT_EQ(PlanOf(TachyReception::Geodat126).port.baud, 4800);
    EXPECT_EQ(PlanOf(TachyReception::Geodat124).port.baud, 1200);
    EXPECT_EQ(PlanOf(TachyReception::Geodimeter).port.baud, 9600);
}

class LabelOverPty : public TaskFolderTest {
protected:
    void SetUp() override {
        TaskFolderTest::SetUp();
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    std::map<std::string, std::string> tasksOf(const std::string& bytes) {
        clearFolder();
        TaskWriter writer(dir_);
        GeodimeterReader reader(writer, AngleUnit{});
        reader.Feed(bytes);
        reader.Finish();
        return files();
    }
    bool open(devices::SerialPort& port, TachyReception kind, const std::string& device) {
        devices::PortSettings s = PlanOf(kind).port;
        // A pseudo-terminal keeps no 7E1 of its own.
        s.dataBits = 8;
        s.parity = devices::PortParity::None;
        s.device = device;
        port.Configure(s);
        return port.Open();
    }
};

// A Geodimeter sends its job and ">" in a read of its own, after the line
// end: the reception ends there and gives the tasks of the same job.
TEST_F(LabelOverPty, GeodimeterEndsAtAMarkAfterTheLineEndOfThePreviousRead) {
    const std::string job = "2=12\r\n3=1.5\r\n5=1\r\n7=10>20\r\n8=100\r\n9=12.5\r\n";
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    devices::SerialPort port;
    ASSERT_TRUE(open(port, TachyReception::Geodimeter, peer.Device())) << port.ErrorText();
    const auto reception = MakeReception(TachyReception::Geodimeter);
    devices::PortLink link(port, *reception);
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(peer.Send(job));
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return reception->Raw().size() == job.size(); }));
    EXPECT_FALSE(link.Done());
    ASSERT_TRUE(peer.Send(">\r\n5=after"));
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return link.Done(); }));
    EXPECT_EQ(reception->Raw(), job + ">");
    EXPECT_EQ(peer.Received(), "");
    const auto received = tasksOf(reception->Raw());
    EXPECT_EQ(received.count("12.tch"), 1u);
    EXPECT_EQ(received, tasksOf(job));
}

// A Geodat memory gets "A" before it sends and "B" when ">" has come.
TEST_F(LabelOverPty, GeodatIsAskedAndClosed) {
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.Play({{"A", "2=12\r\n5=1\r\n7=10\r\n"}, {"", ">"}});
    devices::SerialPort port;
    ASSERT_TRUE(open(port, TachyReception::Geodat126, peer.Device())) << port.ErrorText();
    const auto reception = MakeReception(TachyReception::Geodat126);
    devices::PortLink link(port, *reception);
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return link.Done(); }));
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return peer.Received() == "AB"; })) << peer.Received();
    EXPECT_EQ(reception->Raw(), "2=12\r\n5=1\r\n7=10\r\n>");
}

}  // namespace geodim
}  // namespace
}  // namespace kavro::transfer
