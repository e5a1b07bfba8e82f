// The Polvik readers: the organiser's station files (Psion XP, LZ), the
// WorkAbout stream and the Leica text of Polvik.
#include "devices/tachymetry/polvik.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "devices/tachymetry/receptionplans.h"
#include "devices/tachymetry/tests/transferfixture.h"
#include "devices/tachymetry/workabout.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Marks a value expected to be absent. Comparing with it passes when the reader left the marker
// and fails for 0.
constexpr double N = NoValue;

// The tables fill this by position, so the order of the members is part of every case: number,
// code, distance, direction, vertical, target height, reference.
struct Row {
    std::string number, code;
    double distance, direction, vertical, targetHeight;
    bool reference;
};
// Compares a row read back from a written task, so an absent value must also survive the writing
// and reading. `where` names the row in a failure.
void expectRow(const tachy::ObservationRow& o, const Row& r, const std::string& where) {
    EXPECT_EQ(o.Number, r.number) << where;
    EXPECT_EQ(o.Code, r.code) << where;
    EXPECT_DOUBLE_EQ(o.Distance, r.distance) << where;
    EXPECT_DOUBLE_EQ(o.Direction, r.direction) << where;
    EXPECT_DOUBLE_EQ(o.Vertical, r.vertical) << where;
    EXPECT_DOUBLE_EQ(o.TargetHeight, r.targetHeight) << where;
    EXPECT_EQ(o.Reference, r.reference) << where;
}

TEST(ParsePsionXpLine, FourOrFiveTabsAndTheCodeAfterTheHeight) {
    const struct {
        const char* line;
        Row row;
        std::vector<int> bad;
    } cases[] = {
        {"101\t10.5\t123.4567\t99.5\t1.6", {"101", "", 10.5, 123.4567, 99.5, 1.6, false}, {}},
        {"101\tKOD12\t10.5\t123.4567\t99.5\t1.6", {"101", "KOD12", 10.5, 123.4567, 99.5, 1.6, false}, {}},
        // Six TABs: the code follows the target height.
        {"$7\t10\t0\t100\t1.5\tWALLS\tx", {"7", "WALLS", 10, 0, 100, 1.5, true}, {}},
        // Missing values are absent, not 0; a field that is no number too.
        {"1\t2", {"1", "", 2, N, N, N, false}, {}},
        {"5\t\t\t\t", {"5", "", N, N, N, N, false}, {}},
        {"5\t1,5\t10\tx\t1.5", {"5", "", N, 10, N, 1.5, false}, {2, 4}},
        {"12345678901\t1\t2\t3\t4", {"1234567890", "", 1, 2, 3, 4, false}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> bad;
        const ObservationRecord r = ParsePsionXpLine(c.line, &bad);
        EXPECT_EQ(r.number, c.row.number) << c.line;
        EXPECT_EQ(r.code, c.row.code.substr(0, 5)) << c.line;
        EXPECT_DOUBLE_EQ(r.distance, c.row.distance) << c.line;
        EXPECT_DOUBLE_EQ(r.direction, c.row.direction) << c.line;
        EXPECT_DOUBLE_EQ(r.vertical, c.row.vertical) << c.line;
        EXPECT_DOUBLE_EQ(r.targetHeight, c.row.targetHeight) << c.line;
        EXPECT_EQ(r.reference, c.row.reference) << c.line;
        EXPECT_EQ(bad, c.bad) << c.line;
    }
}

TEST(PolvikReceptionPlans, TheOrganiserAndTheWorkAboutOnTheirPorts) {
    const struct {
        TachyReception kind;
        devices::PortParity parity;
        int data, stop;
        std::string capture;
        std::size_t kept;  // 0: never ends
        const char* memo;
    } cases[] = {
        // "}" inside a file is no end.
        {TachyReception::PsionOrganiser, devices::PortParity::Odd, 7, 2, "?a.tch#1}2!}after", 12,
         "Wybierz opcje \"POLVIK -> Transmisje -> Tachimetria \" w Psion"},
        {TachyReception::PsionWorkAbout, devices::PortParity::None, 8, 1, "@S1\r\n}\x18more", 7,
         "Wybierz \"POLVIK -> Zbiory -> WorkAbout->PC->Tachimetria\" w Psion"},
        {TachyReception::PolvikText, devices::PortParity::None, 8, 1, "@1\r\n\x04!}\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        const ReceptionPlan plan = PlanOf(c.kind);
        EXPECT_EQ(plan.port.baud, 9600);
        EXPECT_EQ(plan.port.parity, c.parity) << c.capture;
        EXPECT_EQ(plan.port.dataBits, c.data) << c.capture;
        EXPECT_EQ(plan.port.stopBits, c.stop) << c.capture;
        if (*c.memo)
            EXPECT_EQ(plan.memo, (std::vector<std::pair<int, std::string>>{{2, c.memo}}));
        else
            EXPECT_TRUE(plan.memo.empty());
        const auto r = MakeReception(c.kind);
        EXPECT_EQ(r->Start(0), "");
        // One byte at a time, so an end mark of two characters arrives split. Bytes fed after the
        // end must not be added to what is kept.
        for (const char b : c.capture) EXPECT_EQ(r->Feed(std::string(1, b), 0), "");
        EXPECT_EQ(r->Done(), c.kept != 0) << c.capture;
        EXPECT_EQ(r->Raw(), c.capture.substr(0, c.kept ? c.kept : std::string::npos)) << c.capture;
    }
}

class PolvikReaderTest : public TaskFolderTest {
protected:
    // `keep` is moved into the reader; by default it is an empty StationFileFolder.
    std::string xp(const std::string& bytes, std::size_t piece = 0, StationFileFolder keep = {}) {
        TaskWriter writer(dir_);
        PsionXpReader reader(writer, std::move(keep));
        return run(reader, bytes, piece);
    }
    std::string workAbout(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_);
        WorkAboutReader reader(writer);
        return run(reader, bytes, piece);
    }
    std::string text(const std::string& bytes, bool reduced, std::size_t piece = 0) {
        TaskWriter writer(dir_);
        PolvikTextReader reader(writer, reduced);
        return run(reader, bytes, piece);
    }
    // Runs `convert` whole, byte by byte and in 7-byte pieces: the same
    // files each time.
    template <class F>
    std::map<std::string, std::string> samePieces(F convert) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            convert(piece);
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        return first;
    }
};

