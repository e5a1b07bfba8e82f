// The field-book readers: Leica FRT, Geodos, FCTE, Toposet and the Psion
// ImpexGeo and SET programs. Their columns and words, values that are no
// number, the dates of FRT tasks, the clash question, and the same tasks
// whatever the pieces the bytes come in.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/tachymetry/fcte.h"
#include "devices/tachymetry/frt.h"
#include "devices/tachymetry/geodos.h"
#include "devices/tachymetry/psionobs.h"
#include "devices/tachymetry/psionset.h"
#include "devices/tachymetry/tests/transferfixture.h"
#include "devices/tachymetry/toposet.h"

namespace kavro::transfer {
namespace fieldbooks_testing {

using testing::TaskFolderTest;

// A line with each text at its column (counted from 1), blanks between.
std::string placed(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
    std::string out;
    for (const auto& [column, text] : parts) {
        if (out.size() < column - 1) out.resize(column - 1, ' ');
        out.replace(column - 1, text.size(), text);
    }
    return out + "\r\n";
}

std::string frtStation(const std::string& number, const std::string& height) {
    return placed({{1, "NrSta"}, {7, number}, {20, "Hi:"}, {33, height}});
}
std::string frtObservation(const char* word, const std::string& number, const std::string& code,
                           const std::string& hz, const std::string& v, const std::string& d, const std::string& th) {
    return placed({{1, word}, {7, number}, {20, code}, {34, hz}, {46, v}, {58, d}, {71, th}});
}
std::string frtDate(const std::string& date) { return "Data " + date + "\r\n"; }

std::string fcteStation(const std::string& number, const std::string& height) {
    return "S " + number + " X " + height + "\r\n";
}
// The body: number, code at 10, target height at 31, Hz at 40, V at 48,
// distance at 59; `length` pads the body with blanks to that length.
std::string fcteObservation(const std::string& number, const std::string& code, const std::string& th,
                            const std::string& hz, const std::string& v, const std::string& d, std::size_t length) {
    std::string body = placed({{1, number}, {10, code}, {31, th}, {40, hz}, {48, v}, {59, d}});
    body.resize(body.size() - 2);
    if (body.size() < length) body.resize(length, ' ');
    return "D " + body + "\r\n";
}

using ReaderMaker = std::function<std::unique_ptr<TachyReader>(TaskWriter&)>;

class FieldBookTest : public TaskFolderTest {
protected:
    std::string convert(const ReaderMaker& make, const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        const std::unique_ptr<TachyReader> reader = make(writer);
        return run(*reader, bytes, piece);
    }
    const tachy::ObservationRow& row(const std::string& task, int i) {
        stations_held_[task] = station(task);
        return stations_held_[task].Rows[i];
    }

