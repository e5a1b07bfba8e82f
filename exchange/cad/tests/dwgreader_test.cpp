// DWG drawings through GDAL's CAD driver: public R2000 drawings as ogrinfo
// reads them (references by data/make_dwg_references.sh), other releases
// and broken files refused by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/cad/dwgreader.h"
#include "platform/testsupport/temp_folder.h"

namespace dwgreader_test {

using kavro::dxf::DxfDrawing;
using kavro::dxf::DxfEntity;
using kavro::dxf::DxfKind;

// The folder name ends in a slash because file names are appended to it directly.
const std::string kDir = std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/dwg/";

// One line of a reference file. The coordinates lie flat, so vertex k is xyz[3k], xyz[3k + 1] and
// xyz[3k + 2].
struct Feature {
    std::string layer, type;
    std::vector<double> xyz;  // x y z of each vertex
};

// Reads one feature per line, split at blanks, so neither a layer nor a type may contain one. A
// file that does not open gives an empty list rather than an error; the entity count compared in
// the test is what shows it.
std::vector<Feature> reference(const std::string& name) {
    std::ifstream in(kDir + name + ".ref");
    std::vector<Feature> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        Feature f;
        s >> f.layer >> f.type;
        for (double v; s >> v;) f.xyz.push_back(v);
        out.push_back(std::move(f));
    }
    return out;
}

// Compares x and y only. The index is not checked, so the feature must hold at least vertex + 1
// triples.
void expectAt(double x, double y, const Feature& f, std::size_t vertex) {
    EXPECT_NEAR(x, f.xyz[3 * vertex], 1e-6) << f.type << " vertex " << vertex;
    EXPECT_NEAR(y, f.xyz[3 * vertex + 1], 1e-6) << f.type << " vertex " << vertex;
}

TEST(DwgReaderTest, R2000DrawingsAsOgrinfoReadsThem) {
    for (const char* name : {"1arc", "triple_circles", "six_3dpolylines"}) {
        SCOPED_TRACE(name);
        DxfDrawing d;
        std::string error;
        ASSERT_TRUE(kavro::cad::ReadDwg(kDir + name + ".dwg", d, error)) << error;
        EXPECT_EQ(d.acadVersion, "AC1015");
        const std::vector<Feature> ref = reference(name);
        // Entities and features are paired by index below, so a differing count has to end the
        // test here.
        ASSERT_EQ(d.entities.size(), ref.size());
        ASSERT_EQ(d.layers.size(), 1u);
        EXPECT_EQ(d.layers[0].name, "0");
        for (std::size_t i = 0; i < ref.size(); ++i) {
            const DxfEntity& e = d.entities[i];
            const Feature& f = ref[i];
            EXPECT_EQ(e.layer, f.layer);
            const double rad = std::numbers::pi / 180;
            // A circle is given by its west, north and east points. With centre (5, 5) and radius
            // 2 they are (3, 5), (5, 7) and (7, 5), which settle both the centre and the radius.
            if (f.type == "CADCircle") {
                ASSERT_EQ(e.kind, DxfKind::Circle);
                expectAt(e.at.x - e.size, e.at.y, f, 0);
                expectAt(e.at.x, e.at.y + e.size, f, 1);
                expectAt(e.at.x + e.size, e.at.y, f, 2);
                EXPECT_NEAR(e.at.z, f.xyz[2], 1e-9);
            } else if (f.type == "CADArc") {
                ASSERT_EQ(e.kind, DxfKind::Arc);
                // Angles are in degrees. Adding 360 before the remainder keeps the sweep positive
                // when the arc crosses zero: from 350 to 10 it is fmod(-340 + 360, 360) = 20, and
                // the middle lies at 360, the same direction as 0.
                const double sweep = std::fmod(e.angle2 - e.angle1 + 360, 360);
                const double mid = (e.angle1 + sweep / 2) * rad;
                expectAt(e.at.x + e.size * std::cos(e.angle1 * rad), e.at.y + e.size * std::sin(e.angle1 * rad), f, 0);
                expectAt(e.at.x + e.size * std::cos(mid), e.at.y + e.size * std::sin(mid), f, 1);
                expectAt(e.at.x + e.size * std::cos(e.angle2 * rad), e.at.y + e.size * std::sin(e.angle2 * rad), f, 2);
            } else {
                ASSERT_EQ(e.kind, DxfKind::Polyline) << f.type;
                const std::size_t n = f.xyz.size() / 3;
                // The reference closes a ring by repeating its first vertex, compared exactly in x
                // and y. At least four points are needed, since a triangle is written as four.
                const bool closed = n >= 4 && f.xyz[0] == f.xyz[3 * n - 3] && f.xyz[1] == f.xyz[3 * n - 2];
                EXPECT_EQ(e.closed, closed);
                // The entity keeps the closed flag instead of the repeated vertex, so a ring
                // written with 5 points must have 4 vertices.
                ASSERT_EQ(e.vertices.size(), closed ? n - 1 : n);
                for (std::size_t k = 0; k < e.vertices.size(); ++k) expectAt(e.vertices[k].x, e.vertices[k].y, f, k);
            }
        }
    }
}

class DwgRefusalTest : public kavro::testing::TempFolderTest {};

TEST_F(DwgRefusalTest, OtherReleasesAndBrokenFilesAreRefusedByName) {
    // The bytes of a readable drawing, from which the cut file below is made.
    std::string r2000;
    {
        std::ifstream in(kDir + "1arc.dwg", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        r2000 = s.str();
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The release cases are a six-character signature followed by zeros, so the signature alone
    // has to decide the message. "AC10" ends before the signature does and counts as no drawing at
    // all, while the cut file keeps the AC1015 signature and fails later, with another message.
    const Case cases[] = {
        {"AC1018_signature.dwg", "AC1018" + std::string(200, '\0'), "Rysunki DWG w wersji R2004 (AC1018) nie są czytane"},
        {"r2018.dwg", "AC1032" + std::string(200, '\0'), "w wersji R2018 (AC1032)"},
        {"r14.dwg", "AC1014" + std::string(200, '\0'), "w wersji R14 (AC1014)"},
        {"tekst.dwg", "To nie jest rysunek", "nie jest rysunkiem DWG"},
        {"krotki.dwg", "AC10", "nie jest rysunkiem DWG"},
        {"uciety.dwg", r2000.substr(0, 300), "Nie można odczytać rysunku DWG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = this->path(c.name);
        write(path, c.bytes);
        DxfDrawing d;
        std::string error;
        EXPECT_FALSE(kavro::cad::ReadDwg(path, d, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Refusals that name a release must also say which release is read. They are told apart by
        // the word "wersji" in the expected message, so a new release case needs that word to get
        // this check.
        if (std::string(c.message).find("wersji") != std::string::npos)
            EXPECT_NE(error.find("Czytane są rysunki DWG R2000 (AC1015)"), std::string::npos) << error;
    }
    DxfDrawing d;
    std::string error;
    // Nothing was written under this name, so the refusal is about opening the file and not about
    // its contents.
    EXPECT_FALSE(kavro::cad::ReadDwg(path("brak.dwg"), d, error));
    EXPECT_NE(error.find("Nie można otworzyć pliku"), std::string::npos) << error;
}

}  // namespace dwgreader_test
