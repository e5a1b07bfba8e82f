// The converter: points with their heights between every kind of system,
// against PROJ pipelines where PROJ can say, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/Ttransf_uklad_l.h"
#include "compute/coords/datumshift.h"
#include "compute/coords/nationalsystems.h"
#include "compute/coords/quasigeoid.h"
#include "coords_fixture.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::coords;

// A program folder of its own with a synthetic grid (or none) and a scripted UI.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramDir = coords_test::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(ProgramDir + "/bin");
        InstallGlobalCorrections(nullptr);
    }
    void TearDown() override {
        InstallGlobalCorrections(nullptr);
    }
    // N = 30 m + 7 mm per row + 3 mm per column of the grid.
    void writeGrid() { coords_test::writeFile(gridPath(), coords_test::syntheticGrid(node)); }
    static int node(int r, int c) { return 30000 + 7 * r + 3 * c; }
    static double N(double lat, double lon) { return (30000 + 7 * (lat - 49) * 60 + 3 * (lon - 14) * 60) / 1000; }
    std::string gridPath() const { return ProgramDir + "/bin/ggg.bbb"; }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall installUi_{&ui_};
    ScopedProgramFolders folders_;
};

TPunkt3 convert(Ttransf_m_ukladami& c, double x, double y, double h) {
    TPunkt3 out;
    EXPECT_TRUE(c.TransformPoint({x, y, h}, out)) << c.LastError();
    return out;
}

double rad(double d) { return d * M_PI / 180; }

TEST_F(ConverterTest, BetweenPlaneSystemsANormalHeightStaysAndNoGridIsNeeded) {
    Ttransf_m_ukladami c;
    c.SetSystem(true, 1, 0);   // 1965 zone 1, Krasowski
    c.SetSystem(false, 3, 2);  // 2000 meridian 21°, GRS-80
    const TPunkt3 r = convert(c, 5500000, 4700000, 215.37);
    EXPECT_EQ(r.H, 215.37);
    Ttransf_m_ukladami b;
    b.SetSystem(true, 3, 2);
    b.SetSystem(false, 1, 0);
    const TPunkt3 rb = convert(b, r.X, r.Y, r.H);
    EXPECT_LE(std::hypot(rb.X - 5500000, rb.Y - 4700000), 1e-4);
    EXPECT_EQ(rb.H, 215.37);
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(ConverterTest, PlaneToPlaneAcrossTheDatumAgreesWithAProjPipeline) {
    std::ifstream in(coords_test::dataPath("converter_reference.txt"));
    std::string line;
    Ttransf_m_ukladami c;
    c.SetSystem(true, 1, 4);   // 1965 zone 5
    c.SetSystem(false, 3, 2);  // 2000 meridian 21°
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        double x, y, h, X, Y, H;
        if (!(s >> tag >> x >> y >> h >> X >> Y >> H) || tag != "1965z5-2000z7") continue;
        const TPunkt3 r = convert(c, x, y, h);
        EXPECT_LE(std::hypot(r.X - X, r.Y - Y), 1e-4) << line;
        EXPECT_EQ(r.H, h);
        ++n;
    }
    EXPECT_GT(n, 50);
}

TEST_F(ConverterTest, PlaneToGeographicTurnsTheNormalHeightWithTheGridLikeProj) {
    writeGrid();
    std::ifstream in(coords_test::dataPath("converter_reference.txt"));
    std::string line;
    Ttransf_m_ukladami c;
    c.SetSystem(true, 2, -1);  // 1992
    c.SetSystem(false, 4, 1);  // blh (e. Krasowskiego)
    // The reference pipeline took the GRS-80 height as H + 30; give the grid's N instead.
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        double x, y, h, lat, lon, H;
        if (!(s >> tag >> x >> y >> h >> lat >> lon >> H) || tag != "1992-blhK") continue;
        auto sys = CreateSystem(2, -1);
        sys->SetX(x);
        sys->SetY(y);
        const double Nhere = N(sys->Geodetic[0] * 180 / M_PI, sys->Geodetic[1] * 180 / M_PI);
        const TPunkt3 r = convert(c, x, y, h + 30 - Nhere);
        EXPECT_LE(coords_test::groundDistance(rad(r.X - lat), rad(r.Y - lon), rad(lat)), 1e-4) << line;
        EXPECT_NEAR(r.H, H, 1e-4) << line;
        ++n;
    }
    EXPECT_GT(n, 50);
}

