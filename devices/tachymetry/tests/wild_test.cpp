// The Wild GSI8 readers: the GRE4 memory in code blocks, the REC module file
// and the TC 600 file; the last two against Total Open Station's reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "devices/tachymetry/gre4.h"
#include "devices/tachymetry/tc600.h"
#include "devices/tachymetry/tests/transferfixture.h"
#include "devices/tachymetry/wildrec.h"

namespace kavro::transfer {
namespace {
// Apart from the other readers' tests, which share a unity build with these.
namespace wild {

using testing::TaskFolderTest;

// A GSI8 word: index, information characters, sign and eight digits.
std::string w(const char* wi, const char* info, long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%c%08lld ", wi, info, value < 0 ? '-' : '+', value < 0 ? -value : value);
    return buf;
}
// A word whose data are given as text.
std::string wt(const char* wi, const char* info, const char* data) {
    return std::string(wi) + info + data + " ";
}
std::string line(std::initializer_list<std::string> words) {
    std::string l;
    for (const std::string& x : words) l += x;
    return l + "\r\n";
}
// A code block line: 41 with the block code in the last two digits.
std::string block(int code, std::initializer_list<std::string> words = {}) {
    std::string l = w("41", "0001", code);
    for (const std::string& x : words) l += x;
    return l + "\r\n";
}
// An observation: number, Hz and V in gon (units digit 2), slope distance in mm.
std::string obs(long long number, long long hz, long long v, long long sd,
                std::initializer_list<std::string> more = {}) {
    std::string l = w("11", "0002", number) + w("21", ".322", hz) + w("22", ".322", v) + w("31", "..00", sd);
    for (const std::string& x : more) l += x;
    return l + "\r\n";
}

enum class Kind { Gre4, Gre4Hundredths, WildRec, Tc600 };

class WildReaderTest : public TaskFolderTest {
protected:
    std::unique_ptr<TachyReader> make(Kind kind, TaskWriter& writer) {
        switch (kind) {
            case Kind::Gre4: return std::make_unique<Gre4Reader>(writer, Gre4Options{false, angles_});
            case Kind::Gre4Hundredths: return std::make_unique<Gre4Reader>(writer, Gre4Options{true, angles_});
            case Kind::WildRec: return std::make_unique<WildRecReader>(writer, angles_);
            case Kind::Tc600: return std::make_unique<Tc600Reader>(writer, angles_);
        }
        return nullptr;
    }
    std::string convert(Kind kind, const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        const std::unique_ptr<TachyReader> reader = make(kind, writer);
        return run(*reader, bytes, piece);
    }
    // The same bytes in every chunking give the same files; those files.
    std::map<std::string, std::string> convertInAnyPieces(Kind kind, const std::string& bytes,
                                                          const std::string& result) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convert(kind, bytes, piece), result) << piece;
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

// Two stations of a GRE4 memory: a station block, a reference block with
// its target height, a picket block with a code word; the end mark.
const std::string kGre4 =
    block(88, {w("42", "....", 12), w("43", "....", 1550), w("44", "....", 1500)}) +
    block(77, {w("42", "....", 1400)}) + obs(101, 0, 10000000, 100000) + block(66, {w("42", "....", 1300)}) +
    obs(201, 5000000, 9900000, 25123, {w("41", "....", 12345678)}) +
    obs(202, 6000000, 9800000, 30000, {wt("41", "....", "-00000001")}) +  // no code
    block(88, {w("42", "....", 13), w("43", "....", 1600)}) + block(66) + obs(301, 7000000, 10100000, 40000) + "!\r\n";

TEST_F(WildReaderTest, Gre4StationsReferencesAndPicketsInAnyPieces) {
    const auto first = convertInAnyPieces(Kind::Gre4, kGre4, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 100.0);
    EXPECT_EQ(s.Rows[2].Number, "201");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_EQ(s.Rows[2].Code, "12345");
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 50.0);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 99.0);
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.3);
    EXPECT_EQ(s.Rows[3].Code, "");
    const tachy::Station t = station("13.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 1.3);  // the heights go on to the next station
}

// "Wild Gre 4 (hc i hi / 100)": 150 is 1.5, but a target height of 99
// stays 99; the instrument height is divided too.
TEST_F(WildReaderTest, Gre4HeightsInCentimetres) {
    convert(Kind::Gre4Hundredths, block(88, {w("42", "....", 1), w("43", "....", 160000)}) +
                                      block(66, {w("42", "....", 150000)}) + obs(2, 0, 10000000, 10000) +
                                      block(66, {w("42", "....", 99000)}) + obs(3, 0, 10000000, 10000));
    const tachy::Station s = station("1.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 99);
}

// Observations outside a block of observations (before the first code
// block, after a short line, in a block of another code, right after a
// station block) are skipped and reported; reading goes on to the end.
TEST_F(WildReaderTest, Gre4DataOutsideACodeBlockIsSkipped) {
    const std::string bytes = obs(1, 0, 10000000, 10000) +                       // line 1
                              block(88, {w("42", "....", 5)}) +                  // 2
                              obs(2, 0, 10000000, 10000) +                       // 3: after a station block
                              block(66) + obs(3, 0, 10000000, 10000) + "\r\n" +  // 4, 5, 6
                              obs(4, 0, 10000000, 10000) +                       // 7: after an empty line
                              block(55) + obs(5, 0, 10000000, 10000) +           // 8, 9: another code
                              w("99", "....", 1) + "\r\n" +                      // 10: no observation
                              block(66) + obs(6, 0, 10000000, 10000);            // 11, 12
    convertInAnyPieces(Kind::Gre4, bytes, "Konwersja zakończona\r\nWczytano stanowisk: 1");
    const tachy::Station s = station("5.tch");
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_EQ(s.Rows[1].Number, "3");
    EXPECT_EQ(s.Rows[2].Number, "6");
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 1: poza blokiem", "wiersz 3: poza blokiem",
                                                   "wiersz 7: poza blokiem", "wiersz 9: poza blokiem"}));
}

