// The 1965 global corrections: reading the coefficient table, evaluating the
// polynomials, and refusing conversions when the table cannot be had.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/globalcorrections.h"
#include "compute/coords/nationalsystems.h"
#include "coords_fixture.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::coords;
using coords_test::ScopedCorrections;
using coords_test::SyntheticSet;

// The program folder points at a scratch folder without the table for the test.
class NoTableHere {
public:
    // Dropping the installed table forces the next correction to look in the scratch folder. The
    // bin folder is made here so that a test can put a table into it later.
    NoTableHere() {
        ProgramDir = coords_test::scratchFolder("no-table");
        std::filesystem::create_directories(ProgramDir + "/bin");
        InstallGlobalCorrections(nullptr);
    }
    // A table read from the scratch folder must not stay installed for the tests that follow.
    ~NoTableHere() { InstallGlobalCorrections(nullptr); }

private:
    // As a member it is constructed before the constructor body changes ProgramDir, and destroyed
    // after the destructor body has dropped the table.
    ScopedProgramFolders folders_;
};

TEST(GlobalCorrections, EvaluatesEveryTermOfEverySetInTermOrder) {
    // The constants of zone 1 to official, with a quadratic and a top-degree term.
    const SyntheticSet c{0.0193539931273024L, 0.358936079010725L, 0.05L, -0.02L};
    ScopedCorrections installed(c);
    // At the input centre the output is the output centre plus the constant terms.
    long double x, y;
    // The scaled offsets u and v are zero at the centre, so the 0.05 and -0.02 terms vanish and
    // only the constants are tested.
    Correct1965Plane(5517488.50603L, 4598889.1111L, x, y, 1, 0);
    EXPECT_NEAR(static_cast<double>(x), 5517488.55093, 1e-5);
    EXPECT_NEAR(static_cast<double>(y), 4598889.50062, 1e-5);

    for (int direction = 0; direction < 2; ++direction)
        for (int zone = 1; zone <= 5; ++zone) {
            // The headers lie in one run, five zones for direction 0 and then five for direction
            // 1: direction 1, zone 2 is entry 6. Element 0 is the scale, elements 1 and 2 are the
            // input centre.
            const long double* h = coords_test::Headers[direction * 5 + zone - 1];
            // u = 0.8, v = -0.6: the high powers matter
            const long double X = h[1] + 0.8L / h[0], Y = h[2] - 0.6L / h[0];
            long double ex, ey;
            coords_test::syntheticExpected(direction, zone, c, X, Y, ex, ey);
            Correct1965Plane(X, Y, x, y, zone, direction);
            // Subtracted in long double before narrowing; at 5.5 million a double has steps of
            // about 1e-9.
            EXPECT_NEAR(static_cast<double>(x - ex), 0, 1e-6) << direction << " " << zone;
            EXPECT_NEAR(static_cast<double>(y - ey), 0, 1e-6) << direction << " " << zone;
            // The other entry point numbers its directions 1 and 2.
            long double ax, ay;
            Apply1965GlobalCorrections(X, Y, ax, ay, zone, direction + 1);
            // Exact equality holds only while both entry points do the same arithmetic on the same
            // table.
            EXPECT_EQ(ax, x);
            EXPECT_EQ(ay, y);
        }
}

TEST(GlobalCorrections, OtherZonesAndDirectionsLeaveThePointWithoutTheTable) {
    // With no table to find, a lookup would throw, so these calls also prove that the zone and
    // direction are checked before the table is asked for.
    NoTableHere none;
    long double x, y;
    for (int zone : {0, 6, -1}) {
        // The fractions .25 and .5 are exact in binary, so an untouched point can be compared for
        // equality.
        Correct1965Plane(5500000.25L, 4600000.5L, x, y, zone, 0);
        EXPECT_EQ(x, 5500000.25L);
        EXPECT_EQ(y, 4600000.5L);
        Apply1965GlobalCorrections(5500000.25L, 4600000.5L, x, y, zone, 1);
        EXPECT_EQ(x, 5500000.25L);
    }
    // These are the values just outside the valid directions 1 and 2 of this entry point.
    for (int direction : {0, 3}) {
        Apply1965GlobalCorrections(5500000.25L, 4600000.5L, x, y, 1, direction);
        EXPECT_EQ(x, 5500000.25L);
        EXPECT_EQ(y, 4600000.5L);
    }
}

