// The Kern Alphacord memory, the AEM and Recota coded records, the SET 4C II
// records and the Reta file: tasks a station, in any chunking of the bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "devices/tachymetry/aem.h"
#include "devices/tachymetry/kern.h"
#include "devices/tachymetry/reta.h"
#include "devices/tachymetry/set4c.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {
// Apart from the other readers' tests, which share a unity build with these.
namespace kern {

using testing::TaskFolderTest;

// `text` at columns `from`.. of `l` (from 1), the line padded with blanks.
void put(std::string& l, std::size_t from, const std::string& text) {
    if (l.size() < from - 1 + text.size()) l.resize(from - 1 + text.size(), ' ');
    l.replace(from - 1, text.size(), text);
}
std::string kernStation(const std::string& number, const std::string& ih) {
    std::string l = "1 " + number;
    put(l, 14, ih);
    return l + "\r\n";
}
// An observation line: kind, number, code, Hz, V, D (fields without their
// points, as the recorder writes them) and th.
std::string kernObs(char kind, const std::string& number, const std::string& code, const std::string& hz,
                    const std::string& v = "", const std::string& d = "", const std::string& th = "") {
    std::string l(1, kind);
    put(l, 3, number);
    put(l, 14, code);
    put(l, 21, hz);
    if (kind != '2') {
        put(l, 30, v);
        put(l, 39, d);
        put(l, 48, th);
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\r\n";
}

class KernReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        KernReader reader(writer, angles_);
        return run(reader, bytes, piece);
    }
    std::map<std::string, std::string> convertInAnyPieces(const std::string& bytes, const std::string& result) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convert(bytes, piece), result) << piece;
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        return first;
    }
    AngleUnit angles_ = [] {
        AngleUnit a;
        a.options.AnglesInGrads = true;
        return a;
    }();
    ClashQuestion ask_;
};

// Two stations: a direction-only reference, a full reference, pickets; a
// picket before any station is dropped; the recorder's closing "E".
const std::string kKern = kernObs('4', "1", "", "1000000", "1000000", "0010000", "1.5") +
                          kernStation("12", "1.550") + kernObs('2', "100", "OSN", "0000000") +
                          kernObs('3', "101", "", "1234567", "0995000", "0012345", "1.40") +
                          kernObs('4', "201", "KRAW", "2500000", "1010000", "0100000", "1.3") +
                          kernStation("13", "1.6") + kernObs('4', "301", "", "3000000", "0990000", "0020500", "0") +
                          "E\r\n";

TEST_F(KernReaderTest, StationsReferencesAndPicketsInAnyPieces) {
    const auto first = convertInAnyPieces(kKern, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    // "2": a reference with its direction only, even a direction of 0.
    EXPECT_EQ(s.Rows[1].Number, "100");
    EXPECT_EQ(s.Rows[1].Code, "OSN");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 0.0);
    EXPECT_EQ(s.Rows[1].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[1].Vertical, tachy::NoValue);
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_TRUE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 123.4567);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 12.345);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.4);
    EXPECT_FALSE(s.Rows[3].Reference);
    EXPECT_EQ(s.Rows[3].Code, "KRAW");
    EXPECT_DOUBLE_EQ(s.Rows[3].Distance, 100.0);
    const tachy::Station t = station("13.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    EXPECT_DOUBLE_EQ(t.Rows[1].Distance, 20.5);
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 0.0);
}

// With the options in degrees the grads of the recorder are turned.
TEST_F(KernReaderTest, AnglesGoToTheOptionsUnit) {
    angles_.options.AnglesInGrads = false;
    angles_.options.DecimalDegrees = true;
    convert(kernStation("5", "1.5") + kernObs('4', "6", "", "1000000", "0500000", "0010000", "1.5"));
    const tachy::Station s = station("5.tch");
    EXPECT_NEAR(s.Rows[1].Direction, 90.0, 1e-9);
    EXPECT_NEAR(s.Rows[1].Vertical, 45.0, 1e-9);
}