TEST_F(ConverterTest, HeightsTurnBetweenNormalAndEllipsoidalAndBack) {
    writeGrid();
    struct Case {
        const char* what;
        int planeType, planeIndex, geoIndex;
    } cases[] = {
        {"1992 / blh GRS-80", 2, -1, 0},
        {"1965 zone 1 / blh GRS-80", 1, 0, 0},
        {"1965 zone 1 / blh Krasowski", 1, 0, 1},
        {"2000 / blh Krasowski", 3, 1, 1},
    };
    const double lat = 52, lon = 19, h = 161.25;  // ellipsoidal GRS-80 height
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The geographic point on its own ellipsoid.
        TGeodetic g{rad(lat), rad(lon), h};
        if (k.geoIndex == 1) g = Grs80ToKrasowskiGeodetic(g);
        Ttransf_m_ukladami to;
        to.SetSystem(true, 4, k.geoIndex);
        to.SetSystem(false, k.planeType, k.planeIndex);
        const TPunkt3 p = convert(to, g.Phi * 180 / M_PI, g.Lambda * 180 / M_PI, g.H);
        EXPECT_NEAR(p.H, h - N(lat, lon), 1e-6);  // the normal height
        Ttransf_m_ukladami from;
        from.SetSystem(true, k.planeType, k.planeIndex);
        from.SetSystem(false, 4, k.geoIndex);
        const TPunkt3 q = convert(from, p.X, p.Y, p.H);
        EXPECT_NEAR(q.H, g.H, 1e-6);
        EXPECT_LE(coords_test::groundDistance(rad(q.X) - g.Phi, rad(q.Y) - g.Lambda, g.Phi), 1e-4);
    }
    // Without a height there is none to give, and no grid is read.
    std::filesystem::remove(gridPath());
    Ttransf_m_ukladami c;
    c.SetSystem(true, 2, -1);
    c.SetSystem(false, 4, 0);
    const TPunkt3 r = convert(c, 500000, 500000, NoValue);
    EXPECT_EQ(r.H, NoValue);
    EXPECT_NEAR(r.Y, 19, 1e-12);
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(ConverterTest, WithoutTheGridAHeightIsRefusedWithOneMessageNamingTheFile) {
    Ttransf_m_ukladami c;
    c.SetSystem(true, 2, -1);
    c.SetSystem(false, 4, 0);
    TPunkt3 r;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(c.TransformPoint({500000.0 + i, 500000, 120}, r));
        EXPECT_EQ(r.X, NoValue);
        EXPECT_EQ(r.H, NoValue);
    }
    EXPECT_NE(c.LastError().find(gridPath()), std::string::npos) << c.LastError();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("ggg.bbb"), std::string::npos);
    // The other way too.
    Ttransf_m_ukladami back;
    back.SetSystem(true, 4, 2);  // xyz GRS-80
    back.SetSystem(false, 1, 0);
    EXPECT_FALSE(back.TransformPoint({3600000, 1300000, 5100000}, r));
    // A short file is damaged.
    coords_test::writeFile(gridPath(), std::string(1000, '\0'));
    Ttransf_m_ukladami damaged;
    damaged.SetSystem(true, 2, -1);
    damaged.SetSystem(false, 4, 0);
    EXPECT_FALSE(damaged.TransformPoint({500000, 500000, 120}, r));
    EXPECT_NE(damaged.LastError().find("Uszkodzony"), std::string::npos);
}

TEST_F(ConverterTest, OutsideTheGridTheHeightComesOutAbsent) {
    writeGrid();
    Ttransf_m_ukladami c;
    c.SetSystem(true, 4, 0);
    c.SetSystem(false, 3, 1);
    const TPunkt3 r = convert(c, 48.5, 18.2, 300);
    EXPECT_EQ(r.H, NoValue);
    EXPECT_LT(r.X, 1e19);
    // A geocentric result needs the height: refused.
    Ttransf_m_ukladami x;
    x.SetSystem(true, 3, 1);
    x.SetSystem(false, 4, 2);
    TPunkt3 out;
    EXPECT_FALSE(x.TransformPoint({r.X, r.Y, 300}, out));
    EXPECT_EQ(out.X, NoValue);
}