    ClashQuestion ask_;
    std::map<std::string, tachy::Station> stations_held_;
};

ReaderMaker frt() {
    return [](TaskWriter& w) { return std::make_unique<FrtReader>(w); };
}
ReaderMaker geodos() {
    return [](TaskWriter& w) { return std::make_unique<GeodosReader>(w); };
}
ReaderMaker fcte() {
    return [](TaskWriter& w) { return std::make_unique<FcteReader>(w); };
}
ReaderMaker toposet() {
    return [](TaskWriter& w) { return std::make_unique<ToposetReader>(w); };
}
ReaderMaker psionObs(bool codeInNumber) {
    return [codeInNumber](TaskWriter& w) { return std::make_unique<PsionObsReader>(w, codeInNumber); };
}
ReaderMaker psionSet() {
    return [](TaskWriter& w) { return std::make_unique<PsionSetReader>(w); };
}

// Two stations of each format, the second a number whose task is "12".
struct Sample {
    const char* name;
    ReaderMaker make;
    std::string bytes;
    std::vector<std::string> tasks;
    const char* result;
};

std::vector<Sample> samples() {
    return {
        {"frt", frt(),
         frtDate("01.03.2005") + frtStation("0012", "1.550") +
             frtObservation("NrNaw", "5", "PAL", "10.0000", "100.0000", "25.000", "1.500") +
             frtObservation("NrPkt", "6", "BUD", "20.0000", "99.0000", "30.000", "1.600") + frtDate("02.03.2005") +
             frtStation("13", "1.6") + frtObservation("NrPkt", "7", "", "30.0000", "98.0000", "35.000", "1.7"),
         {"12.tch", "13.tch"}, "Konwersja zakończona"},
        {"geodos", geodos(),
         "S:12 Stn1.550 x\r\nP:5\tK:PAL\t10.0\t100.0\t25.0\t1.5\r\nP:6 K:BUD 20 99 30 1.6\r\nS:13 Stn 1.6 y\r\n"
         "P:7 K: 30 98 35 1.7\r\n",
         {"12.tch", "13.tch"}, "Konwersja zakończona"},
        {"fcte", fcte(),
         fcteStation("12", "1.550") + fcteObservation("5", "PAL", "1.500", "10.0000", "100.0000", "25.000", 66) +
             fcteObservation("6", "BUD", "1.600", "20.0000", "99.0000", "30.000", 66) + fcteStation("13", "1.6") +
             fcteObservation("7", "", "1.7", "30.0000", "98.0000", "35.000", 66),
         {"12.tch", "13.tch"}, "Konwersja zakończona"},
        {"toposet", toposet(),
         "TS 10  12,1.550\r\nTS 31  6,30.0,20.0,99.0,1.6\r\nTS 11  5,10.0\r\nTS 10  13,1.6\r\n"
         "TS 31  7,35.0,30.0,98.0,1.7\r\n",
         {"12.tch", "13.tch"}, "Konwersja zakończona\r\nWczytano stanowisk 2"},
        {"psionobs", psionObs(false),
         "2 12 a b c 1.550\r\n4 5 10.0 100.0 25.0 1.5 PAL\r\n5 6 20.0 99.0 30.0 1.6 BUD\r\n2 13 a b c 1.6\r\n"
         "6 7 30.0 98.0 35.0 1.7\r\n",
         {"12.tch", "13.tch"}, "Konwersja zakończona\r\nWczytano stanowisk: 2"},
        {"psionset", psionSet(),
         "*12\ta\tb\tc\t1.550\r\n:5\t10.0\t25.0\t100.0\t1.5\t\r\n 6\t20.0\t30.0\t99.0\t1.6\r\n*13\ta\tb\tc\t1.6\r\n"
         " 7\t30.0\t35.0\t98.0\t1.7\r\n",
         {"12.tch", "13.tch"}, "Konwersja zakończona\r\nWczytano stanowisk: 2"},
    };
}

TEST_F(FieldBookTest, TheSameTasksInAnyPieces) {
    for (const Sample& s : samples()) {
        std::map<std::string, std::string> whole;
        std::string wholeResult;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            const std::string result = convert(s.make, s.bytes, piece);
            EXPECT_TRUE(problems_.empty()) << s.name << " " << piece;
            EXPECT_EQ(stations_, 2) << s.name << " " << piece;
            EXPECT_EQ(result, s.result) << s.name << " " << piece;
            if (piece == 0) {
                whole = files();
                wholeResult = result;
                continue;
            }
            EXPECT_EQ(files(), whole) << s.name << " " << piece;
            EXPECT_EQ(result, wholeResult) << s.name << " " << piece;
        }
        std::vector<std::string> names;
        for (const auto& [name, bytes] : whole) names.push_back(name);
        EXPECT_EQ(names, s.tasks) << s.name;
    }
}

// Every format's sample read to the same task: the station record, then
// 5 as a reference, 6 with its values; slope distances and zenith angles.
TEST_F(FieldBookTest, EachFormatGivesTheSameTask) {
    for (const Sample& s : samples()) {
        clearFolder();
        convert(s.make, s.bytes);
        const tachy::Station st = station("12.tch");
        EXPECT_EQ(st.Data.Number, "12") << s.name;
        EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55) << s.name;
        EXPECT_EQ(st.Distances, tachy::DistanceMode::Spatial) << s.name;
        EXPECT_EQ(st.Verticals, tachy::VerticalMode::Zenith) << s.name;
        ASSERT_EQ(st.Rows.LastDataRow(), 2) << s.name;
        // Toposet writes the reference after the observation it follows.
        const bool toposetOrder = std::string(s.name) == "toposet";
        const tachy::ObservationRow& ref = st.Rows[toposetOrder ? 2 : 1];
        const tachy::ObservationRow& obs = st.Rows[toposetOrder ? 1 : 2];
        EXPECT_EQ(ref.Number, "5") << s.name;
        // Geodos and FCTE files mark no reference.
        const bool marksReferences = std::string(s.name) != "geodos" && std::string(s.name) != "fcte";
        EXPECT_EQ(ref.Reference, marksReferences) << s.name;
        EXPECT_DOUBLE_EQ(ref.Direction, 10) << s.name;
        EXPECT_EQ(obs.Number, "6") << s.name;
        EXPECT_FALSE(obs.Reference) << s.name;
        EXPECT_DOUBLE_EQ(obs.Direction, 20) << s.name;
        EXPECT_DOUBLE_EQ(obs.Vertical, 99) << s.name;
        EXPECT_DOUBLE_EQ(obs.Distance, 30) << s.name;
        EXPECT_DOUBLE_EQ(obs.TargetHeight, 1.6) << s.name;
        const bool coded = std::string(s.name) != "toposet" && std::string(s.name) != "psionset";
        EXPECT_EQ(obs.Code, coded ? "BUD" : "") << s.name;
        const tachy::Station second = station("13.tch");
        ASSERT_EQ(second.Rows.LastDataRow(), 1) << s.name;
        EXPECT_EQ(second.Rows[1].Number, "7") << s.name;
        EXPECT_DOUBLE_EQ(second.Rows[1].Distance, 35) << s.name;
    }
}