TEST_F(PolvikReaderTest, AnOrganiserStationFileBecomesTheTaskOfItsName) {
    const auto got = samePieces([&](std::size_t piece) {
        // "?" starts a file's name and "#" ends it, "&" ends a line, "!" ends the file and "}" the
        // transmission. The name's ".TCH" becomes ".tch".
        EXPECT_EQ(xp("?ST1.TCH#1\t2&!}", piece), "Konwersja zakończona\r\nWczytano stanowisk: 1");
    });
    ASSERT_EQ(got.size(), 1u);
    const tachy::Station s = station("ST1.tch");
    // The only line is the station: number 1, distance 2 (not 1: slope).
    EXPECT_EQ(s.Data.Number, "1");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    // The line stops after the distance, so the height is absent, which is not the same as 0.
    EXPECT_GE(s.Data.InstrumentHeight, kAbsent);
    EXPECT_EQ(s.Rows.LastDataRow(), 0);
}

TEST_F(PolvikReaderTest, OrganiserFilesKeepTheirWholeNamesAndOnlyStationFilesAreTaken) {
    const std::string bytes =
        "?STATION10.TCH#101\t10\t0\t100\t1.5&$102\tOSN\t20\t50\t99\t1.6&S10\t1\t\t1\t1.55&!"
        "?STATION11.tch#201\t5\t10\t-0.5\t1.5&S11\t\t\t\t1.4&!"
        "?../../h.INI#[opcje]&log=0&!"
        "?init.INI#x!"
        "?../ST2.TCH#1\t1\t1\t1\t1&S2\t0\t0\t0\t1.5&!"
        "?ST3.TCH#1\t1\t1\t1\t1&}";
    const auto got = samePieces([&](std::size_t piece) {
        EXPECT_EQ(xp(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3");
    });
    std::vector<std::string> names;
    for (const auto& [name, _] : got) names.push_back(name);
    // The names are in the map's order, not the order of arrival.
    EXPECT_EQ(names, (std::vector<std::string>{"ST2.tch", "STATION10.tch", "STATION11.tch"}));
    // The files are named as they were received, path included. The messages mean "skipped (not a
    // .tch station file)" and "not received completely, skipped".
    EXPECT_EQ(problems_, (std::vector<std::string>{"../../h.INI: pominięty (nie jest plikiem stanowiska .tch)",
                                                   "init.INI: pominięty (nie jest plikiem stanowiska .tch)",
                                                   "ST3.TCH: odebrany nie w całości, pominięty"}));

    const tachy::Station s = station("STATION10.tch");
    EXPECT_EQ(s.Data.Number, "S10");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    // The station line has 1 in the distance field and 1 in the vertical field: the first means
    // reduced distances, the second height differences. Its last value, 1.55, is the instrument
    // height.
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    expectRow(s.Rows[1], {"101", "", 10, 0, 100, 1.5, false}, "101");
    expectRow(s.Rows[2], {"102", "OSN", 20, 50, 99, 1.6, true}, "102");
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
    const tachy::Station t = station("STATION11.tch");
    // The station line of S11 has an empty distance field, so the distances are spatial.
    EXPECT_EQ(t.Distances, tachy::DistanceMode::Spatial);
    expectRow(t.Rows[1], {"201", "", 5, 10, -0.5, 1.5, false}, "201");
}

TEST_F(PolvikReaderTest, AFileCutOffIsNotConvertedAndTheRunFolderKeepsNothing) {
    const std::string folder = dir_ + "/run";
    std::filesystem::create_directory(folder);
    // B.TCH stops in the middle of its station line, with neither "&" nor "!". A.TCH before it was
    // complete and keeps its task.
    xp("?A.TCH#1\t1\t1\t1\t1&S\t0\t0\t0\t1.5&!?B.TCH#1\t1\t1\t1\t1&S\t0", 0, StationFileFolder{folder});
    EXPECT_EQ(stations_, 1);
    EXPECT_EQ(problems_, std::vector<std::string>{"B.TCH: odebrany nie w całości, pominięty"});
    // The folder itself must still exist, as is_empty raises an error on a path that does not.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::exists(path("A.tch")));
    EXPECT_FALSE(std::filesystem::exists(path("B.tch")));
}

TEST(ParseWorkAboutLine, FieldsByTabOrBlanksAndTheStationStamp) {
    const struct {
        const char* line;
        Row row;
        const char* date;
        const char* time;
    } cases[] = {
        {"S1  [2004-5-7/8:3]  1  0  1  1.55", {"S1", "[2004", 1, 0, 1, 1.55, false}, "2004-05-07", "08:03"},
        {"S2\t[2010-12-31/23:59]\t0\t\t0\t1.6", {"S2", "[2010", 0, N, 0, 1.6, false}, "2010-12-31", "23:59"},
        {"$101\tOSN\t 10.5 \t0\t100\t1.5", {"101", "OSN", 10.5, 0, 100, 1.5, true}, "", ""},
        {"  102   K   20   50.5  99  ", {"102", "K", 20, 50.5, 99, N, false}, "", ""},
        // A TAB line keeps blanks inside its fields.
        {"10 3\tA B\t1\t2\t3\t4", {"10 3", "A B", 1, 2, 3, 4, false}, "", ""},
    };
    for (const auto& c : cases) {
        const WorkAboutLine w = ParseWorkAboutLine(c.line);
        EXPECT_EQ(w.record.number, c.row.number) << c.line;
        EXPECT_EQ(w.record.code, c.row.code) << c.line;
        EXPECT_DOUBLE_EQ(w.record.distance, c.row.distance) << c.line;
        EXPECT_DOUBLE_EQ(w.record.direction, c.row.direction) << c.line;
        EXPECT_DOUBLE_EQ(w.record.vertical, c.row.vertical) << c.line;
        EXPECT_DOUBLE_EQ(w.record.targetHeight, c.row.targetHeight) << c.line;
        EXPECT_EQ(w.record.reference, c.row.reference) << c.line;
        EXPECT_EQ(w.date, c.date) << c.line;
        EXPECT_EQ(w.time, c.time) << c.line;
        EXPECT_FALSE(w.badDate) << c.line;
    }
    // No minutes, a month that is no number, and no closing bracket. Each sets badDate and leaves
    // the date empty instead of half filled.
    for (const char* bad : {"S [2004-5-7/8]", "S [2004-x-7/8:3]", "S [2004-5-7/8:3"}) {
        const WorkAboutLine w = ParseWorkAboutLine(bad);
        EXPECT_TRUE(w.badDate) << bad;
        EXPECT_EQ(w.date, "") << bad;
    }
    // Fields count from 1: the distance "1,5" with its comma is field 3, the vertical "x" is field
    // 5.
    EXPECT_EQ(ParseWorkAboutLine("1 K 1,5 2 x 4").badFields, (std::vector<int>{3, 5}));
}

TEST(WorkAboutSplitter, NamingLinesStartFilesAndOnlyLinesOfAFileAreKept) {
    WorkAboutSplitter s;
    // The literal is split after \x11 because the digits of 101 would otherwise be read as part of
    // the escape. Control characters before "@ST5" and before 101 are dropped, and the line
    // containing 0x18 is not kept. "@ST5" gets ".TCH", while "@init.INI" keeps its own extension.
    s.Feed("before\r\n\x02@ST5\r\nS5 K 0 0 0 1.5\r\n\x13\x11" "101 K 1 2 3 4\r\nskip\x18\r\nLINIA1.NIW\r\n"
           "n1\r\n  ST6.TCH  \r\ns6\n@init.INI\r\ni\r\n");
    s.Finish();
    // Turned into pairs of name and lines, which can be compared as a whole.
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (const WorkAboutFile& f : s.Files()) got.emplace_back(f.name, f.lines);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                       {"ST5.TCH", {"S5 K 0 0 0 1.5", "101 K 1 2 3 4"}},
                       {"LINIA1.NIW", {"LINIA1.NIW", "n1"}},
                       {"ST6.TCH", {"s6"}},
                       {"init.INI", {"i"}},
                   }));
}