TEST(GlobalCorrections, AMissingTableIsRefusedNamingTheFile) {
    NoTableHere none;
    long double x, y;
    // Written as try and catch because the message is examined too, which EXPECT_THROW does not
    // allow.
    try {
        Correct1965Plane(5500000, 4600000, x, y, 1, 0);
        FAIL() << "converted without the table";
    } catch (const CoordDataError& e) {
        EXPECT_NE(std::string(e.what()).find(ProgramDir + "/bin/korekty65.txt"), std::string::npos) << e.what();
    }
    // A system with the corrections on refuses to carry the point.
    auto s = CreateSystem(1, 0);
    // SetX alone converts nothing. SetY completes the pair and starts the conversion, so the
    // exception is expected there.
    s->UseGlobalCorrections = true;
    s->SetX(5467000);
    EXPECT_THROW(s->SetY(4637000), CoordDataError);
    // Once the file is there it is read.
    coords_test::writeFile(ProgramDir + "/bin/korekty65.txt", coords_test::syntheticCorrectionText({}));
    // The same object is used again: a failed read must not be remembered, and the X entered
    // before the exception still counts.
    EXPECT_NO_THROW(s->SetY(4637000));
}

TEST(GlobalCorrections, ADamagedTableIsRefusedWithTheReason) {
    const std::string good = coords_test::syntheticCorrectionText({});
    // Works on a copy and changes the first match only. The text looked for has to be present,
    // otherwise replace throws std::out_of_range.
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // The first half of the text. The case below cuts it back to the last line end, so the parser
    // sees whole lines and too few of them.
    const std::string truncated = good.substr(0, good.size() / 2);
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a set left out", coords_test::syntheticCorrectionText({}, 1, 3), "brak zestawu"},
        {"cut in the middle", truncated.substr(0, truncated.rfind('\n') + 1), ""},
        {"a bad number", replaceFirst("\n5 0 ", "\n5 0.x1 "), "niepoprawna liczba"},
        {"terms out of order", replaceFirst("\n5 ", "\n6 "), "oczekiwano wyrazu 5"},
        {"a header that is not its set's", replaceFirst("0 1 3.1670128520805", "0 2 3.1670128520805"),
         "nagłówek"},
        {"a set given twice", good + good.substr(good.find("0 1 ")), "powtórzony"},
        {"empty", "", "brak zestawu"},
    };
    for (const Case& c : cases) {
        try {
            GlobalCorrectionTable::Parse(c.text, "/x/korekty65.txt");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CoordDataError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("/x/korekty65.txt"), std::string::npos) << c.what;
            // An empty reason is found in every message, so for that case only the file name is
            // really checked.
            EXPECT_NE(m.find(c.reason), std::string::npos) << c.what << ": " << m;
        }
    }
    // The control: the undamaged text parses, so the refusals above come from the damage.
    EXPECT_NO_THROW(GlobalCorrectionTable::Parse(good, "good"));
}

TEST(GlobalCorrections, SystemAppliesThemAtThePlaneLevelBothWays) {
    ScopedCorrections installed({0.02L, -0.03L, 0.1L, 0});
    // Index 1 of this system is zone 2 of the corrections, hence the 2 in the expected values
    // below.
    auto plain = CreateSystem(1, 1);
    auto corrected = CreateSystem(1, 1);
    corrected->UseGlobalCorrections = true;
    const double phi = 53.2 * M_PI / 180, lambda = 21.9 * M_PI / 180;
    for (auto* s : {plain.get(), corrected.get()}) {
        s->SetLatitude(phi);
        s->SetLongitude(lambda);
    }
    long double ex, ey;
    // The plane coordinates of the uncorrected system are the input of direction 0, so the
    // corrected system must return them with the polynomial applied.
    coords_test::syntheticExpected(0, 2, {0.02L, -0.03L, 0.1L, 0}, plain->GetX(), plain->GetY(), ex, ey);
    EXPECT_NEAR(corrected->GetX(), static_cast<double>(ex), 1e-7);
    EXPECT_NEAR(corrected->GetY(), static_cast<double>(ey), 1e-7);
    // Upward the correction to computed is applied first.
    corrected->SetX(corrected->GetX());
    corrected->SetY(corrected->GetY());
    long double cx, cy;
    // Direction 1 takes the official plane back to the computed one, which the plain system can
    // then carry up to latitude and longitude by itself.
    Correct1965Plane(static_cast<double>(ex), static_cast<double>(ey), cx, cy, 2, 1);
    plain->SetX(static_cast<double>(cx));
    plain->SetY(static_cast<double>(cy));
    // An angle of 1e-14 radians is less than a ten-thousandth of a millimetre on the ground.
    EXPECT_NEAR(corrected->Geodetic[0], plain->Geodetic[0], 1e-14);
    EXPECT_NEAR(corrected->Geodetic[1], plain->Geodetic[1], 1e-14);
}

}  // namespace