// A task already on disk is asked about before it is replaced, in every
// format; the FCTE, Toposet and SET tasks are named by the first 8
// characters of the station number, so two stations alike in them clash
// too, and the answer keeps both.
TEST_F(FieldBookTest, AnExistingTaskIsAskedAbout) {
    const struct {
        const char* name;
        ReaderMaker make;
        std::string bytes;
        const char* second;  // the station record of the second task
    } cases[] = {
        {"frt", frt(), frtStation("12", "1.5") + frtStation("0012", "1.6"), "12"},
        {"geodos", geodos(), "S:12 Stn1.5\r\nS:12 Stn1.6\r\n", "12"},
        {"fcte", fcte(), fcteStation("12345678A", "1.5") + fcteStation("12345678B", "1.6"), "12345678B"},
        {"toposet", toposet(), "TS 10  12345678A,1.5\r\nTS 10  12345678B,1.6\r\n", "12345678B"},
        {"psionobs", psionObs(false), "2 12 a b c 1.5\r\n2 12 a b c 1.6\r\n", "12"},
        {"psionset", psionSet(), "*12345678A\ta\tb\tc\t1.5\r\n*12345678B\ta\tb\tc\t1.6\r\n", "12345678B"},
    };
    for (const auto& c : cases) {
        clearFolder();
        std::vector<std::string> asked;
        ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
            asked.push_back(shown);
            return std::string("drugi");
        };
        convert(c.make, c.bytes);
        ASSERT_EQ(asked.size(), 1u) << c.name;
        const auto f = files();
        ASSERT_EQ(f.size(), 2u) << c.name;
        ASSERT_EQ(f.count("drugi.tch"), 1u) << c.name;
        EXPECT_EQ(station("drugi.tch").Data.Number, c.second) << c.name;
        EXPECT_DOUBLE_EQ(station("drugi.tch").Data.InstrumentHeight, 1.6) << c.name;
    }
    ask_ = {};
}

// A field that is no number is absent and its line reported; an empty
// field is absent, not 0.
TEST_F(FieldBookTest, AFieldThatIsNoNumberIsAbsentAndReported) {
    const struct {
        const char* name;
        ReaderMaker make;
        std::string bytes;
        std::string problem;
        double distance = tachy::NoValue;
    } cases[] = {
        {"frt", frt(), frtStation("1", "1.5") + frtObservation("NrPkt", "2", "", "1O.0", "100", "", "1.5"),
         "wiersz 2: kierunek"},
        {"geodos", geodos(), "S:1 Stn1.5\r\nP:2 K: 1O.0 100 \r\n", "wiersz 2: kierunek"},
        {"fcte", fcte(), fcteStation("1", "1.5") + fcteObservation("2", "", "1.5", "1O.0", "100", "", 66),
         "wiersz 2: kierunek"},
        // A Toposet observation has no empty field but the last ones.
        {"toposet", toposet(), "TS 10  1,1.5\r\nTS 31  2,5,1O.0,100,1.5\r\n", "wiersz 2: kierunek", 5},
        {"psionobs", psionObs(false), "2 1 a b c 1.5\r\n5 2 1O.0 100\r\n", "wiersz 2: kierunek"},
        {"psionset", psionSet(), "*1\ta\tb\tc\t1.5\r\n 2\t1O.0\t\t100\t1.5\r\n", "wiersz 2: kierunek"},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(c.make, c.bytes);
        EXPECT_EQ(problems_, std::vector<std::string>{c.problem}) << c.name;
        const tachy::Station st = station("1.tch");
        ASSERT_EQ(st.Rows.LastDataRow(), 1) << c.name;
        EXPECT_EQ(st.Rows[1].Number, "2") << c.name;
        EXPECT_DOUBLE_EQ(st.Rows[1].Direction, tachy::NoValue) << c.name;
        EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 100) << c.name;
        EXPECT_DOUBLE_EQ(st.Rows[1].Distance, c.distance) << c.name;
    }
}