// Blank fields are absent, never 0; a field that is no number is absent and
// its line reported; a "3" or "4" line with nothing measured is skipped.
TEST_F(KernReaderTest, MissingAndUnreadableValuesAreAbsent) {
    const std::string bytes = kernStation("7", "") +                                        // 1: no ih
                              kernObs('3', "71", "", "1000000", "1000000", "0010000", "") +  // 2: no th
                              kernObs('4', "72", "", "", "1000000", "0010000", "1.5") +      // 3: no Hz
                              kernObs('4', "73", "", "1000000", "", "0010000", "1.5") +      // 4: no V
                              kernObs('4', "74", "", "1000000", "1000000", "", "1.5") +      // 5: no D
                              kernObs('4', "75", "", "", "", "", "1.5") +                    // 6: skipped
                              kernObs('4', "76", "", "10X0000", "1000000", "00A0000", "1,5");  // 7
    convertInAnyPieces(bytes, "Konwersja zakończona\r\nWczytano stanowisk: 1");
    const tachy::Station s = station("7.tch");
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    ASSERT_EQ(s.Rows.LastDataRow(), 5);
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10.0);
    EXPECT_EQ(s.Rows[2].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 100.0);
    EXPECT_EQ(s.Rows[3].Vertical, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[3].Direction, 100.0);
    EXPECT_EQ(s.Rows[4].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].Number, "76");
    EXPECT_EQ(s.Rows[5].Direction, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].TargetHeight, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[5].Vertical, 100.0);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 7: kolumny 21-27", "wiersz 7: kolumny 39-45",
                                                   "wiersz 7: kolumny 48-"}));
}

// Stations whose numbers agree in their first 8 characters go to one task
// file: the second asks before it replaces the first. The task takes the
// first 8 characters of a longer number.
TEST_F(KernReaderTest, StationsAlikeInEightCharactersAskTheRenameQuestion) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("drugie");
    };
    convert(kernStation("123456789AB", "1.5") + kernObs('4', "1", "", "1000000", "1000000", "0010000", "1") +
            kernStation("12345678B", "1.6") + kernObs('4', "2", "", "1000000", "1000000", "0010000", "1"));
    EXPECT_EQ(asked, std::vector<std::string>{"12345678"});
    ASSERT_EQ(files().size(), 2u);
    EXPECT_EQ(station("12345678.tch").Rows[1].Number, "1");
    EXPECT_DOUBLE_EQ(station("12345678.tch").Data.InstrumentHeight, 1.5);
    EXPECT_EQ(station("drugie.tch").Rows[1].Number, "2");
    EXPECT_DOUBLE_EQ(station("drugie.tch").Data.InstrumentHeight, 1.6);
}

// The readers of coded records, fed like the Kern reader.
template <class Reader>
class CodedReaderTest : public KernReaderTest {
protected:
    std::string convertWith(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        Reader reader(writer, angles_);
        return run(reader, bytes, piece);
    }
    std::map<std::string, std::string> inAnyPieces(const std::string& bytes, const std::string& result) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convertWith(bytes, piece), result) << piece;
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        return first;
    }
};
using AemReaderTest = CodedReaderTest<AemReader>;
using RecotaReaderTest = CodedReaderTest<RecotaReader>;
using Set4cReaderTest = CodedReaderTest<Set4cReader>;
using RetaReaderTest = CodedReaderTest<RetaReader>;

std::string lines(std::initializer_list<const char*> ls) {
    std::string out;
    for (const char* l : ls) out += std::string(l) + "\r\n";
    return out;
}

// Two AEM stations; the second has no "014". The first's second point has
// a horizontal distance: reduced to the slope distance its first point
// set. The kinds go on to the next station ("071" stays a zenith angle,
// a distance without its code stays horizontal).
const std::string kAem = lines({"020 1", "035 10", "051 10*",  // before any station: dropped
                                "010 1", "014 1.55", "020 101", "030 OSNOWA", "035 0", "045 99.5", "051 25.0",
                                "024 1.4*", "020 102", "035 50", "071 98", "061 30 *", "010 2", "020 201",
                                "035 10", "071 101", "061 40*"});

