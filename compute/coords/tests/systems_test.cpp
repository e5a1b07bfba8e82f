// The national systems' factory, their lists, the recognition of a system
// from an extent, and the angle and report helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/coordutils.h"
#include "compute/coords/nationalsystems.h"

namespace {

using namespace kavro::coords;

// The probes run past both lists on purpose: type 5 is one beyond the five labels, and indices go
// from -2 to 7. A system must come back exactly where ZoneListLabels has an entry, so a zone added
// to only one of the two places fails here.
TEST(Systems, TheListsOfferExactlyTheZonesThatExist) {
    ASSERT_EQ(SystemListLabels().size(), 5u);
    EXPECT_EQ(SystemListLabels()[3], "układ „ 2000 ”");
    for (int type = 0; type <= 5; ++type) {
        const auto& zones = ZoneListLabels(type);
        for (int i = -2; i < 8; ++i) {
            const bool listed = i >= 0 && i < static_cast<int>(zones.size());
            auto s = CreateSystem(type, i);
            if (type == 2) {
                EXPECT_TRUE(s) << "1992 ignores its index";
                // Skipping the comparison below is needed because type 2 yields a system even for
                // indices such as -2 that its zone list does not hold.
                continue;
            }
            EXPECT_EQ(static_cast<bool>(s), listed) << type << " " << i;
            if (s) {
                EXPECT_EQ(s->SystemType, type);
                EXPECT_EQ(s->ZoneIndex, i);
            }
        }
    }
}

TEST(Systems, ParametersOfTheZones) {
    // The false eastings carry a zone number in front of 500000. For type 3, and for type 0 up to
    // index 3, it is the meridian divided by 3, so 24° gives 8 and 8500000. Indices 4 and 5 of
    // type 0 number zones six degrees wide, so 15° gives (15 + 3) / 6 = 3 and 3500000.
    struct Case {
        int type, index;
        bool grs80;
        double lambda0, m0, X0, Y0;
    } cases[] = {
        {0, 0, false, 15, 1, 0, 5500000},        {0, 3, false, 24, 1, 0, 8500000},
        {0, 4, false, 15, 1, 0, 3500000},        {0, 5, false, 21, 1, 0, 4500000},
        {1, 4, false, 18.958333333333333, 0.999983, -4700000, 237000},
        {2, -1, true, 19, 0.9993, -5300000, 500000},
        {3, 0, true, 15, 0.999923, 0, 5500000},  {3, 4, true, 27, 0.999923, 0, 9500000},
    };
    for (const Case& c : cases) {
        auto s = CreateSystem(c.type, c.index);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Grs80, c.grs80);
        // Centre is kept in radians, so the longitude needs a tolerance after conversion; scale
        // and false origin are compared exactly.
        EXPECT_NEAR(s->Centre[1] * 180 / M_PI, c.lambda0, 1e-12) << c.type << " " << c.index;
        EXPECT_EQ(s->Scale, c.m0);
        EXPECT_EQ(s->FalseNorthing, c.X0);
        EXPECT_EQ(s->FalseEasting, c.Y0);
        EXPECT_FALSE(s->Stereographic);
        EXPECT_EQ(s->NativeLevel, 0);
        EXPECT_FALSE(s->InDegrees);
    }
    // Type 4 differs from the plane systems above, which report native level 0: its indices 1 and
    // 2 start at levels 5 and 6, and only the first of them is in degrees.
    auto blhK = CreateSystem(4, 1);
    EXPECT_FALSE(blhK->Grs80);
    EXPECT_EQ(blhK->NativeLevel, 5);
    EXPECT_TRUE(blhK->InDegrees);
    auto xyz = CreateSystem(4, 2);
    EXPECT_TRUE(xyz->Grs80);
    EXPECT_EQ(xyz->NativeLevel, 6);
    EXPECT_FALSE(xyz->InDegrees);
}