// Observations before the first station line are not written, nor do
// they open a task.
TEST_F(FieldBookTest, ObservationsBeforeTheFirstStationAreSkipped) {
    const struct {
        const char* name;
        ReaderMaker make;
        std::string bytes;
    } cases[] = {
        {"frt", frt(), frtObservation("NrPkt", "2", "", "10", "100", "5", "1.5") + frtStation("1", "1.5")},
        {"geodos", geodos(), "P:2 K: 10 100 5 1.5\r\nS:1 Stn1.5\r\n"},
        {"fcte", fcte(), fcteObservation("2", "", "1.5", "10", "100", "5", 66) + fcteStation("1", "1.5")},
        {"toposet", toposet(), "TS 31  2,5,10,100,1.5\r\nTS 10  1,1.5\r\n"},
        {"psionobs", psionObs(false), "5 2 10 100 5 1.5\r\n2 1 a b c 1.5\r\n"},
        {"psionset", psionSet(), " 2\t10\t5\t100\t1.5\r\n*1\ta\tb\tc\t1.5\r\n"},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(c.make, c.bytes);
        EXPECT_EQ(files().size(), 1u) << c.name;
        EXPECT_EQ(station("1.tch").Rows.LastDataRow(), 0) << c.name;
    }
}

// Each task takes the date that was current before the latest "Data"
// line; the last one the current date. A date with nothing after it on
// its line is read; one that is no date leaves the task without.
TEST_F(FieldBookTest, FrtDates) {
    const struct {
        std::string bytes;
        const char* a;
        const char* b;
    } cases[] = {
        {frtDate("01.03.2005") + frtStation("A", "1.5") + frtDate("02.03.2005") + frtStation("B", "1.5"), "2005-03-01",
         "2005-03-02"},
        {frtDate("01.03.2005") + frtStation("A", "1.5") + frtStation("B", "1.5"), tachy::kEmptyDate, "2005-03-01"},
        {frtDate(" 01.03.2005  godz 12") + frtStation("A", "1.5") + frtDate("31.02.2005") + frtStation("B", "1.5"),
         "2005-03-01", tachy::kEmptyDate},
        {frtDate("29.02.2004") + frtStation("A", "1.5") + frtDate("1.3.2005") + frtStation("B", "1.5"), "2004-02-29",
         tachy::kEmptyDate},
        // A line with both words: the dates first, then the station.
        {frtStation("A", "1.5") + placed({{1, "NrSta"}, {7, "B"}, {17, "Data 05.06.2007"}, {33, "1.5"}}),
         tachy::kEmptyDate, "2007-06-05"},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(frt(), c.bytes);
        EXPECT_EQ(station("A.tch").Data.Date, c.a) << c.bytes;
        EXPECT_EQ(station("B.tch").Data.Date, c.b) << c.bytes;
        EXPECT_EQ(station("A.tch").Data.Time, tachy::kEmptyTime);
    }
}

// Station numbers lose their leading zeros, all zeros giving "0"; codes
// keep 5 characters; an empty target height is absent.
TEST_F(FieldBookTest, FrtStationNumbersAndFields) {
    const struct {
        const char* number;
        const char* task;
    } cases[] = {{"000", "0"}, {"0012", "12"}, {"  0120", "120"}, {"A0", "A0"}};
    for (const auto& c : cases) {
        clearFolder();
        convert(frt(), frtStation(c.number, "1.5") +
                           frtObservation("NrPkt", "0077", "KRAWEZNIK", "123.4567", "101.2345", "12.345", ""));
        EXPECT_TRUE(problems_.empty()) << c.number;
        const tachy::Station st = station(std::string(c.task) + ".tch");
        EXPECT_EQ(st.Data.Number, c.task);
        ASSERT_EQ(st.Rows.LastDataRow(), 1);
        EXPECT_EQ(st.Rows[1].Number, "0077");
        EXPECT_EQ(st.Rows[1].Code, "KRAWE");
        EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 123.4567);
        EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 101.2345);
        EXPECT_DOUBLE_EQ(st.Rows[1].Distance, 12.345);
        EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, tachy::NoValue);
    }
}