TEST_F(PolvikReaderTest, AWorkAboutStreamGivesATaskPerStationFile) {
    // Here the station is the first line of a file, not the last as in the organiser's files.
    const std::string stream =
        "@STATION10\r\nS10 [2004-5-7/8:3] 1 0 1 1.55\r\n$101 OSN 10 0 100 1.5\r\n102 K 20 50 x 1.6\r\n"
        "\t\t\r\n"
        "LINIA.NIW\r\nA B 1 2\r\n"
        "@init.INI\r\n[opcje]\r\n"
        "ST2.TCH\r\nS2\t\t0\t\t0\t1.4\r\n201\t\t5\t10\t99\t1.5\r\n\x18";
    const auto got = samePieces([&](std::size_t piece) {
        EXPECT_EQ(workAbout(stream, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2");
    });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(problems_, (std::vector<std::string>{"STATION10.TCH, wiersz 3: pole 5",
                                                   "LINIA.NIW: pominięty (nie jest plikiem stanowiska .tch)",
                                                   "init.INI: pominięty (nie jest plikiem stanowiska .tch)"}));
    const tachy::Station s = station("STATION10.tch");
    EXPECT_EQ(s.Data.Number, "S10");
    EXPECT_EQ(s.Data.Date, "2004-05-07");
    EXPECT_EQ(s.Data.Time, "08:03");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    // Fields 3 and 5 of the S10 line are both 1. In ST2 they are 0, which gives spatial distances
    // and zenith angles.
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    expectRow(s.Rows[1], {"101", "OSN", 10, 0, 100, 1.5, true}, "101");
    expectRow(s.Rows[2], {"102", "K", 20, 50, N, 1.6, false}, "102");
    EXPECT_EQ(s.Rows.LastDataRow(), 2);  // the line with no number is no row
    const tachy::Station t = station("ST2.tch");
    EXPECT_EQ(t.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(t.Verticals, tachy::VerticalMode::Zenith);
    expectRow(t.Rows[1], {"201", "", 5, 10, 99, 1.5, false}, "201");
}

TEST_F(PolvikReaderTest, LeicaTextStationsObservationsAndPoints) {
    // "@" and a number begin a station, and the line after it is the instrument height. An
    // observation has number, distance, direction, vertical and target height, then up to three
    // coordinates; with at least one of them it is also stored as a point.
    const std::string bytes =
        "1 100 200 300 0 5000 6000 100\n"  // before any station: a point, no row
        "@0012\n 1.550 \n"
        "$101 10.5 0 100 1.5\n"              // five fields: no point
        "102\t20 x\t50\t99\t1.6\t5100\t6100\n"  // TAB: "20 x" is no number
        "103 30 60 98 1.6 5200\n"           // six fields: X only
        "\n"
        "@000\nabc\n"
        "201 5 10\n";
    // The flag changes how the task is marked, not its numbers: the same rows are expected both
    // times.
    for (const bool reduced : {false, true}) {
        const auto got = samePieces([&](std::size_t piece) {
            EXPECT_EQ(text(bytes, reduced, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2");
        });
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 5: pole 2", "wiersz 9: wysokość instrumentu"}));
        // Leading zeros are dropped: "0012" becomes 12, and "000" becomes 0, not an empty number.
        const tachy::Station s = station("12.tch");
        EXPECT_EQ(s.Data.Number, "12");
        EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
        EXPECT_EQ(s.Distances, reduced ? tachy::DistanceMode::Reduced : tachy::DistanceMode::Spatial);
        EXPECT_EQ(s.Verticals, reduced ? tachy::VerticalMode::HeightDifference : tachy::VerticalMode::Zenith);
        expectRow(s.Rows[1], {"101", "", 10.5, 0, 100, 1.5, true}, "101");
        expectRow(s.Rows[2], {"102", "", N, 50, 99, 1.6, false}, "102");
        expectRow(s.Rows[3], {"103", "", 30, 60, 98, 1.6, false}, "103");
        EXPECT_EQ(s.Rows.LastDataRow(), 3);
        const tachy::Station z = station("0.tch");
        EXPECT_EQ(z.Data.Number, "0");
        // The unreadable height is left absent, and the station still takes observation 201.
        EXPECT_GE(z.Data.InstrumentHeight, kAbsent);
        expectRow(z.Rows[1], {"201", "", 5, 10, N, N, false}, "201");
        // Points 1, 102 and 103 have coordinates, while 101 and 201 end before them. Point 102
        // lacks H and 103 lacks Y and H; both are stored with those values absent.
        ASSERT_EQ(points_.size(), 3u);
        EXPECT_EQ(points_[0].number, "1");
        EXPECT_DOUBLE_EQ(points_[0].X, 5000);
        EXPECT_DOUBLE_EQ(points_[0].Y, 6000);
        EXPECT_DOUBLE_EQ(points_[0].H, 100);
        EXPECT_EQ(points_[1].number, "102");
        EXPECT_DOUBLE_EQ(points_[1].Y, 6100);
        EXPECT_GE(points_[1].H, kAbsent);
        EXPECT_EQ(points_[2].number, "103");
        EXPECT_DOUBLE_EQ(points_[2].X, 5200);
        EXPECT_GE(points_[2].Y, kAbsent);
    }
}

TEST_F(PolvikReaderTest, LeicaTextWithoutAStationWritesNoTask) {
    // Neither line has a station to belong to, so no task is written. The first has coordinates
    // and is stored as a point, the second has none.
    EXPECT_EQ(text("1 0 0 0 0 10 20 30\r\n2 0 0 0 0\r\n", false), "Konwersja zakończona\r\nWczytano stanowisk: 0");
    EXPECT_TRUE(files().empty());
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "1");
    text("@\r\n1.5\r\n1 0 0 0 0\r\n", false);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 1: brak numeru stanowiska"});
}

}  // namespace
}  // namespace kavro::transfer
