// The precise levelling computation: scale reduction, the right - left check,
// the stations of both runs, closure, intermediate sights, the unit and the
// re-referencing of heights, storing, and lines checked against numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "compute/traverses/precise/precise.h"
#include "testline.h"

using namespace kavro::precise;
using namespace kavro::precise::test;

namespace {

TEST(PreciseReductionTest, PairsOfScaleReadings) {
    struct Case {
        double left, right;
        bool cm;
        double expected;
    };
    const Case cases[] = {
        {100, -100, true, (100 + 606400) / 2.0},   // a negative reading takes the constant
        {100, -100, false, (100 + 606400) / 4.0},  // and is halved again on a half-centimetre staff
        {150000, 756500, true, 453250},
        {150000, NoValue, true, 150000},           // left alone
        {-500, NoValue, false, 606000 / 2.0},
        {NoValue, 756500, true, NoValue},          // a right reading alone is ignored
    };
    for (const Case& c : cases) EXPECT_EQ(ReducedPair(c.left, c.right, c.cm), c.expected) << c.left << " " << c.right;
}

TEST(PreciseReductionTest, RightMinusLeftAgainstTheInterval) {
    struct Case {
        double left, right;
        bool shown, red;
        long long value;
    };
    const Case cases[] = {
        {100000, 706500, true, false, 606500},
        {100000, 706501, true, true, 606501},
        {100000, 706499, true, true, 606499},
        {100000, 706500.4, true, false, 606500},  // whole numbers compared
        {100000, 706500.6, true, true, 606501},
        {100000, NoValue, false, false, 0},
        {NoValue, 706500, false, false, 0},
    };
    for (const Case& c : cases) {
        PreciseLevellingRow r;
        r.LeftI = c.left;
        r.RightI = c.right;
        r.IntermediateLeftII = 0;  // its own pair: 0 and 606500 is white
        r.IntermediateRightII = 606500;
        const auto p = RightLeftCheck(r, kScaleConstant, kScaleConstant);
        EXPECT_EQ(p[0].Shown, c.shown) << c.right;
        EXPECT_EQ(p[0].Red, c.red) << c.right;
        if (c.shown) {
            EXPECT_EQ(p[0].Value, c.value);
        }
        EXPECT_FALSE(p[1].Shown);
        EXPECT_TRUE(p[3].Shown);
        EXPECT_FALSE(p[3].Red);
    }
    PreciseLevellingRow r;
    r.LeftII = 0;
    r.RightII = 606000;
    EXPECT_FALSE(RightLeftCheck(r, 605000, 607000)[1].Red);
    EXPECT_TRUE(RightLeftCheck(r, 606100, 607000)[1].Red);
}

TEST(PreciseReductionTest, AnswersAreRead) {
    EXPECT_EQ(ParseHeightAnswer("12,5"), 12.5);
    EXPECT_EQ(ParseHeightAnswer(" 101.25 "), 101.25);
    EXPECT_EQ(ParseHeightAnswer(""), std::nullopt);
    EXPECT_EQ(ParseHeightAnswer("12a"), std::nullopt);
    EXPECT_EQ(ParseLeadingInteger("606400"), 606400);
    EXPECT_EQ(ParseLeadingInteger("606400abc"), 606400);
    EXPECT_EQ(ParseLeadingInteger("-12"), -12);
    EXPECT_EQ(ParseLeadingInteger("abc"), 0);
}

// Three stations RP1 -> 1 -> 2 -> RP2, each rising 1.000 m in both runs.
std::vector<PreciseLevellingRow> threeStations() {
    return {Sight("RP1", 2.0, 2.3, 30), Sight("1", 1.0, 1.3, 30), Sight("1", 2.0, 2.3, 25),
            Sight("2", 1.0, 1.3, 25), Sight("2", 2.0, 2.3, 20), Sight("RP2", 1.0, 1.3, 20)};
}

TEST(PreciseLineTest, MisclosureIsSpreadOverTheStations) {
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}, {"RP2", 103.003}};
    PreciseLine line = MakeLine(threeStations());
    PreciseHost host = fake.Host();
    PreciseResults res;
    ASSERT_EQ(ComputePreciseLine(line, host, false, res), PreciseOutcome::Computed);
    EXPECT_EQ(res.Count, 6);
    EXPECT_EQ(res.Stations, 3);
    EXPECT_NEAR(res.Misclosure, 0.003, 1e-9);
    EXPECT_NEAR(res.Correction, 0.001, 1e-9);
    EXPECT_NEAR(line.Rows[2].H, 101.001, 1e-9);
    EXPECT_NEAR(line.Rows[3].H, 101.001, 1e-9);
    EXPECT_NEAR(line.Rows[4].H, 102.002, 1e-9);
    EXPECT_EQ(line.Rows[6].H, 103.003);  // exactly on the end bench mark
    EXPECT_EQ(res.Measured, "3.000000");
    EXPECT_EQ(res.Theoretical, "3.003000");
    EXPECT_EQ(res.LengthLabel, kLengthLabel);
    EXPECT_EQ(res.LengthValue, "150.00");
    ASSERT_EQ(fake.Informed.size(), 1u);
    EXPECT_EQ(fake.Informed[0], "Odchyłka zamknięcia ciągu fh = 3.00 mm");
    // dh in reading units on the back row (run I) and the fore row (run II).
    EXPECT_NEAR(line.Rows[1].Dh, 100000, 1e-6);
    EXPECT_NEAR(line.Rows[2].Dh, 100000, 1e-6);
    EXPECT_NEAR(line.Rows[2].Fdh, 0, 1e-6);
    EXPECT_EQ(line.Rows[1].role, Role::Back);
    EXPECT_EQ(line.Rows[2].role, Role::Fore);
    // Stored: every named row after the first once, the turning points once.
    ASSERT_EQ(fake.Stored.size(), 3u);
    EXPECT_EQ(fake.Stored[0].number, "1");
    EXPECT_EQ(fake.Stored[2].number, "RP2");
    EXPECT_EQ(fake.Stored[2].H, 103.003);
    // For a report: no message.
    PreciseResults again;
    ComputePreciseLine(line, host, true, again);
    EXPECT_EQ(fake.Informed.size(), 1u);
}