TEST_F(ConverterTest, GeographicAndGeocentricSystemsConvertByGeometryAlone) {
    Ttransf_m_ukladami c;
    c.SetSystem(true, 4, 0);   // blh GRS-80
    c.SetSystem(false, 4, 3);  // xyz Krasowski
    const TPunkt3 r = convert(c, 51.5, 17.25, 240);
    const TGeocentric e = Grs80ToKrasowskiGeocentric(Grs80GeodeticToGeocentric({rad(51.5), rad(17.25), 240}));
    EXPECT_NEAR(r.X, e.X, 1e-6);
    EXPECT_NEAR(r.Y, e.Y, 1e-6);
    EXPECT_NEAR(r.H, e.Z, 1e-6);
    Ttransf_m_ukladami b;
    b.SetSystem(true, 4, 3);
    b.SetSystem(false, 4, 0);
    const TPunkt3 q = convert(b, r.X, r.Y, r.H);
    EXPECT_NEAR(q.X, 51.5, 1e-10);
    EXPECT_NEAR(q.Y, 17.25, 1e-10);
    EXPECT_NEAR(q.H, 240, 1e-6);
    // A geocentric point needs all three coordinates.
    TPunkt3 out;
    EXPECT_FALSE(b.TransformPoint({r.X, r.Y, NoValue}, out));
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(ConverterTest, EmptyOrInvalidSlotsAndAbsentCoordinatesConvertNothing) {
    Ttransf_m_ukladami c;
    TPunkt3 r{1, 2, 3};
    EXPECT_FALSE(c.TransformPoint({5800000, 6500000, 0}, r));
    EXPECT_EQ(r.X, NoValue);
    c.SetSystem(true, 3, 1);
    c.SetSystem(false, 3, 5);  // no such meridian
    EXPECT_EQ(c.Secondary, nullptr);
    EXPECT_FALSE(c.TransformPoint({5800000, 6500000, 0}, r));
    c.SetSystem(false, 2, -1);
    ASSERT_TRUE(c.TransformPoint({5800000, 6500000, 0}, r));
    // An absent coordinate gives an absent result, not the previous point.
    EXPECT_FALSE(c.TransformPoint({NoValue, 6500000, 0}, r));
    EXPECT_EQ(r.X, NoValue);
    EXPECT_EQ(r.Y, NoValue);
    EXPECT_FALSE(c.TransformPoint({5800000, 1e20, 0}, r));
    EXPECT_EQ(r.X, NoValue);
}

TEST_F(ConverterTest, Meridian27IsAZoneOfSystem2000LikeTheOthers) {
    Ttransf_m_ukladami c;
    c.SetSystem(true, 3, 3);   // 24°
    c.SetSystem(false, 3, 4);  // 27°
    ASSERT_NE(c.Secondary, nullptr);
    EXPECT_EQ(ZoneListLabels(3).at(4), "południk 27°");
    const TPunkt3 r = convert(c, 5600000, 8700000, 100);
    EXPECT_EQ(Ttransf_m_ukladami::GuessSystem(r.X - 10, r.Y - 10, r.X + 10, r.Y + 10), 83);
    Ttransf_m_ukladami b;
    b.SetSystem(true, 3, 4);
    b.SetSystem(false, 4, 0);
    const TPunkt3 g = convert(b, r.X, r.Y, NoValue);
    auto z8 = CreateSystem(3, 3);
    z8->SetX(5600000);
    z8->SetY(8700000);
    EXPECT_NEAR(g.X, z8->Geodetic[0] * 180 / M_PI, 1e-10);
    EXPECT_NEAR(g.Y, z8->Geodetic[1] * 180 / M_PI, 1e-10);
}

TEST_F(ConverterTest, EveryPairOfPlaneSystemsRoundTripsWithinATenthOfAMillimetre) {
    const std::pair<int, int> systems[] = {{0, 1}, {0, 4}, {1, 0}, {1, 2}, {1, 4}, {2, -1}, {3, 1}, {3, 2}};
    // A point in the common area: 52.0 N, 18.9 E.
    for (auto [ta, ia] : systems)
        for (auto [tb, ib] : systems) {
            auto a = CreateSystem(ta, ia);
            a->SetLatitude(rad(52.0));
            a->SetLongitude(rad(18.9));
            const double x = a->GetX(), y = a->GetY();
            Ttransf_m_ukladami f, b;
            f.SetSystem(true, ta, ia);
            f.SetSystem(false, tb, ib);
            b.SetSystem(true, tb, ib);
            b.SetSystem(false, ta, ia);
            const TPunkt3 p = convert(f, x, y, 1500);
            const TPunkt3 q = convert(b, p.X, p.Y, p.H);
            EXPECT_LE(std::hypot(q.X - x, q.Y - y), 1e-4) << ta << "/" << ia << " -> " << tb << "/" << ib;
            EXPECT_EQ(q.H, 1500);
        }
}

TEST_F(ConverterTest, ALocalHeightPolynomialAddsItsCorrection) {
    const std::string file =
        "Lokalny\nWGS-84\n1e20\n21\n0.999923\n0\n7500000\n0\n"
        "1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n"
        "1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n"
        "0.0001\n5800000\n7500000\n2\n1.5\n0.5\n-0.25\n";
    auto local = ParseLocalSystem(file);
    ASSERT_TRUE(local);
    Ttransf_m_ukladami c;
    c.SetSystem(true, 3, 2);
    c.AssignSystem(false, local.get());
    const TPunkt3 r = convert(c, 5810000, 7520000, 100);
    const double dh = 1.5 + 0.5 * 1.0 - 0.25 * 2.0;
    EXPECT_NEAR(r.X, 5810000, 1e-6);  // the identity mapping of the same projection
    EXPECT_NEAR(r.Y, 7520000, 1e-6);
    EXPECT_NEAR(r.H, 100 + dh, 1e-9);
    Ttransf_m_ukladami b;
    b.AssignSystem(true, local.get());
    b.SetSystem(false, 3, 2);
    EXPECT_NEAR(convert(b, r.X, r.Y, r.H).H, 100, 1e-9);
}

TEST_F(ConverterTest, GlobalCorrectionsOnA1965SystemAreAppliedOnRequest) {
    const coords_test::SyntheticSet set{0.04L, -0.02L, 0.2L, 0};
    coords_test::ScopedCorrections installed(set);
    Ttransf_m_ukladami plain, corrected;
    for (auto* c : {&plain, &corrected}) {
        c->SetSystem(true, 3, 2);
        c->SetSystem(false, 1, 0);
    }
    corrected.SetGlobalCorrections(false, true);
    const TPunkt3 p = convert(plain, 5600000, 7450000, NoValue);
    const TPunkt3 q = convert(corrected, 5600000, 7450000, NoValue);
    long double ex, ey;
    coords_test::syntheticExpected(0, 1, set, p.X, p.Y, ex, ey);
    EXPECT_NEAR(q.X, static_cast<double>(ex), 1e-6);
    EXPECT_NEAR(q.Y, static_cast<double>(ey), 1e-6);
    // Without the table the corrected conversion is refused.
    kavro::coords::InstallGlobalCorrections(nullptr);
    TPunkt3 r;
    EXPECT_FALSE(corrected.TransformPoint({5600000, 7450000, NoValue}, r));
    EXPECT_NE(corrected.LastError().find("korekty65.txt"), std::string::npos);
    EXPECT_TRUE(plain.TransformPoint({5600000, 7450000, NoValue}, r));
}

TEST_F(ConverterTest, AssignedSystemsAreNotFreedAndKeepTheirState) {
    auto own = CreateSystem(3, 1);
    {
        Ttransf_m_ukladami c;
        c.AssignSystem(true, own.get());
        c.SetSystem(false, 2, -1);
        convert(c, 5800000, 6500000, NoValue);
        c.SetSystem(false, 1, 4);  // frees the 1992 system it made
        convert(c, 5800000, 6500000, NoValue);
    }
    EXPECT_EQ(own->GetX(), 5800000);  // still alive after the converter is gone
}

}  // namespace