// Wild REC: a station line (44 number, 45 ih in cm), a block 99 whose
// number goes to the next observation, a reference at the instrument's
// height; a block 13 gives th in cm, 87 and 88 on an observation set th
// and ih; a distance of 0 is none.
const std::string kWildRec = line({w("41", "0001", 2), w("44", "....", 101), w("45", "....", 155)}) +
                             line({w("41", "0002", 99), w("42", "....", 7)}) + obs(0, 0, 10000000, 50000) +
                             line({w("41", "0003", 13), w("42", "....", 140)}) + obs(12, 5000000, 9500000, 25000) +
                             obs(13, 6000000, 9600000, 0, {w("87", "..10", 1300)}) +
                             line({w("41", "0004", 2), w("44", "....", 102), w("45", "....", 160)}) +
                             obs(14, 7000000, 9700000, 10000, {w("88", "..10", 1700)});

TEST_F(WildReaderTest, WildRecStationsAndTheBlock99ReferenceInAnyPieces) {
    const auto first = convertInAnyPieces(Kind::WildRec, kWildRec, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("101.tch");
    EXPECT_EQ(s.Data.Number, "101");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Number, "7");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.55);  // th = ih
    EXPECT_EQ(s.Rows[2].Number, "12");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 25.0);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 50.0);
    EXPECT_DOUBLE_EQ(s.Rows[3].TargetHeight, 1.3);
    EXPECT_EQ(s.Rows[3].Distance, tachy::NoValue);  // 0: not measured
    const tachy::Station t = station("102.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.7);     // 88 on the observation
    EXPECT_EQ(t.Rows[1].TargetHeight, tachy::NoValue);  // a new station forgets th
}