TEST(PreciseLineTest, RunsCountOnlyWhenBackAndForeAreThere) {
    struct Case {
        const char* name;
        std::vector<PreciseLevellingRow> rows;
        double h2;
        bool dhBack, dhFore, fdh;
    };
    const Case cases[] = {
        // run II missing altogether: run I alone, fore dh and fdh empty
        {"one run", {Sight("RP1", 2.0, std::nullopt), Sight("A", 1.5, std::nullopt)}, 100.5, true, false, false},
        // a back reading II without its fore reading II: run II does not count
        {"half run", {Sight("RP1", 2.0, 2.9), Sight("A", 1.5, std::nullopt)}, 100.5, true, false, false},
        // +0.002 and 0.000: the mean, not the non-zero one
        {"zero difference", {Sight("RP1", 1.502, 1.800), Sight("A", 1.5, 1.800)}, 100.001, true, true, true},
        // run I difference 0, run II 0.0004: both runs count
        {"zero run I", {Sight("RP1", 1.5, 1.8004), Sight("A", 1.5, 1.8)}, 100.0002, true, true, true},
        // no reading at all on the fore row: the station contributes 0
        {"empty fore", {Sight("RP1", 1.5, 1.8), Sight("A", std::nullopt), Sight("B", 1.0, 1.3)}, 100.0, false, false, false},
    };
    for (const Case& c : cases) {
        FakeHost fake;
        fake.Table = {{"RP1", 100.0}};
        PreciseLine line = MakeLine(c.rows);
        PreciseHost host = fake.Host();
        PreciseResults res;
        ASSERT_EQ(ComputePreciseLine(line, host, false, res), PreciseOutcome::Computed) << c.name;
        EXPECT_NEAR(line.Rows[2].H, c.h2, 1e-9) << c.name;
        EXPECT_EQ(Present(line.Rows[1].Dh), c.dhBack) << c.name;
        EXPECT_EQ(Present(line.Rows[2].Dh), c.dhFore) << c.name;
        EXPECT_EQ(Present(line.Rows[2].Fdh), c.fdh) << c.name;
    }
}