TEST_F(AemReaderTest, StationsPointsAndOneMeaningATaskInAnyPieces) {
    const auto first = inAnyPieces(kAem, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("1.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_EQ(s.Rows[1].Code, "OSNOW");
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 0.0);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.0);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 50.0);
    EXPECT_NEAR(s.Rows[2].Distance, 30 / std::sin(98 * M_PI / 200), 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 98.0, 1e-9);
    EXPECT_EQ(s.Rows[2].TargetHeight, tachy::NoValue);
    const tachy::Station t = station("2.tch");
    EXPECT_EQ(t.Data.InstrumentHeight, tachy::NoValue);  // no "014": none, not 0
    EXPECT_EQ(t.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(t.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_DOUBLE_EQ(t.Rows[1].Distance, 40.0);
    EXPECT_DOUBLE_EQ(t.Rows[1].Vertical, 101.0);
}

// A value that is no number is absent and its line reported; the block
// ends at its "*" line even so.
TEST_F(AemReaderTest, UnreadableValuesAreAbsentAndReported) {
    convertWith(lines({"010 5", "014 1,5", "020 7", "035 1O.5", "045 100", "051 12.5", "024*", "020 8", "035 3*"}));
    const tachy::Station s = station("5.tch");
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_EQ(s.Rows[1].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 12.5);
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 3.0);
    EXPECT_EQ(s.Rows[2].Distance, tachy::NoValue);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 2: kod 014", "wiersz 4: kod 035"}));
}

// Two stations alike in their first 8 characters go to one task file: the
// second is asked about, and replaces the first when the answer is no.
TEST_F(AemReaderTest, StationsAlikeInEightCharactersAskBeforeReplacing) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::nullopt;
    };
    EXPECT_EQ(convertWith(lines({"010 ABCDEFGH1", "020 1", "035 1*", "010 ABCDEFGH2", "020 2", "035 2*"})),
              "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(asked, std::vector<std::string>{"ABCDEFGH"});
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(station("ABCDEFGH.tch").Rows[1].Number, "2");
}

// A Recota line: code in columns 4-6, value from 9, "*" in column 18 at the
// end of a block. A group line announces each station and point.
std::string rec(const char* code, const std::string& value, bool end = false) {
    std::string l = std::string("001") + code + "  " + value;
    if (end) put(l, 18, "*");
    return l + "\r\n";
}
const std::string kGroup = "0010000005000000A\r\n";

// The first point after a station line is its reference, also after a line
// that repeats the station; "1002.000" is point 1002; codes are cut to 5.
const std::string kRecota = kGroup + rec("110", "12.000") + rec("120", "1002.000") + rec("135", "10.5000") +
                            rec("161", "25.123") + rec("123", "1.250", true) + kGroup + rec("120", "1003") +
                            rec("135", "20") + rec("171", "-0.5") + rec("000", "KRAWEZ") + rec("161", "30", true) +
                            kGroup + rec("110", "12.000") + rec("120", "1004") + rec("135", "30", true) + kGroup +
                            rec("110", "13.000") + rec("120", "1301.5") + rec("135", "40", true) + rec("120", "9") +
                            kGroup + rec("120", "1302") + rec("135", "50");

TEST_F(RecotaReaderTest, StationsReferencesAndPointsInAnyPieces) {
    const auto first = inAnyPieces(kRecota, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 0.0);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Number, "1002");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 10.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 1.25);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 0.0);
    EXPECT_EQ(s.Rows[2].Number, "1003");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_EQ(s.Rows[2].Code, "KRAWE");
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, -0.5);
    EXPECT_EQ(s.Rows[3].Number, "1004");
    EXPECT_TRUE(s.Rows[3].Reference);
    EXPECT_EQ(s.Rows[3].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[3].Vertical, tachy::NoValue);
    const tachy::Station t = station("13.tch");
    ASSERT_EQ(t.Rows.LastDataRow(), 2);  // a "120" without its group line is not read
    EXPECT_EQ(t.Rows[1].Number, "1301");
    EXPECT_TRUE(t.Rows[1].Reference);
    EXPECT_EQ(t.Rows[2].Number, "1302");  // the last block, cut short by the end
    EXPECT_DOUBLE_EQ(t.Rows[2].Direction, 50.0);
}

