#include "compute/traverses/levelling/levelling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::levelling {
namespace {

constexpr double N = NoValue;

struct R {
    std::string number;
    double distance = N, I = N, II = N, intI = N, intII = N;
};

Book book(const std::vector<R>& rs) {
    Book b = EmptyBook();
    for (std::size_t i = 0; i < rs.size(); ++i) {
        LevellingRow& r = b[i];
        r.Number = rs[i].number;
        r.Distance = rs[i].distance;
        r.ReadingI = rs[i].I;
        r.ReadingII = rs[i].II;
        r.IntermediateI = rs[i].intI;
        r.IntermediateII = rs[i].intII;
    }
    return b;
}

// Bench marks by number; a number not in the map is rejected.
BenchmarkLookup heights(std::map<std::string, double> known, std::vector<std::string>* asked = nullptr) {
    return [known, asked](const std::string& n) -> std::optional<double> {
        if (asked) asked->push_back(n);
        auto it = known.find(n);
        if (it == known.end()) return std::nullopt;
        return it->second;
    };
}

TEST(LevellingLineTest, ToleranceOfFourStationsWithoutDistances) {
    // Readings give a 0.000 m line; the end is 4 mm higher.
    const std::vector<R> rows = {{"RP1", N, 1500}, {"", N, 1500}, {"", N, 1400}, {"", N, 1400},
                                 {"", N, 1300}, {"", N, 1300}, {"", N, 1200}, {"RP2", N, 1200}};
    for (ToleranceBasis basis : {ToleranceBasis::Length, ToleranceBasis::Stations}) {
        Book b = book(rows);
        const LineResult r = ComputeLevellingLine(b, basis, heights({{"RP1", 100.0}, {"RP2", 100.004}}));
        ASSERT_TRUE(r.Error.empty());
        EXPECT_EQ(r.RowCount, 8);
        EXPECT_EQ(r.Stations, 4);
        EXPECT_DOUBLE_EQ(r.Length, 400.0);
        EXPECT_NEAR(r.FhMax, 12.649, 0.001);
        EXPECT_NEAR(r.Fh, 0.004, 1e-12);
        EXPECT_NEAR(r.Correction, 0.001, 1e-12);
    }
    EXPECT_DOUBLE_EQ(ToleranceMm(ToleranceBasis::Length, 0, 9), 20 * std::sqrt(0.9));  // L 0: by stations
}

TEST(LevellingLineTest, MisclosureIsSpreadEvenlyAndTheLineEndsOnTheEndHeight) {
    // Three stations of +1.000, -0.500, +0.250 m; the end 6 mm higher.
    Book b = book({{"RP1", 20, 2000}, {"A", 20, 1000}, {"A", 20, 1200}, {"B", 20, 1700},
                   {"B", 20, 1500}, {"RP2", 20, 1250}});
    const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 50.0}, {"RP2", 50.756}}));
    EXPECT_NEAR(r.Fh, 0.006, 1e-12);
    EXPECT_NEAR(r.Correction, 0.002, 1e-12);
    EXPECT_NEAR(r.Measured, 0.750, 1e-12);
    EXPECT_NEAR(r.Theoretical, 0.756, 1e-12);
    EXPECT_NEAR(r.FhMax, 20 * std::sqrt(0.12), 1e-9);
    EXPECT_DOUBLE_EQ(b[0].H, 50.0);
    EXPECT_NEAR(b[1].H, 51.002, 1e-12);
    EXPECT_NEAR(b[2].H, 51.002, 1e-12);
    EXPECT_NEAR(b[3].H, 50.504, 1e-12);
    EXPECT_DOUBLE_EQ(b[5].H, 50.756);
    const std::vector<std::uint8_t> roles = {RoleBack, RoleFore, RoleBack, RoleFore, RoleBack, RoleFore};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)].Role, roles[static_cast<std::size_t>(i)]);
    // Single measurement: dh on the back rows, no fdh.
    EXPECT_DOUBLE_EQ(b[0].Dh, 1000);
    EXPECT_EQ(b[1].Dh, N);
    EXPECT_EQ(b[1].Fdh, N);
}