TEST(PreciseLineTest, BenchMarksLoopsAndTheEndRow) {
    {  // a loop: the theoretical difference is 0, fh minus the measured one
        FakeHost fake;
        fake.Table = {{"RP1", 50.0}};
        PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3), Sight("A", 1.0, 1.3), Sight("A", 1.0, 1.3),
                                     Sight("RP1", 1.996, 2.296)});
        PreciseHost host = fake.Host();
        PreciseResults res;
        ComputePreciseLine(line, host, true, res);
        EXPECT_EQ(res.Theoretical, "0.000000");
        EXPECT_NEAR(res.Misclosure, -0.004, 1e-9);
        EXPECT_EQ(line.Rows[4].H, 50.0);
        EXPECT_TRUE(fake.Asked.empty());
    }
    {  // the last row without leftI: the end row is the last with one; the
       // end bench mark is asked and stored; its number is looked up by row
        FakeHost fake;
        fake.Table = {{"RP1", 10.0}};
        fake.Answers = {std::string("11,5")};
        PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3, 10), Sight("RP9", 1.0, 1.3), Sight("X", std::nullopt, 1.0)});
        PreciseHost host = fake.Host();
        PreciseResults res;
        ComputePreciseLine(line, host, true, res);
        ASSERT_EQ(fake.Asked.size(), 1u);
        EXPECT_EQ(fake.Asked[0], "Wysokość reperu RP9 ?");
        EXPECT_EQ(res.EndRow, 2);
        EXPECT_EQ(line.Rows[2].H, 11.5);
        EXPECT_NEAR(res.Misclosure, 0.5, 1e-9);
        ASSERT_FALSE(fake.Stored.empty());
        EXPECT_EQ(fake.Stored[0].number, "RP9");
        EXPECT_EQ(fake.Stored[0].H, 11.5);
        // a missing distance counts 50 m
        EXPECT_EQ(res.Length, 10 + 50 + 50 + 50);
    }
    {  // the end bench mark not answered: no closure, no message
        FakeHost fake;
        fake.Table = {{"RP1", 10.0}};
        PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3), Sight("RP9", 1.0, 1.3)});
        line.Rows[2].Fdh = 123;  // rewritten
        PreciseHost host = fake.Host();
        PreciseResults res;
        res.Theoretical = "kept";
        ComputePreciseLine(line, host, false, res);
        EXPECT_NEAR(line.Rows[2].H, 11.0, 1e-9);
        EXPECT_FALSE(Present(res.Misclosure));
        EXPECT_EQ(res.Theoretical, "kept");
        EXPECT_TRUE(fake.Informed.empty());
    }
    {  // the start bench mark cancelled, empty or not a number: nothing changes
        for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>(""),
                                                  std::optional<std::string>("abc")}) {
            FakeHost fake;
            fake.Answers = {answer};
            PreciseLine line = MakeLine(threeStations());
            const PreciseLine before = line;
            PreciseHost host = fake.Host();
            PreciseResults res;
            EXPECT_EQ(ComputePreciseLine(line, host, false, res), PreciseOutcome::NoStart);
            EXPECT_TRUE(line.Rows == before.Rows);
            EXPECT_TRUE(fake.Stored.empty());
        }
    }
}