TEST(Systems, GuessSystemRecognisesTheAreas) {
    // A code is 16 times the one-based zone plus a low part: 2 for 1965, 3 for 2000. Zone 2 of
    // 1965 gives 16 * 2 + 2 = 34. The low part 3 without a zone means 1992, so it cannot be read
    // without the zone. An extent that fits several 1965 zones gives plain 2, and one that fits
    // two different systems gives 0.
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        int code;
    } cases[] = {
        {"2000 at 15°", 5600000, 5400000, 5700000, 5500000, 19},
        {"2000 at 18°", 5800000, 6400000, 5900000, 6600000, 35},
        {"2000 at 21°", 5800000, 7400000, 5900000, 7600000, 51},
        {"2000 at 24°", 5800000, 8400000, 5900000, 8600000, 67},
        {"2000 at 27°", 5800000, 9400000, 5900000, 9600000, 83},
        {"2000 between zones", 5800000, 6950000, 5900000, 7050000, 0},
        {"1992", 400000, 400000, 500000, 700000, 3},
        {"1992 and 1965 zone 5 both", 750000, 200000, 780000, 300000, 0},
        {"1965 zone 5 alone", 1000000, 50000, 1100000, 90000, 82},
        {"1965 zone 1", 5100000, 4300000, 5200000, 4500000, 18},
        {"1965 zone 2", 5900000, 4700000, 6000000, 4900000, 34},
        {"1965 zones 1 and 2 both", 5600000, 4400000, 5700000, 4500000, 2},
        {"1965 zone 3", 6000000, 3300000, 6100000, 3400000, 50},
        {"1965 zone 4", 5300000, 3800000, 5400000, 3900000, 66},
        {"1965 zones 3 and 4 both", 5750000, 3500000, 5800000, 3600000, 2},
        {"on a lower edge", 129000, 400000, 500000, 700000, 0},
        {"nowhere", 100, 100, 200, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuessSystemCode(c.x1, c.y1, c.x2, c.y2), c.code) << c.what;
        EXPECT_EQ(GuessSystemCode(c.x2, c.y2, c.x1, c.y1), c.code) << c.what << " (corners swapped)";
    }
    // What the code names is the system that holds the extent.
    for (int zone = 0; zone < 5; ++zone) {
        // Each extent is a 1 km square round a point at 52° on the zone's own meridian, so zone 0
        // at 15° must give 16 * 1 + 3 = 19.
        auto s = CreateSystem(3, zone);
        s->SetLatitude(52 * M_PI / 180);
        s->SetLongitude((15 + 3 * zone) * M_PI / 180);
        EXPECT_EQ(GuessSystemCode(s->GetX() - 500, s->GetY() - 500, s->GetX() + 500, s->GetY() + 500),
                  16 * (zone + 1) + 3);
    }
}

TEST(Helpers, PackedDegreesMinutesSecondsBothWays) {
    EXPECT_NEAR(DmsToRad(503730), (50 + 37 / 60.0 + 30 / 3600.0) * M_PI / 180, 1e-15);
    EXPECT_NEAR(DmsToRad(210500.5), (21 + 5 / 60.0 + 0.5 / 3600.0) * M_PI / 180, 1e-15);
    EXPECT_NEAR(DmsToRad(-503730), -(50 + 37 / 60.0 + 30 / 3600.0) * M_PI / 180, 1e-15);
    // The values cover a second just below a full minute, a value below one second, whole degrees,
    // a negative angle and one without degrees.
    for (double v : {503730.0, 165959.999, 0.25, 240000.0, -183012.5, 5959.5})
        EXPECT_NEAR(RadToDms(DmsToRad(v)), v, 1e-7) << v;
    // The angle lies a hair below 16°01'. Cutting off the minutes without a carry would give
    // 16°00'60", packed as 160060 instead of 160100.
    EXPECT_NEAR(RadToDms(DegToRad(16.0 + 1.0 / 60) * (1 - 1e-15)), 160100, 1e-6);  // rounding noise carries into the minute
    EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(19)), 19);
}

TEST(Helpers, FixedOrBlankIsLocaleFreeAndBlanksAbsentValues) {
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string behind the
    // returned pointer.
    const std::string keep = saved ? saved : "C";
    // Polish number format uses a decimal comma, so a formatter that followed the locale would
    // return 1234,568 below.
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    EXPECT_EQ(FormatFixedOrBlank(12, 3, 1234.5678), "    1234.568");
    // The width is a minimum: eight characters are returned for width 3, with nothing cut off.
    EXPECT_EQ(FormatFixedOrBlank(3, 2, -1234.5), "-1234.50");
    EXPECT_EQ(FormatFixedOrBlank(8, 2, 1e20), "        ");
    EXPECT_EQ(FormatFixedOrBlank(5, 0, 7), "    7");
    std::setlocale(LC_NUMERIC, keep.c_str());
    EXPECT_EQ(RepeatChar('-', 4), "----");
    EXPECT_EQ(RepeatChar('-', 0), "");
}

}  // namespace