TEST(LevellingLineTest, ClosedLoopTakesTheStartHeight) {
    Book b = book({{"RP1", 30, 1500}, {"T", 30, 1000}, {"T", 30, 1100}, {"RP1", 30, 1603}});
    std::vector<std::string> asked;
    const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 10.0}}, &asked));
    EXPECT_EQ(asked, std::vector<std::string>{"RP1"});
    EXPECT_DOUBLE_EQ(r.End, 10.0);
    EXPECT_NEAR(r.Fh, 0.003, 1e-12);
    EXPECT_DOUBLE_EQ(b[3].H, 10.0);
}

TEST(LevellingLineTest, AMeasurementCountsOnlyWithBothReadings) {
    struct Case {
        const char* what;
        std::vector<R> rows;
        double M;  // m, the station difference
        double backDh, foreDh, foreFdh;
    };
    const std::vector<Case> cases = {
        {"+2 mm and 0 mm give their mean", {{"A", N, 1502, 1550}, {"B", N, 1500, 1550}}, 0.001, 2, 0, -2},
        {"back II without fore II is no measurement", {{"A", N, 1600, 1650}, {"B", N, 1500}}, 0.1, 100, N, N},
        {"only the second measurement", {{"A", N, N, 1650}, {"B", N, N, 1450}}, 0.2, N, 200, N},
        {"no complete measurement", {{"A", N, 1600}, {"B", N, N, 1450}}, 0.0, N, N, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book b = book(c.rows);
        const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"A", 1.0}}));
        EXPECT_EQ(r.End, N);
        EXPECT_EQ(r.Fh, N);
        EXPECT_EQ(r.Correction, 0);
        EXPECT_NEAR(b[1].H, 1.0 + c.M, 1e-12);
        EXPECT_EQ(b[0].Dh, c.backDh);
        EXPECT_EQ(b[1].Dh, c.foreDh);
        EXPECT_EQ(b[1].Fdh, c.foreFdh);
    }
}

TEST(LevellingLineTest, StartAndEndQuestions) {
    const std::vector<R> rows = {{"RP1", N, 1500}, {"RP2", N, 1000}};
    // Start rejected: nothing computed, nothing changed.
    Book b = book(rows);
    b[1].H = 7.0;
    LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP2", 1.0}}));
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(b[1].H, 7.0);
    EXPECT_EQ(b[0].Role, RoleOther);
    // End rejected: the line without closure.
    b = book(rows);
    r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 1.0}}));
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(r.FhMax, N);
    EXPECT_NEAR(b[1].H, 1.5, 1e-12);
    EXPECT_NEAR(r.Measured, 0.5, 1e-12);
    EXPECT_EQ(r.Theoretical, N);
}

TEST(LevellingLineTest, AnIntermediateBetweenBackAndForeIsRefused) {
    Book b = book({{"RP1", N, 1500}, {"RP2", N, 1000}, {"A", N, 1200}, {"p", N, N, N, 900}, {"B", N, 1100}});
    std::vector<std::string> asked;
    const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 1.0}}, &asked));
    EXPECT_NE(r.Error.find("Wiersz 4"), std::string::npos) << r.Error;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(b[1].H, N);
}

TEST(LevellingLineTest, IntermediateSightsAfterTheLastForeSight) {
    // Back 1500 on RP1 (10.000): horizon 11.500 (first), 11.550 (second).
    Book b = book({{"RP1", N, 1500, 1550}, {"RP2", N, 1000, 1050}, {"p1", N, N, N, 1200, 1250},
                   {"p2", N, N, N, N, 1350}, {"", N}, {"", N}});
    b[4].H = 3.0;  // after two rows without readings: not in the line
    const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 10.0}}));
    EXPECT_EQ(r.RowCount, 4);
    EXPECT_NEAR(b[2].H, 10.3, 1e-12);
    EXPECT_NEAR(b[2].Fdh, 0, 1e-9);
    EXPECT_NEAR(b[3].H, 10.2, 1e-12);
    EXPECT_EQ(b[3].Role, RoleOther);
    EXPECT_EQ(b[4].H, 3.0);
}

TEST(LevellingLineTest, OneRowWithoutReadingsDoesNotEndTheBook) {
    Book b = book({{"RP1", N, 1500}, {"A", N, 1000}, {"", N}, {"B", N, 1200}, {"", N}, {"", N}});
    EXPECT_EQ(LineRowCount(b), 4);
    EXPECT_EQ(LineRowCount(EmptyBook()), 0);
}

TEST(LevellingLineTest, TurningPointsTakeTheCarriedNumber) {
    Book b = book({{"RP1", N, 1500}, {"T1", N, 1000}, {"", N, 1200}, {"RP2", N, 1100}});
    ComputeLevellingLine(b, ToleranceBasis::Length, heights({{"RP1", 1.0}, {"RP2", 1.6}}));
    EXPECT_EQ(b[2].Number, "T1");
}