TEST(PreciseLineTest, IntermediateSights) {
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}, {"RP2", 100.5}};
    // horizon 100 + 2.0 (run I) and 100 + 2.3 (run II); the intermediates
    // at 1.2/1.5 and 0.8 (run I only) give 100.8 and 101.2.
    PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3), Sight("RP2", 1.5, 1.8), Intermediate("S1", 1.2, 1.5),
                                 Intermediate("S2", 0.8)});
    PreciseHost host = fake.Host();
    PreciseResults res;
    ASSERT_EQ(ComputePreciseLine(line, host, false, res), PreciseOutcome::Computed);
    EXPECT_TRUE(res.HasIntermediates);
    EXPECT_NEAR(line.Rows[3].H, 100.8, 1e-9);
    EXPECT_NEAR(line.Rows[4].H, 101.2, 1e-9);
    EXPECT_EQ(line.Rows[3].role, Role::Intermediate);
    EXPECT_EQ(res.Stations, 1);
}

TEST(PreciseLineTest, AnIntermediateBeforeTheForeRowIsRefused) {
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}, {"RP2", 100.5}};
    PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3), Sight("A", 1.5, 1.8), Sight("A", 2.0, 2.3),
                                 Intermediate("S1", 1.2), Sight("RP2", 1.5, 1.8)});
    const PreciseLine before = line;
    PreciseHost host = fake.Host();
    PreciseResults res;
    EXPECT_EQ(ComputePreciseLine(line, host, false, res), PreciseOutcome::Refused);
    ASSERT_EQ(fake.Warned.size(), 1u);
    EXPECT_EQ(fake.Warned[0], MisplacedIntermediateMessage(4));
    EXPECT_NE(fake.Warned[0].find("Wiersz 4"), std::string::npos);
    EXPECT_TRUE(line.Rows == before.Rows);
    EXPECT_TRUE(fake.Asked.empty());
    EXPECT_TRUE(fake.Stored.empty());
}

TEST(PreciseLineTest, UnitShiftAndStoredHeights) {
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}, {"RP2", 103.0}};
    PreciseLine line = MakeLine(threeStations());
    line.Settings.HeightUnitFactor = 1000;
    PreciseHost host = fake.Host();
    PreciseResults res;
    ComputePreciseLine(line, host, true, res);
    EXPECT_NEAR(line.Rows[2].H, 101000, 1e-6);  // the grid in millimetres
    EXPECT_EQ(line.Rows[6].H, 103000);
    ASSERT_EQ(fake.Stored.size(), 3u);
    EXPECT_NEAR(fake.Stored[0].H, 101.0, 1e-9);  // the table in metres
    EXPECT_NEAR(fake.Stored[2].H, 103.0, 1e-9);

    // Re-referenced: a lower-case number matches; the later of two rows is
    // used; what is stored is what the window shows, in metres.
    FakeHost f2;
    f2.Table = {{"RP1", 100.0}, {"RP2", 103.0}};
    PreciseLine l2 = MakeLine(threeStations());
    l2.Rows[2].Number = l2.Rows[3].Number = "P1";
    l2.Settings.HeightUnitFactor = 1000;
    l2.Settings.ShiftPointNumber = "p1";
    l2.Settings.ShiftHeight = 5000;
    PreciseHost h2 = f2.Host();
    ComputePreciseLine(l2, h2, true, res);
    EXPECT_EQ(l2.Rows[3].H, 5000);
    EXPECT_NEAR(l2.Rows[1].H, 4000, 1e-6);
    EXPECT_NEAR(l2.Rows[6].H, 7000, 1e-6);
    ASSERT_EQ(f2.Stored.size(), 3u);
    EXPECT_EQ(f2.Stored[0].number, "P1");
    EXPECT_NEAR(f2.Stored[0].H, 5.0, 1e-9);
    EXPECT_NEAR(f2.Stored[2].H, 7.0, 1e-9);
}

