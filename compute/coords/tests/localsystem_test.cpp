// Local systems: their files, the complex polynomial mappings, the height
// polynomial and the list read from bin/trf.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <sstream>

#include "compute/coords/Ttransf_uklad_l.h"
#include "compute/coords/nationalsystems.h"
#include "coords_fixture.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

using kavro::coords::CreateSystem;
using kavro::coords::NoValue;

// Writes local system files from small structs, parses them with ParseLocalSystem and compares the
// resulting system with a national one or with values worked out directly. A test takes a
// LocalFile, changes a few fields and calls text(), so a malformed file differs from a good one in
// a single place. Block holds one mapping: scale, centre, offset and complex coefficients, which
// by default leave the point as it is. The complex polynomial is also tested alone, and the list
// is loaded from files written to a scratch folder.
struct Block {
    double s = 1, cRe = 0, cIm = 0, oRe = 0, oIm = 0;
    std::vector<std::complex<double>> a{{0, 0}, {1, 0}};
};

// Most header values are kept as text so that a test can write something that is not a number. The
// defaults describe the zone-7 plane of system 2000 with two identity mappings.
struct LocalFile {
    std::string name = "Lokalny testowy";
    std::string ellipsoid = "WGS-84";
    std::string phi0 = "1e20", lambda0 = "21", m0 = "0.999923", X0 = "0", Y0 = "7500000", type = "0";
    Block from, to;
    std::vector<std::string> heightBlock;  // as lines
    // When set, the count in the file can disagree with the pairs that follow it.
    std::optional<long> fromCount, toCount;  // counts written in place of the real ones

    std::string text() const {
        std::ostringstream o;
        // Seventeen significant digits bring a double back from text unchanged.
        o.precision(17);
        // Comments and blank lines are mixed in, so each parsed file also tests that they are
        // skipped.
        o << "# local system for the tests\n" << name << "\n" << ellipsoid << "   # ellipsoid\n\n";
        o << phi0 << "\n" << lambda0 << "\n" << m0 << "\n" << X0 << "\n" << Y0 << "\n" << type << "\n";
        // The order is part of the format: the mapping from local coordinates comes before the one
        // to them.
        for (const Block* b : {&from, &to}) {
            // The address tells which of the two blocks is being written.
            const std::optional<long>& count = b == &from ? fromCount : toCount;
            o << b->s << "\n" << b->cRe << "\n" << b->cIm << "\n# offset\n" << b->oRe << "\n" << b->oIm << "\n"
              << (count ? *count : static_cast<long>(b->a.size())) << "\n";
            for (const auto& c : b->a) o << c.real() << "\n" << c.imag() << "\n";
        }
        for (const std::string& l : heightBlock) o << l << "\n";
        return o.str();
    }
};

// Local plane = k·e^{iθ}·(z - C) + Offset of the zone-7 plane of system 2000, and its inverse.
LocalFile similarity(double k, double theta) {
    LocalFile f;
    const std::complex<double> r = std::polar(k, theta);
    // Scale 1, then the centre C, the offset, and the coefficients 0 and r, which give r·(z - C) +
    // offset.
    f.to = {1, 5800000, 7500000, 1000, 2000, {{0, 0}, r}};
    // The inverse swaps centre and offset and divides by r, so (1000, 2000) goes back to (5800000,
    // 7500000).
    f.from = {1, 1000, 2000, 5800000, 7500000, {{0, 0}, 1.0 / r}};
    return f;
}

TEST(LocalSystem, ASimilarityOfTheProjectionPlaneGivesLocalCoordinatesAndBack) {
    const double k = 1.0001, theta = 0.3;
    auto local = ParseLocalSystem(similarity(k, theta).text());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Name, "Lokalny testowy");
    EXPECT_EQ(local->SystemType, 5);
    // Correction type 0 in the file means no 1965 zone, which is stored as -1.
    EXPECT_EQ(local->ZoneIndex, -1);
    EXPECT_FALSE(local->UseGlobalCorrections);
    auto zone7 = CreateSystem(3, 2);
    const double phi = 52.4 * M_PI / 180, lambda = 21.3 * M_PI / 180;
    zone7->SetLatitude(phi);
    zone7->SetLongitude(lambda);
    local->SetLatitude(phi);
    local->SetLongitude(lambda);
    const std::complex<double> expected =
        std::polar(k, theta) * (std::complex<double>(zone7->GetX(), zone7->GetY()) - std::complex<double>(5800000, 7500000)) +
        std::complex<double>(1000, 2000);
    EXPECT_NEAR(local->GetX(), expected.real(), 1e-6);
    EXPECT_NEAR(local->GetY(), expected.imag(), 1e-6);
    // Entering the system's own output sends it through the other mapping and the inverse
    // projection. X alone converts nothing, so GetY still belongs to the same point.
    local->SetX(local->GetX());
    local->SetY(local->GetY());
    EXPECT_NEAR(local->Geodetic[0], phi, 1e-13);
    EXPECT_NEAR(local->Geodetic[1], lambda, 1e-13);
    // A linear mapping stretches every direction by the modulus of its coefficient, here k, so the
    // two scales multiply.
    EXPECT_NEAR(local->PointScale(phi, lambda), k * zone7->PointScale(phi, lambda), 1e-12);
}