TEST(LevellingStoreTest, StoresEachNumberOnceComparingWholeNumbers) {
    Book b = book({{"RP1"}, {"ABCDEFGHIJKL1"}, {"ABCDEFGHIJKL"}, {"ABCDEFGHIJKL"}, {"  "}, {"RP1"}, {"Q"}});
    for (int i = 0; i < 7; ++i) b[static_cast<std::size_t>(i)].H = i;
    std::vector<std::pair<std::string, double>> stored;
    const int n = StoreLevellingPoints(b, 7, [&](const LevellingRow& r) -> std::optional<std::string> {
        stored.emplace_back(r.Number, r.H);
        if (r.Number == "Q") return std::nullopt;  // the batch was aborted
        return r.Number == "RP1" ? std::string("RP1a") : r.Number;
    });
    const std::vector<std::pair<std::string, double>> expected = {
        {"ABCDEFGHIJKL1", 1}, {"ABCDEFGHIJKL", 2}, {"RP1", 5}, {"Q", 6}};
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(b[5].Number, "RP1a");
    EXPECT_EQ(b[0].Number, "RP1");  // the start bench mark is never stored
}

TEST(LevellingGeneratorTest, BookFromHeights) {
    Book b = EmptyBook();
    b[0].H = 100.000;
    b[1].H = 100.500;
    b[2].H = 100.500;
    b[3].H = 99.2344;
    b[5].H = 5.0;  // its back row has no height
    std::mt19937 random(7);
    std::string message;
    GeneratorParams p;
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(MakeBookFromHeights(b, p, random, message)) << message;
        EXPECT_DOUBLE_EQ(b[0].ReadingI - b[1].ReadingI, 500);
        for (int i : {0, 1}) {
            EXPECT_GE(b[static_cast<std::size_t>(i)].ReadingI, 500);
            EXPECT_LE(b[static_cast<std::size_t>(i)].ReadingI, 1999);
            EXPECT_DOUBLE_EQ(b[static_cast<std::size_t>(i)].ReadingII, b[static_cast<std::size_t>(i)].ReadingI + 50);
        }
        EXPECT_DOUBLE_EQ(b[2].ReadingI - b[3].ReadingI, -1266);
        EXPECT_EQ(b[5].ReadingI, N);
    }
    // The book computed again gives the heights back, to the millimetre.
    b[0].Number = "A";
    Book computed = b;
    computed.resize(4);
    computed.resize(kRows);
    ComputeLevellingLine(computed, ToleranceBasis::Length, heights({{"A", 100.0}}));
    EXPECT_NEAR(computed[1].H, 100.5, 1e-9);
    EXPECT_NEAR(computed[3].H, 100.5 - 1.266, 1e-9);
    // With an error e the readings II lie within c +- e of readings I, one sign per pair.
    p.Error = 3;
    ASSERT_TRUE(MakeBookFromHeights(b, p, random, message));
    const double s0 = b[0].ReadingII - b[0].ReadingI - 50, s1 = b[1].ReadingII - b[1].ReadingI - 50;
    EXPECT_LE(std::fabs(s0), 3);
    EXPECT_LE(std::fabs(s1), 3);
    EXPECT_GE(s0 * s1, 0);
}

TEST(LevellingGeneratorTest, ParametersThatLeaveNoBackReadingAreRefused) {
    struct Case {
        GeneratorParams p;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{500, 1999, 50, 0}, true}, {{500, 550, 50, 0}, false}, {{500, 552, 50, 0}, true},
        {{1999, 500, 50, 0}, false}, {{500, 1999, 50, -1}, false}, {{-10, 5, 3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.Min) + " " + std::to_string(c.p.Max) + " " + std::to_string(c.p.Constant));
        EXPECT_EQ(CheckGeneratorParams(c.p).empty(), c.ok);
        Book b = EmptyBook();
        b[0].H = 1;
        b[1].H = 1;
        std::mt19937 random(1);
        std::string message;
        EXPECT_EQ(MakeBookFromHeights(b, c.p, random, message), c.ok);
        if (!c.ok) {
            EXPECT_EQ(b[0].ReadingI, N);
        }
    }
}