// The station height: the first word of the ten characters after "Stn",
// read to the end of the line when no blank follows it.
TEST_F(FieldBookTest, GeodosStationLines) {
    const struct {
        const char* line;
        const char* number;
        double height;
    } cases[] = {
        {"S:12 Stn1.550 x", "12", 1.55},
        {"S:12 Stn1.550", "12", 1.55},
        {"S:12\tStn\t 1.6\tx", "12", 1.6},
        {"S:12345678901 Stn1.7 ", "1234567890", 1.7},
        {"S:12 Stn", "12", tachy::NoValue},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(geodos(), std::string(c.line) + "\r\nP:5 K:PAL 10 100 25\r\n");
        EXPECT_TRUE(problems_.empty()) << c.line;
        const tachy::Station st = station(std::string(c.number) + ".tch");
        EXPECT_EQ(st.Data.Number, c.number) << c.line;
        EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, c.height) << c.line;
        ASSERT_EQ(st.Rows.LastDataRow(), 1) << c.line;
        // The missing sixth word: no target height.
        EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, tachy::NoValue) << c.line;
        EXPECT_DOUBLE_EQ(st.Rows[1].Distance, 25) << c.line;
        EXPECT_EQ(files().size(), 1u) << c.line;
    }
}

// Only the tasks are written: no copy of the field book beside it or in
// the task folder, and an empty line is no observation.
TEST_F(FieldBookTest, GeodosWritesOnlyTasks) {
    convert(geodos(), "S:1 Stn1.5\r\n\r\nP:2\tK:A\t10\t100\t5\t1.5\r\n   \r\n");
    EXPECT_EQ(files().size(), 1u);
    const tachy::Station st = station("1.tch");
    ASSERT_EQ(st.Rows.LastDataRow(), 1);
    EXPECT_EQ(st.Rows[1].Code, "A");
    EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, 1.5);
}

// A body of 60 characters has no distance; one longer has it.
TEST_F(FieldBookTest, FcteDistanceOnlyInALongBody) {
    const struct {
        std::size_t length;
        double distance;
    } cases[] = {{60, tachy::NoValue}, {61, 12}, {66, 12.345}};
    for (const auto& c : cases) {
        clearFolder();
        std::string obs = fcteObservation("5", "PAL", "1.500", "10.0000", "100.0000", "12.345", c.length);
        obs = obs.substr(0, 2 + c.length) + "\r\n";
        convert(fcte(), fcteStation("1", "1.5") + obs);
        const tachy::Station st = station("1.tch");
        ASSERT_EQ(st.Rows.LastDataRow(), 1) << c.length;
        EXPECT_DOUBLE_EQ(st.Rows[1].Distance, c.distance) << c.length;
        EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 10) << c.length;
        EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 100) << c.length;
        EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, 1.5) << c.length;
        EXPECT_EQ(st.Rows[1].Code, "PAL") << c.length;
    }
}