TEST(PreciseLineTest, StoringComparesWholeNumbersAndStopsOnAbort) {
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}};
    PreciseLine line = MakeLine({Sight("RP1", 2.0, 2.3), Sight("ABCDEFGHIJKL1", 1.0, 1.3),
                                 Sight("ABCDEFGHIJKL", 2.0, 2.3), Sight("Z", 1.0, 1.3)});
    PreciseHost host = fake.Host();
    PreciseResults res;
    ComputePreciseLine(line, host, true, res);
    ASSERT_EQ(fake.Stored.size(), 3u);
    EXPECT_EQ(fake.Stored[1].number, "ABCDEFGHIJKL");

    FakeHost aborting;
    aborting.Table = {{"RP1", 100.0}};
    aborting.AbortAfter = 1;
    PreciseLine l2 = MakeLine(threeStations());
    PreciseHost h2 = aborting.Host();
    ComputePreciseLine(l2, h2, true, res);
    EXPECT_EQ(aborting.Stored.size(), 1u);
    EXPECT_NEAR(l2.Rows[6].H, 103.0, 1e-9);  // the computation itself completes
}

TEST(PreciseLineTest, TheLineEndsBeforeTwoRowsWithoutLeftReadings) {
    PreciseLine line = MakeLine({Sight("RP1", 2.0), PreciseLevellingRow{}, Sight("A", 1.0), PreciseLevellingRow{},
                                 PreciseLevellingRow{}, Sight("B", 1.0)});
    EXPECT_EQ(LineRowCount(line.Rows), 3);
    PreciseLine full;
    for (int i = 1; i <= kMaxRows; ++i) full.Rows[i] = Sight("", 1.0);
    EXPECT_EQ(LineRowCount(full.Rows), kGridRows);
}

// Lines of 50 stations, readings of both runs and intermediate sights, some
// missing: the heights agree with the numpy computation to 0.01 mm.
TEST(PreciseLineTest, AgreesWithTheNumpyReference) {
    std::ifstream in(std::string(KAVRO_PRECISE_TEST_DATA) + "/precise_reference.txt");
    ASSERT_TRUE(in) << "precise_reference.txt";
    auto num = [](const std::string& t) { return t == "-" ? NoValue : std::stod(t); };
    std::string textLine;
    int lines = 0;
    while (std::getline(in, textLine)) {
        if (textLine.rfind("line ", 0) != 0) continue;
        std::istringstream head(textLine);
        std::string word, hs, he, fhs, ls;
        int index = 0, cm = 0, n = 0;
        head >> word >> index >> cm >> n >> hs >> he >> fhs >> ls;
        FakeHost fake;
        PreciseLine line;
        line.Settings.CentimetreDivision = cm != 0;
        std::vector<double> expected(n + 1, NoValue);
        for (int i = 1; i <= n; ++i) {
            std::getline(in, textLine);
            std::istringstream row(textLine);
            std::string t[12];
            for (auto& s : t) row >> s;
            PreciseLevellingRow& r = line.Rows[i];
            r.Number = t[0];
            r.Distance = num(t[1]);
            double* fields[] = {&r.LeftI, &r.RightI, &r.LeftII, &r.RightII, &r.IntermediateLeftI,
                                &r.IntermediateRightI, &r.IntermediateLeftII, &r.IntermediateRightII};
            for (int k = 0; k < 8; ++k) *fields[k] = num(t[2 + k]);
            expected[i] = num(t[10]);
        }
        fake.Table = {{"RP1", std::stod(hs)}, {"RP2", std::stod(he)}};
        PreciseHost host = fake.Host();
        PreciseResults res;
        ASSERT_EQ(ComputePreciseLine(line, host, true, res), PreciseOutcome::Computed) << index;
        EXPECT_EQ(res.Count, n) << index;
        EXPECT_EQ(res.Stations, 50) << index;
        EXPECT_NEAR(res.Misclosure, std::stod(fhs), 1e-8) << index;
        EXPECT_NEAR(res.Length, std::stod(ls), 1e-6) << index;
        for (int i = 1; i <= n; ++i) {
            if (expected[i] == NoValue) continue;
            EXPECT_NEAR(line.Rows[i].H, expected[i], 1e-5) << "line " << index << " row " << i;
        }
        ++lines;
    }
    EXPECT_GT(lines, 0);
}

}  // namespace