// A value that is no number is absent and its line reported; a file of
// another kind gives no task.
TEST_F(RecotaReaderTest, UnreadableValuesAreAbsentAndOtherFilesGiveNothing) {
    convertWith(kGroup + rec("110", "4.0") + rec("120", "41") + rec("135", "1x.5") + rec("161", "12", true));
    const tachy::Station s = station("4.tch");
    EXPECT_EQ(s.Rows[1].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 12.0);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 4: kod 135"});
    clearFolder();
    EXPECT_EQ(convertWith(kAem), "Konwersja zakończona\r\nWczytano stanowisk: 0");
    EXPECT_TRUE(files().empty());
}

// SET 4C II: rows before the first "M" go to "BezNazwy"; "?" is no code;
// "Ee" has no distance; "Eh" stores its target as a point and writes a
// row; "Fd" is a point only; numbers lose their leading zeros.
const std::string kSet4c = "0001,Ea,?,?,1.5,,12.345,99.5,10\r\n"
                           "M,x,0012,0,1.55\r\n"
                           "0101,Ea,?,OSN,1.4,,25.123,99.5,0\r\n"
                           "0102,Ee,,KRAWEZNIK,1.3,,98.0,50\r\n"
                           "0103,Ei,,KRA,1.2,,,,30.0,101,60\r\n"
                           "0104,Eh,,PKT,1.1,,5000.1,6000.2,100.3,40,100,70\r\n"
                           "000,Ea,,,,,1,100,0\r\n"
                           "0105,Fd,,SLUPEK_GRANICZNY,,,5001,6001,101\r\n"
                           "M,x,13,0,1.6\r\n"
                           "0201,Eb,,,,,10,,\r\n";

TEST_F(Set4cReaderTest, StationsBezNazwyPointsAndRowsInAnyPieces) {
    const auto first = inAnyPieces(kSet4c, "Konwersja zakończona\r\nWczytano stanowisk: 3");
    EXPECT_EQ(first.size(), 3u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station b = station("BezNazwy.tch");
    ASSERT_EQ(b.Rows.LastDataRow(), 1);
    EXPECT_EQ(b.Rows[1].Number, "1");
    EXPECT_EQ(b.Rows[1].Code, "");
    const tachy::Station s = station("0012.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 5);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 0.0);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.4);
    EXPECT_EQ(s.Rows[2].Code, "KRAWE");
    EXPECT_EQ(s.Rows[2].Distance, tachy::NoValue);  // "Ee"
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 98.0);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 50.0);
    EXPECT_DOUBLE_EQ(s.Rows[3].Distance, 30.0);  // "Ei"
    EXPECT_DOUBLE_EQ(s.Rows[3].Vertical, 101.0);
    EXPECT_DOUBLE_EQ(s.Rows[3].Direction, 60.0);
    EXPECT_EQ(s.Rows[4].Number, "104");  // "Eh"
    EXPECT_DOUBLE_EQ(s.Rows[4].Distance, 40.0);
    EXPECT_DOUBLE_EQ(s.Rows[4].Direction, 70.0);
    EXPECT_EQ(s.Rows[5].Number, "");  // zeros only
    const tachy::Station t = station("13.tch");
    ASSERT_EQ(t.Rows.LastDataRow(), 1);
    EXPECT_DOUBLE_EQ(t.Rows[1].Distance, 10.0);
    EXPECT_EQ(t.Rows[1].Vertical, tachy::NoValue);  // empty fields: none, not 0
    EXPECT_EQ(t.Rows[1].Direction, tachy::NoValue);
    EXPECT_EQ(t.Rows[1].TargetHeight, tachy::NoValue);
    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[0].number, "104");
    EXPECT_EQ(points_[0].code, "PKT");
    EXPECT_DOUBLE_EQ(points_[0].X, 5000.1);
    EXPECT_DOUBLE_EQ(points_[0].Y, 6000.2);
    EXPECT_DOUBLE_EQ(points_[0].H, 100.3);
    EXPECT_EQ(points_[1].number, "105");
    EXPECT_EQ(points_[1].code, "SLUPEK_GRA");
    EXPECT_DOUBLE_EQ(points_[1].H, 101.0);
}