// A reference direction takes the target height of the observation line
// before it, none before the first; a station height is read to the end
// of its field; the characters from column 8 to the first blank after it
// are dropped, and a body's leading "O".
TEST_F(FieldBookTest, ToposetRecords) {
    const std::string bytes =
        "TS|11|x 3,5.0\r\n"
        "  TS|10|x 1,1.55  \r\n"
        "TS|11|x 4,5.0\r\n"
        "TS|31|x 2,,12.3,,,100.0,,98.0,1.5\r\n"
        "TS|11|x O 5,,200.0\r\n"
        "TS|31|12345 6,10.0\r\n"
        "TS|20|x 7,1,2,3,4\r\n";
    EXPECT_EQ(convert(toposet(), bytes), "Konwersja zakończona\r\nWczytano stanowisk 1");
    EXPECT_TRUE(problems_.empty());
    const tachy::Station st = station("1.tch");
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(st.Rows.LastDataRow(), 4);
    EXPECT_EQ(st.Rows[1].Number, "4");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_EQ(st.Rows[2].Number, "2");
    EXPECT_DOUBLE_EQ(st.Rows[2].Distance, 12.3);
    EXPECT_DOUBLE_EQ(st.Rows[2].Direction, 100);
    EXPECT_DOUBLE_EQ(st.Rows[2].Vertical, 98);
    EXPECT_FALSE(st.Rows[2].Reference);
    const tachy::ObservationRow& ref = st.Rows[3];
    EXPECT_EQ(ref.Number, "5");
    EXPECT_TRUE(ref.Reference);
    EXPECT_DOUBLE_EQ(ref.Direction, 200);
    EXPECT_DOUBLE_EQ(ref.TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(ref.Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(ref.Vertical, tachy::NoValue);
    // "TS|31|12345 6,10.0": the first blank is past column 8.
    EXPECT_EQ(st.Rows[4].Number, "6");
    EXPECT_DOUBLE_EQ(st.Rows[4].Distance, 10);
    EXPECT_DOUBLE_EQ(st.Rows[4].Direction, tachy::NoValue);
}

// "0" is no distance; in the "kod = numer" form "1111" marks a reference
// and leaves the number, code 4 alone does not; a station whose height is
// no number opens no task and its observations are not written.
TEST_F(FieldBookTest, PsionObsRecords) {
    const std::string bytes =
        "2 12 a b c 1.5\r\n"
        "4 11115 10.0 100.0 0 1.6 PAL\r\n"
        "4 6 20.0 99.0 12.5 1.7 BUD\r\n"
        "9 11117 30 98 0.000 1.8\r\n"
        "3 8 1 2 3 4\r\n"
        "2 13 a b c x\r\n"
        "5 9 1 2 3 4\r\n";
    EXPECT_EQ(convert(psionObs(true), bytes), "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_EQ(problems_, (std::vector<std::string>{
                             "wiersz 6: wysokość instrumentu",
                             "wiersz 6: stanowisko 13 bez wysokości instrumentu: jego obserwacji nie zapisano"}));
    EXPECT_EQ(files().size(), 1u);
    const tachy::Station st = station("12.tch");
    ASSERT_EQ(st.Rows.LastDataRow(), 3);
    EXPECT_EQ(st.Rows[1].Number, "5");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].Distance, tachy::NoValue);
    EXPECT_EQ(st.Rows[1].Code, "");
    EXPECT_EQ(st.Rows[2].Number, "6");
    EXPECT_FALSE(st.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[2].Distance, 12.5);
    EXPECT_EQ(st.Rows[3].Number, "7");
    EXPECT_TRUE(st.Rows[3].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[3].Distance, tachy::NoValue);

    clearFolder();
    convert(psionObs(false), bytes);
    const tachy::Station plain = station("12.tch");
    ASSERT_EQ(plain.Rows.LastDataRow(), 3);
    EXPECT_EQ(plain.Rows[1].Number, "11115");
    EXPECT_TRUE(plain.Rows[1].Reference);
    EXPECT_EQ(plain.Rows[1].Code, "PAL");
    EXPECT_TRUE(plain.Rows[2].Reference);
    EXPECT_EQ(plain.Rows[3].Number, "11117");
    EXPECT_FALSE(plain.Rows[3].Reference);
    EXPECT_DOUBLE_EQ(plain.Rows[3].Vertical, 98);
}

// -1 is an absent value; ":" a reference; a long station number names its
// task with 8 characters and its station with 10.
TEST_F(FieldBookTest, PsionSetRecords) {
    const std::string bytes =
        "*123456789AB\tx\ty\tz\t1.55\t\r\n"
        " 5\t10.0\t-1\t100.0\t1.5\t\r\n"
        ":6\t-1\t12.5\t-1\t-1\r\n"
        "#7\t1\t2\t3\t4\r\n";
    EXPECT_EQ(convert(psionSet(), bytes), "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_TRUE(problems_.empty());
    const tachy::Station st = station("12345678.tch");
    EXPECT_EQ(st.Data.Number, "123456789A");
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(st.Rows.LastDataRow(), 2);
    EXPECT_DOUBLE_EQ(st.Rows[1].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 10);
    EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, 1.5);
    EXPECT_FALSE(st.Rows[1].Reference);
    EXPECT_TRUE(st.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[2].Distance, 12.5);
    EXPECT_DOUBLE_EQ(st.Rows[2].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(st.Rows[2].Vertical, tachy::NoValue);
    EXPECT_DOUBLE_EQ(st.Rows[2].TargetHeight, tachy::NoValue);
}

}  // namespace fieldbooks_testing
}  // namespace kavro::transfer