TEST(LevellingGeneratorTest, IntermediatesFromHeightsStartAtTheFirstStation) {
    Book b = EmptyBook();
    b[1].H = 9.0;  // row 2 before any station: left alone
    b[2].ReadingI = 1500;
    b[2].ReadingII = 1550;
    b[2].H = 10.0;
    b[3].ReadingI = 1000;
    b[3].H = 10.5;
    b[4].H = 10.2;
    b[5].H = 9.9;
    EXPECT_EQ(MakeIntermediatesFromHeights(b, false), 2);
    EXPECT_EQ(b[1].IntermediateI, N);
    EXPECT_NEAR(b[4].IntermediateI, 1300, 1e-9);
    EXPECT_NEAR(b[5].IntermediateI, 1600, 1e-9);
    EXPECT_EQ(MakeIntermediatesFromHeights(b, true), 2);
    EXPECT_NEAR(b[4].IntermediateI, 1350, 1e-9);
}

TEST(LevellingGeneratorTest, RenumberIntermediates) {
    Book b = book({{"RP1", N, 1}, {"a", N, N, N, 5}, {"b", N, N, N, N, 5}, {"c", N, N, N, 7}});
    EXPECT_EQ(RenumberIntermediates(b, 10, 5, "P", "/1"), 2);
    EXPECT_EQ(b[1].Number, "P10/1");
    EXPECT_EQ(b[2].Number, "b");
    EXPECT_EQ(b[3].Number, "P15/1");
    RenumberIntermediates(b, 0, -1, "XXXXXXXX", "YYYYYYYY");
    EXPECT_EQ(b[1].Number, "XXXXXXXXP10/1YY");
}

// Lines of 50 stations computed by levelling_reference.py (numpy).
TEST(LevellingReferenceTest, RandomLinesAgreeWithTheReferenceComputation) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/traverses/levelling/tests/data/levelling_reference.txt");
    ASSERT_TRUE(in) << "reference file missing";
    auto value = [](const std::string& t) { return t == "-" ? N : std::stod(t); };
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream head(line);
        std::string tag, name, basis, hp, hk;
        head >> tag >> name >> basis >> hp >> hk;
        ASSERT_EQ(tag, "case");
        SCOPED_TRACE(name);
        Book b = EmptyBook();
        std::size_t n = 0;
        LineResult r;
        while (std::getline(in, line) && line != "end") {
            std::istringstream s(line);
            s >> tag;
            if (tag == "row") {
                std::string num, d, i1, i2, p1, p2;
                s >> num >> d >> i1 >> i2 >> p1 >> p2;
                LevellingRow& row = b.at(n++);
                row.Number = num == "_" ? "" : num;
                row.Distance = value(d);
                row.ReadingI = value(i1);
                row.ReadingII = value(i2);
                row.IntermediateI = value(p1);
                row.IntermediateII = value(p2);
            } else if (tag == "expect") {
                r = ComputeLevellingLine(b, basis == "length" ? ToleranceBasis::Length : ToleranceBasis::Stations,
                                         heights({{"RP1", std::stod(hp)}, {"RP2", std::stod(hk)}}));
                ASSERT_TRUE(r.Error.empty()) << r.Error;
                std::string fh, fhMax, L, v;
                int stations = 0;
                s >> fh >> fhMax >> L >> stations >> v;
                EXPECT_EQ(r.RowCount, static_cast<int>(n));
                EXPECT_NEAR(r.Fh, std::stod(fh), 1e-8);
                EXPECT_NEAR(r.FhMax, std::stod(fhMax), 1e-8);
                EXPECT_NEAR(r.Length, std::stod(L), 1e-8);
                EXPECT_EQ(r.Stations, stations);
                EXPECT_NEAR(r.Correction, std::stod(v), 1e-10);
            } else if (tag == "h") {
                int row = 0;
                std::string H, dh, fdh;
                s >> row >> H >> dh >> fdh;
                const LevellingRow& x = b.at(static_cast<std::size_t>(row - 1));
                SCOPED_TRACE("row " + std::to_string(row));
                // To 0.01 mm.
                auto same = [](double got, double want, double tolerance) {
                    if (want == N) {
                        EXPECT_EQ(got, N);
                    } else {
                        EXPECT_NEAR(got, want, tolerance);
                    }
                };
                same(x.H, value(H), 1e-5);
                same(x.Dh, value(dh), 0.01);
                same(x.Fdh, value(fdh), 0.01);
            }
        }
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace kavro::levelling