// "BezNazwy" goes through the clash question like any task; a field that
// is no number is absent and reported; a station without ih has none.
TEST_F(Set4cReaderTest, BezNazwyIsAskedAboutAndUnreadableFieldsAreAbsent) {
    std::ofstream(path("BezNazwy.tch")) << "kept";
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("Bez2");
    };
    convertWith("1,Ea,,,1.5,,12.3x,99.5,10\r\nM,x,7\r\n2,Ea,,,1,,5,100,2O\r\n3,Fd,,,,,5000,,1\r\n");
    EXPECT_EQ(asked, std::vector<std::string>{"BezNazwy"});
    EXPECT_EQ(read(path("BezNazwy.tch")), "kept");
    const tachy::Station b = station("Bez2.tch");
    EXPECT_EQ(b.Rows[1].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(b.Rows[1].Vertical, 99.5);
    const tachy::Station s = station("7.tch");
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    EXPECT_EQ(s.Rows[1].Direction, tachy::NoValue);
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].Y, NoValue);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 1: pole 7", "wiersz 3: pole 9"}));
}

// A Reta line: code in columns 4-6, value from 9, "*" in column 18 at the
// end of an observation; a header before each station and observation.
std::string ret(const char* code, const std::string& value, bool end = false) {
    std::string l = std::string("001") + code + "  " + value;
    if (end) put(l, 18, "*");
    return l + "\r\n";
}
const std::string kHeader = "0010000 51 00000\r\n";

// "123" then "171": the later height difference stands; the first
// observation of a station is its reference; codes are cut to 5.
const std::string kReta = kHeader + ret("110", "0012") + ret("120", "0101") + ret("131", "10.5000") +
                          ret("161", "25.123") + ret("123", "1.250") + ret("171", "1.300", true) + kHeader +
                          ret("120", "102") + ret("131", "20") + ret("000", "KRAWEZNIK") + ret("161", "30", true) +
                          ret("120", "999") + kHeader + ret("110", "13") + ret("120", "1301") +
                          ret("171", "-0.2") + ret("123", "-0.4") + ret("131", "40", true);

TEST_F(RetaReaderTest, StationsReferencesAndTheLaterHeightDifferenceInAnyPieces) {
    const auto first = inAnyPieces(kReta, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 0.0);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 10.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 1.3);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 0.0);
    EXPECT_EQ(s.Rows[2].Number, "102");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_EQ(s.Rows[2].Code, "KRAWE");
    EXPECT_EQ(s.Rows[2].Vertical, tachy::NoValue);
    const tachy::Station t = station("13.tch");
    ASSERT_EQ(t.Rows.LastDataRow(), 1);
    EXPECT_TRUE(t.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(t.Rows[1].Vertical, -0.4);
}

// An existing task is asked about; a value that is no number is absent and
// its line reported.
TEST_F(RetaReaderTest, ExistingTasksAreAskedAboutAndUnreadableValuesAreAbsent) {
    std::ofstream(path("12.tch")) << "kept";
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("12b");
    };
    convertWith(kHeader + ret("110", "12") + ret("120", "1") + ret("131", "1O") + ret("161", "5", true));
    EXPECT_EQ(asked, std::vector<std::string>{"12"});
    EXPECT_EQ(read(path("12.tch")), "kept");
    const tachy::Station s = station("12b.tch");
    EXPECT_EQ(s.Rows[1].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 5.0);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 4: kod 131"});
}

}  // namespace kern
}  // namespace
}  // namespace kavro::transfer