// TC 600: a station wherever word 88 changes, numbered from 1; the code
// block line before an observation gives it its code, once.
TEST_F(WildReaderTest, Tc600StationsFollowTheInstrumentHeight) {
    const std::string bytes = obs(1, 0, 10000000, 10000, {w("87", "..10", 1300), w("88", "..10", 1500)}) +
                              block(0, {}).replace(12, 3, "KRA") +
                              obs(2, 1000000, 10000000, 20000, {w("87", "..10", 1300), w("88", "..10", 1500)}) +
                              obs(3, 2000000, 10000000, 30000, {w("87", "..10", 1300), w("88", "..10", 1500)}) +
                              obs(4, 3000000, 10000000, 40000, {w("87", "..10", 1200), w("88", "..10", 1600)});
    const auto first = convertInAnyPieces(Kind::Tc600, bytes, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    const tachy::Station s = station("1.tch");
    EXPECT_EQ(s.Data.Number, "1");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.5);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Code, "");
    EXPECT_EQ(s.Rows[2].Code, "KRA");
    EXPECT_EQ(s.Rows[3].Code, "");
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.3);
    const tachy::Station t = station("2.tch");
    EXPECT_EQ(t.Data.Number, "2");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(t.Rows[1].Number, "4");
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 1.2);

    // The same 88 throughout: one task "1"; no 88 at all: one task too.
    for (const bool with88 : {true, false}) {
        clearFolder();
        std::string same;
        for (int i = 1; i <= 3; ++i)
            same += with88 ? obs(i, 0, 10000000, 10000, {w("88", "..10", 1500)}) : obs(i, 0, 10000000, 10000);
        EXPECT_EQ(convert(Kind::Tc600, same), "Konwersja zakończona\r\nWczytano stanowisk: 1");
        ASSERT_EQ(files().size(), 1u);
        EXPECT_EQ(station("1.tch").Rows.LastDataRow(), 3);
        EXPECT_EQ(station("1.tch").Data.InstrumentHeight, with88 ? 1.5 : tachy::NoValue);
    }
}

// Every word is scaled by its units digit: angles in gon, decimal degrees,
// degrees-minutes-seconds and mil; lengths in mm, 1/10 mm and 1/100 mm.
TEST_F(WildReaderTest, WordsAreScaledByTheirUnitsDigit) {
    const struct {
        Kind kind;
        std::string head;  // the station before the observation
    } readers[] = {
        {Kind::Gre4, block(88, {w("42", "....", 1)}) + block(66)},
        {Kind::WildRec, line({w("41", "0001", 2), w("44", "....", 1), w("45", "....", 150)})},
        {Kind::Tc600, ""},
    };
    const struct {
        std::string hz, v, d;
        double direction, vertical, distance;
    } cases[] = {
        {w("21", ".322", 10000000), w("22", ".322", 9000000), w("31", "..00", 12345), 100, 90, 12.345},
        {w("21", ".323", 9000000), w("22", ".323", 4500000), w("31", "..06", 123456), 100, 50, 12.3456},
        {w("21", ".324", 4530000), w("22", ".324", 9000000), w("31", "..08", 1234567), 50.5555555556, 100, 12.34567},
        {w("21", ".325", 16000000), w("22", ".322", 10000000), w("31", "..00", 1000), 100, 100, 1},
    };
    for (const auto& r : readers) {
        for (const auto& c : cases) {
            clearFolder();
            convert(r.kind, r.head + line({w("11", "0002", 5), c.hz, c.v, c.d}));
            const auto f = files();
            ASSERT_EQ(f.size(), 1u) << static_cast<int>(r.kind) << " " << c.hz;
            const tachy::Station s = station(f.begin()->first);
            EXPECT_NEAR(s.Rows[1].Direction, c.direction, 1e-4) << static_cast<int>(r.kind) << " " << c.hz;
            EXPECT_NEAR(s.Rows[1].Vertical, c.vertical, 1e-4) << static_cast<int>(r.kind) << " " << c.v;
            EXPECT_NEAR(s.Rows[1].Distance, c.distance, 1e-4) << static_cast<int>(r.kind) << " " << c.d;
        }
    }
}