TEST(LocalSystem, TheIdentityMappingGivesTheProjectionAlone) {
    LocalFile f;
    f.ellipsoid = "KRASOW";
    // A real latitude of origin brings in the stereographic stage that zone 1 uses.
    f.phi0 = "50.625";
    f.lambda0 = "21.083333333333333";
    f.m0 = "0.9998";
    f.X0 = "5467000";
    f.Y0 = "4637000";
    auto local = ParseLocalSystem(f.text());
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->Stereographic);
    auto zone1 = CreateSystem(1, 0);
    // The cast gives both pointers one type, without which the braced list has no common element
    // type.
    for (auto* s : {static_cast<TPrzeliczenia*>(local.get()), zone1.get()}) {
        s->SetX(5500123.4);
        s->SetY(4700321.9);
    }
    EXPECT_NEAR(local->Geodetic[0], zone1->Geodetic[0], 1e-15);
    EXPECT_NEAR(local->Geodetic[1], zone1->Geodetic[1], 1e-15);
}

TEST(LocalSystem, ComplexPolynomialSumsPowersOfTheScaledCentredPoint) {
    Ttransf_uklad_l_param m;
    m.Coefficients = {{1, 2}, {0.5, -0.25}, {1e-3, 2e-3}, {-1e-5, 3e-6}};
    m.S = {2, 0};
    m.C = {10, -20};
    m.Offset = {100, 200};
    const TComplex r = ApplyComplexPolynomial({13, -19}, m);
    // Here w = ((13 - 10) + (-19 + 20)i)·2 = 6 + 2i.
    const std::complex<double> w = (std::complex<double>(13, -19) - std::complex<double>(10, -20)) * 2.0;
    std::complex<double> e = {100, 200};
    // Each power is computed on its own, so the check does not depend on how the polynomial is
    // evaluated. For k = 0 the power is 1 and the constant coefficient enters as it stands.
    for (std::size_t k = 0; k < m.Coefficients.size(); ++k)
        e += std::complex<double>(m.Coefficients[k].Re, m.Coefficients[k].Im) * std::pow(w, static_cast<int>(k));
    EXPECT_NEAR(r.Re, e.real(), 1e-12);
    EXPECT_NEAR(r.Im, e.imag(), 1e-12);
}

TEST(LocalSystem, HeightPolynomialAddsToTheHeightAtTheLocalPoint) {
    LocalFile f = similarity(1, 0);
    // Scale, centre X, centre Y and degree, followed by the coefficients. Degree 2 takes three of
    // them and degree 3 takes six.
    f.heightBlock = {"0.001", "1000", "2000", "2", "0.5", "0.25", "-0.125"};  // 1, U, V
    auto local = ParseLocalSystem(f.text());
    ASSERT_TRUE(local);
    ASSERT_EQ(local->HeightParameters.Degree, 2);
    local->SetX(3000);
    local->SetY(-2000);
    // U = 2 and V = -4, so dh = 0.5 + 0.5 + 0.5 = 1.5.
    const double U = (3000 - 1000) * 0.001, V = (-2000 - 2000) * 0.001;
    const double dh = 0.5 + 0.25 * U - 0.125 * V;
    EXPECT_NEAR(local->HeightCorrection(), dh, 1e-12);
    local->SetH(100);
    // SetH takes the local height and stores it without the correction, 98.5 for 100; GetH adds
    // the correction again.
    EXPECT_NEAR(local->Height, 100 - dh, 1e-12);
    EXPECT_NEAR(local->GetH(), 100, 1e-12);

    // A malformed height block only drops the polynomial.
    f.heightBlock = {"0.001", "1000", "2000", "3", "0.5", "0.25", "-0.125"};  // needs six
    auto shortBlock = ParseLocalSystem(f.text());
    ASSERT_TRUE(shortBlock);
    // Degree 0 stands for no polynomial, and the correction is then zero.
    EXPECT_EQ(shortBlock->HeightParameters.Degree, 0);
    f.heightBlock = {"0.001", "1000", "x", "2", "0.5", "0.25", "-0.125"};
    auto badNumber = ParseLocalSystem(f.text());
    ASSERT_TRUE(badNumber);
    EXPECT_EQ(badNumber->HeightParameters.Degree, 0);
    EXPECT_EQ(badNumber->HeightCorrection(), 0);
}