// One meaning a task: its first distance and vertical value decide it, and
// a later row of horizontal distance and height difference is reduced to
// it, however the last observation was measured.
TEST_F(WildReaderTest, ATaskHasTheMeaningOfItsFirstRow) {
    const double hd = 30.0, dh = 2.0;
    const std::string second =
        line({w("11", "0002", 6), w("21", ".322", 1000000), w("32", "..00", 30000), w("33", "..00", 2000)});
    const std::string tc600second =
        line({w("11", "0002", 6), w("21", ".322", 1000000), w("22", ".322", 9500000), w("32", "..00", 30000)});
    const struct {
        Kind kind;
        std::string bytes;
        std::string task;
    } cases[] = {
        {Kind::Gre4, block(88, {w("42", "....", 1)}) + block(66) + obs(5, 0, 9000000, 20000) + second, "1.tch"},
        {Kind::WildRec,
         line({w("41", "0001", 2), w("44", "....", 1), w("45", "....", 150)}) + obs(5, 0, 9000000, 20000) + second,
         "1.tch"},
        {Kind::Tc600, obs(5, 0, 9000000, 20000) + tc600second, "1.tch"},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(c.kind, c.bytes);
        const tachy::Station s = station(c.task);
        EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial) << static_cast<int>(c.kind);
        EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith) << static_cast<int>(c.kind);
        ASSERT_EQ(s.Rows.LastDataRow(), 2);
        EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 20.0);
        if (c.kind == Kind::Tc600) {
            const double z = 95.0 * M_PI / 200;
            EXPECT_NEAR(s.Rows[2].Distance, hd / std::sin(z), 1e-4);
            EXPECT_NEAR(s.Rows[2].Vertical, 95.0, 1e-4);
        } else {
            EXPECT_NEAR(s.Rows[2].Distance, std::hypot(hd, dh), 1e-4) << static_cast<int>(c.kind);
            EXPECT_NEAR(s.Rows[2].Vertical, 100 - std::atan2(dh, hd) * 200 / M_PI, 1e-4) << static_cast<int>(c.kind);
        }
    }
    // A task that begins with horizontal distances and height differences
    // keeps them.
    convert(Kind::Gre4, block(88, {w("42", "....", 9)}) + block(66) + second + obs(7, 0, 9000000, 20000));
    const tachy::Station s = station("9.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_NEAR(s.Rows[1].Vertical, dh, 1e-9);
    EXPECT_NEAR(s.Rows[2].Distance, 20 * std::sin(90 * M_PI / 200), 1e-4);
}

// What is not there is absent, never 0; a word that is no number is absent
// and its line reported.
TEST_F(WildReaderTest, MissingAndUnreadableValuesAreAbsent) {
    const std::string bad = line({w("11", "0002", 6), wt("21", ".322", "+1234X678"), w("22", ".322", 9000000),
                                  wt("31", "..00", "+0001000")});  // a digit short: still a number
    const std::string noHz = line({w("11", "0002", 7), std::string(16, ' '), w("22", ".322", 9000000)});
    const std::string badDistance =
        line({w("11", "0002", 8), w("21", ".322", 1000000), w("22", ".322", 9000000), wt("31", "..00", "+12Z45678")});
    const struct {
        Kind kind;
        std::string bytes;
        int badLine;
        double ih;
    } cases[] = {
        {Kind::Gre4,
         block(88, {w("42", "....", 1)}) + block(66) + obs(5, 1000000, 9000000, 20000) + bad + noHz + badDistance, 4,
         NoValue},
        {Kind::WildRec,
         line({w("41", "0001", 2), w("44", "....", 1), w("45", "....", 150)}) + obs(5, 1000000, 9000000, 20000) + bad +
             noHz + badDistance,
         3, 1.5},  // a station line always has 45
        {Kind::Tc600, obs(5, 1000000, 9000000, 20000) + bad + noHz + badDistance, 2, NoValue},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(c.kind, c.bytes);
        const tachy::Station s = station("1.tch");
        EXPECT_EQ(s.Data.InstrumentHeight, c.ih) << static_cast<int>(c.kind);
        EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue) << static_cast<int>(c.kind);
        ASSERT_EQ(s.Rows.LastDataRow(), 4) << static_cast<int>(c.kind);
        EXPECT_EQ(s.Rows[2].Direction, tachy::NoValue) << static_cast<int>(c.kind);
        EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 1.0) << static_cast<int>(c.kind);
        EXPECT_EQ(s.Rows[3].Direction, tachy::NoValue) << static_cast<int>(c.kind);  // not the row before's
        EXPECT_EQ(s.Rows[4].Distance, tachy::NoValue) << static_cast<int>(c.kind);
        EXPECT_NEAR(s.Rows[4].Direction, 10, 1e-9) << static_cast<int>(c.kind);
        EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz " + std::to_string(c.badLine) + ": słowo 21",
                                                       "wiersz " + std::to_string(c.badLine + 2) + ": słowo 31"}))
            << static_cast<int>(c.kind);
    }
}

// A station's task that is already in the folder is asked about before it
// is begun, in every reader; the answer names the new task, the old one
// stays.
TEST_F(WildReaderTest, ExistingTasksAreAskedAbout) {
    const struct {
        Kind kind;
        std::string bytes;
    } cases[] = {
        {Kind::Gre4, block(88, {w("42", "....", 1)}) + block(66) + obs(5, 0, 9000000, 20000)},
        {Kind::Gre4Hundredths, block(88, {w("42", "....", 1)}) + block(66) + obs(5, 0, 9000000, 20000)},
        {Kind::WildRec,
         line({w("41", "0001", 2), w("44", "....", 1), w("45", "....", 150)}) + obs(5, 0, 9000000, 20000)},
        {Kind::Tc600, obs(5, 0, 9000000, 20000)},
    };
    for (const auto& c : cases) {
        clearFolder();
        std::ofstream(path("1.tch")) << "kept";
        std::vector<std::string> asked;
        ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
            asked.push_back(shown);
            return std::string("1b");
        };
        convert(c.kind, c.bytes);
        EXPECT_EQ(asked, std::vector<std::string>{"1"}) << static_cast<int>(c.kind);
        EXPECT_EQ(read(path("1.tch")), "kept") << static_cast<int>(c.kind);
        EXPECT_EQ(station("1b.tch").Rows[1].Number, "5") << static_cast<int>(c.kind);
    }
}

// Against Total Open Station's reading of the same files (its leica_gsi
// parser; wild_tos_reference.py writes the .ref files beside the fixtures):
// names, Hz, V, distances and th of every observation, and the ih of the
// station it belongs to.
struct RefObservation {
    std::string name;
    double hz, v, distance, th, ih;
};

std::vector<RefObservation> readReference(const std::string& path) {
    std::vector<RefObservation> out;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string kind;
    RefObservation o;
    std::string units;
    while (in >> kind >> o.name >> o.hz >> o.v >> o.distance >> o.th >> o.ih >> units) out.push_back(o);
    return out;
}

// Keeps the records written, beside writing them.
class RecordingWriter : public TaskWriter {
public:
    using TaskWriter::TaskWriter;
    void Write(const ObservationRecord& r) override {
        rows.push_back(r);
        stationOf.push_back(static_cast<int>(stations.size()));
        TaskWriter::Write(r);
    }
    bool Close(const ObservationRecord& s) override {
        stations.push_back(s);
        return TaskWriter::Close(s);
    }
    std::vector<ObservationRecord> rows, stations;
    std::vector<int> stationOf;
};

TEST_F(WildReaderTest, ReadsAsTotalOpenStationReadsTheSameFiles) {
    const struct {
        Kind kind;
        const char* fixture;
        int stations;
    } cases[] = {{Kind::Tc600, "wild_tc600.dat", 3}, {Kind::WildRec, "wild_rec.rec", 2}};
    for (const auto& c : cases) {
        clearFolder();
        const std::string data = std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + c.fixture;
        const std::vector<RefObservation> ref = readReference(data + ".ref");
        std::ifstream in(data, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << data;
        RecordingWriter writer(dir_);
        const std::unique_ptr<TachyReader> reader = make(c.kind, writer);
        reader->Feed(bytes);
        reader->Finish();
        EXPECT_TRUE(reader->Problems().empty()) << c.fixture;
        ASSERT_EQ(static_cast<int>(writer.stations.size()), c.stations) << c.fixture;
        ASSERT_EQ(writer.rows.size(), ref.size()) << c.fixture;
        for (std::size_t i = 0; i < ref.size(); ++i) {
            const ObservationRecord& r = writer.rows[i];
            EXPECT_EQ(r.number, ref[i].name) << c.fixture << " " << i;
            EXPECT_NEAR(r.direction, ref[i].hz, 1e-6) << c.fixture << " " << r.number;
            EXPECT_NEAR(r.vertical, ref[i].v, 1e-6) << c.fixture << " " << r.number;
            EXPECT_NEAR(r.distance, ref[i].distance, 1e-4) << c.fixture << " " << r.number;
            EXPECT_NEAR(r.targetHeight, ref[i].th, 1e-9) << c.fixture << " " << r.number;
            EXPECT_NEAR(writer.stations[writer.stationOf[i]].targetHeight, ref[i].ih, 1e-9)
                << c.fixture << " " << r.number;
        }
    }
}

}  // namespace wild
}  // namespace
}  // namespace kavro::transfer