TEST(LocalSystem, MalformedFilesGiveNoSystem) {
    auto with = [](auto change) {
        LocalFile f = similarity(1, 0);
        change(f);
        return f.text();
    };
    LocalFile minimal = similarity(1, 0);  // n = m = 0: exactly 20 significant lines
    // Name, ellipsoid and six header values make 8 lines, and each block without pairs adds 6,
    // which gives 20.
    minimal.from.a.clear();
    minimal.to.a.clear();
    ASSERT_TRUE(ParseLocalSystem(minimal.text()));
    std::string nineteen = minimal.text();
    // The text ends with the zero count of the second block, so the last match is that line. The
    // comment and blank lines added next must not make up for it.
    nineteen.erase(nineteen.rfind("0\n"));  // the last count
    nineteen += "\n   # only a comment\n\n";
    // Each case breaks one rule. A count of 40 in block 1 asks for 80 lines when 14 are left, so
    // the parser has to check the count against the file.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"19 lines", nineteen},
        {"lower-case ellipsoid", with([](LocalFile& f) { f.ellipsoid = "wgs-84"; })},
        {"unknown ellipsoid", with([](LocalFile& f) { f.ellipsoid = "BESSEL"; })},
        {"correction type 6", with([](LocalFile& f) { f.type = "6"; })},
        {"a number with a comma", with([](LocalFile& f) { f.m0 = "0,9993"; })},
        {"block 2 counts more pairs than it holds", with([](LocalFile& f) { f.toCount = 3; })},
        {"block 1 counts more pairs than the file holds", with([](LocalFile& f) { f.fromCount = 40; })},
        {"a negative count", with([](LocalFile& f) { f.toCount = -1; })},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseLocalSystem(c.text)) << c.what;
}

TEST(LocalSystem, CorrectionTypeSelectsTheZoneOfThe1965Corrections) {
    LocalFile f = similarity(1, 0);
    f.type = "3";
    auto local = ParseLocalSystem(f.text());
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->UseGlobalCorrections);
    // The type in the file counts zones from 1 and ZoneIndex from 0, so 3 becomes 2.
    EXPECT_EQ(local->ZoneIndex, 2);
}

TEST(LocalSystem, TheListHoldsEveryLoadableFileOfTheTrfFolder) {
    ScopedProgramFolders folders;
    ProgramDir = coords_test::scratchFolder("trf-list");
    const std::string dir = ProgramDir + "/bin/trf";
    std::filesystem::create_directories(dir);
    LocalFile a = similarity(1, 0);
    // Two files share this name on purpose: the list has to keep both, told apart by their
    // mappings.
    a.name = "Miasto";
    LocalFile b = similarity(1.0001, 0.1);
    b.name = "Miasto";
    LocalFile c = similarity(1, 0);
    // The d is written as \x64 because a plain d after \xF3 would be read as another hex digit.
    // The name must come out of the list in UTF-8.
    c.name = "\xA3\xF3\x64\x9F";  // "Łódź" in code page 1250
    coords_test::writeFile(dir + "/a.trf", a.text());
    // The extension is matched without regard to case.
    coords_test::writeFile(dir + "/b.TRF", b.text());
    coords_test::writeFile(dir + "/c.trf", c.text());
    // Left out of the list without stopping the load, like the text file and the folder named
    // f.trf below.
    coords_test::writeFile(dir + "/d.trf", "broken\n");
    coords_test::writeFile(dir + "/e.txt", a.text());
    std::filesystem::create_directory(dir + "/f.trf");
    LoadLocalSystemList();
    ASSERT_EQ(LocalSystemList.size(), 3u);
    EXPECT_EQ(LocalSystemList[0].Name, "Miasto");
    EXPECT_EQ(LocalSystemList[1].Name, "Miasto");
    EXPECT_EQ(LocalSystemList[2].Name, "Łódź");
    // The linear coefficient is 1 in the first file and about 0.9951, that is 1.0001·cos 0.1, in
    // the second.
    EXPECT_NE(LocalSystemList[0].System->ToLocalMapping.Coefficients[1].Re,
              LocalSystemList[1].System->ToLocalMapping.Coefficients[1].Re);
    // Loading again starts from an empty list; a missing folder leaves it empty.
    LoadLocalSystemList();
    EXPECT_EQ(LocalSystemList.size(), 3u);
    std::filesystem::remove_all(dir);
    LoadLocalSystemList();
    EXPECT_TRUE(LocalSystemList.empty());
    FreeLocalSystemList();
}

}  // namespace
