// The fixture map exported twice (2-D with the default options; 3-D with
// height blocks and Polish letters in layer names) must give the committed
// drawings data/fixture*.dxf byte for byte, and what ezdxf and ogrinfo read
// from those (data/dxf_reference.txt, written by dxf_reference.py) must be
// the map's content. KAVRO_WRITE_DXF_FIXTURES=1 writes the drawings anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxfexport.h"
#include "exchange/dxf/tests/dxf_reading.h"
#include "exchange/export/exportrows.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "map/symbols/symbollibrary.h"

namespace {

using namespace kavro::dxf;
using kavro::exchange::ExportDialogState;
using exportmap_test::ExportMapFixture;

// Built on a source path fixed at compile time, so the test does not depend on the working
// directory.
std::string dataDir() { return std::string(KAVRO_SOURCE_DIR) + "/exchange/dxf/tests/data"; }

// The lines for one drawing, without their prefix: "fixture.dxf|ezdxf audit errors 0" gives "ezdxf
// audit errors 0". A missing reference file gives an empty list, which the tests check first so
// that they can say what to run.
std::vector<std::string> referenceLines(const std::string& drawing) {
    std::ifstream in(dataDir() + "/dxf_reference.txt");
    std::vector<std::string> out;
    std::string line;
    const std::string prefix = drawing + "|";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// Whatever SetUp puts into the map or the library ends up in the drawings, so a change here, even
// of order, calls for new fixtures and a new reference.
class DxfReferenceTest : public ExportMapFixture {
protected:
    void SetUp() override {
        ExportMapFixture::SetUp();
        lib_.Elements = {{-1, 0, 1, 0, 'l'}, {0, 0, 0.5, 0, 'e'}, {0, 0, 0, 1, 'l'}};
        lib_.Index[9] = {1, 2, 2.0};
        for (int s = 147; s <= 150; ++s) lib_.Index[static_cast<std::size_t>(s - 1)] = {3, 3, 1.0};
        env_.Libraries = {&lib_, &lib_, &lib_, &lib_};
        fillMap();
        // A styled line drawn with blocks, and an open line of layer 2.
        addObject('o', 2, {{-1, 1060, 2000, 0}, {-1, 1060, 2010, 0}}, 31);
        // These vertices name the map points p1 and p3, where the styled line above has -1 for
        // none.
        addObject('o', 2, {{p1, 1000, 2000, 0}, {p3, 1010, 2010, 0}});
    }
    // Exports with `configure` applied and compares with (or writes) the
    // committed drawing.
    void check(const std::string& name, const std::function<void(ExportDialogState&)>& configure) {
        ExportDialogState s = kavro::exchange::MakeExportState("dxf", table(), 14, std::nullopt);
        kavro::exchange::UpdateRangeFromLayers(s, table());
        s.Options.LineTypeFile = std::string(KAVRO_SOURCE_DIR) + "/data/bin/linieacad.dxf";
        s.DxfLineTypes[1] = "KAVRO_2";
        // Runs after the common settings, so a test can override them, and before the output path
        // is set, which it therefore cannot change.
        configure(s);
        s.OutputFile = root_ + "/" + name;
        // A fatal failure leaves only this function; the calling test goes on to its reference
        // lines.
        ASSERT_TRUE(ExportDxf(s, table(), env_));
        const std::string bytes = dxf_test::readBytes(s.OutputFile);
        const std::string committed = dataDir() + "/" + name;
        if (const char* w = std::getenv("KAVRO_WRITE_DXF_FIXTURES"); w && std::string(w) == "1")
            std::ofstream(committed, std::ios::binary) << bytes;
        // In writing mode the file was replaced just above, so this compares the export with
        // itself. The reference text is not renewed by that; dxf_reference.py has to be run as
        // well.
        EXPECT_EQ(bytes, dxf_test::readBytes(committed)) << "the export changed: write the fixtures and the reference anew";
    }
    SymbolLibrary lib_;
    DxfExportEnvironment env_;
};

// Matches whole lines, so a different number of decimals is a mismatch too.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(DxfReferenceTest, TwoDimensionalDrawingAsEzdxfAndOgrReadIt) {
    check("fixture.dxf", [](ExportDialogState&) {});
    const auto r = referenceLines("fixture.dxf");
    ASSERT_FALSE(r.empty()) << "no reference: run dxf_reference.py";
    EXPECT_TRUE(has(r, "ezdxf audit errors 0"));
    EXPECT_TRUE(has(r, "ezdxf codepage ANSI_1250"));
    EXPECT_TRUE(has(r, "ezdxf layers 0,Budynki_sciany_1,Defpoints,Dzialki,Ukryta"));
    EXPECT_TRUE(has(r, "ezdxf POINT Budynki_sciany_1 2000.000 1000.000 101.250"));
    EXPECT_TRUE(has(r, "ezdxf POINT 0 2000.000 1010.000 104.000"));
    // The first vertex has its height although the polyline is 2-D (3d=0).
    EXPECT_TRUE(has(r, "ezdxf POLYLINE Budynki_sciany_1 closed=1 3d=0 n=4 first=2000.000 1000.000 101.250"));
    EXPECT_TRUE(has(r, "ezdxf CIRCLE Budynki_sciany_1 2030.000 1030.000 0.000 r=2.500"));
    EXPECT_TRUE(has(r, "ezdxf ARC Budynki_sciany_1 2040.000 1040.000 0.000 r=10.000 350.000..10.000"));
    EXPECT_TRUE(has(r, "ezdxf TEXT Budynki_sciany_1 2000.000 1048.750 0.000 h=1.250 'Łąka źródło'"));
    EXPECT_TRUE(has(r, "ezdxf INSERT Budynki_sciany_1 PKT 2000.000 1000.000 0.000"));
    // The styled line starts at map X 1060, Y 2000, and its first symbol stands there with the
    // axes swapped.
    EXPECT_TRUE(has(r, "ezdxf INSERT Budynki_sciany_1 PSN 2000.000 1060.000 0.000"));
    EXPECT_TRUE(has(r, "ogr Text (String) = Łąka źródło"));
    EXPECT_TRUE(has(r, "ogr Layer (String) = Budynki_sciany_1"));
    EXPECT_TRUE(has(r, "ogr POINT Z (2000 1000 101.25)"));
    // Four vertices become five here, since the closing edge is spelled out by repeating the
    // first.
    EXPECT_TRUE(has(r, "ogr LINESTRING Z (2000 1000 101.25,2010 1000 102.5,2010 1010 102.5,2000 1010 104,2000 1000 101.25)"))
        << "the closed polyline back at its first vertex";
}

TEST_F(DxfReferenceTest, ThreeDimensionalDrawingAsEzdxfAndOgrReadIt) {
    // Objects3D shows up as 3d=1 in the polyline, and the height blocks as inserts at 101.250
    // where the 2-D drawing has its symbol at 0.000.
    check("fixture3d.dxf", [](ExportDialogState& s) {
        s.Options.Objects3D = true;
        s.Options.NoPolishLetters = false;
        s.Options.PointsAsHeightBlocks = true;
        s.Options.SquareGrid = false;
    });
    const auto r = referenceLines("fixture3d.dxf");
    ASSERT_FALSE(r.empty()) << "no reference: run dxf_reference.py";
    EXPECT_TRUE(has(r, "ezdxf audit errors 0"));
    // The names are UTF-8 here because the readers have already decoded code page 1250 as the
    // header declares it.
    EXPECT_TRUE(has(r, "ezdxf layers 0,Budynki_ściany_1,Defpoints,Działki,Ukryta")) << "valid names, Polish letters kept";
    EXPECT_TRUE(has(r, "ezdxf POLYLINE Budynki_ściany_1 closed=1 3d=1 n=4 first=2000.000 1000.000 101.250"));
    EXPECT_TRUE(has(r, "ezdxf INSERT Budynki_ściany_1 pikieta 2000.000 1000.000 101.250"));
    EXPECT_TRUE(has(r, "ogr Layer (String) = Budynki_ściany_1"));
    EXPECT_TRUE(has(r, "ogr Text (String) = Łąka źródło"));
}

}  // namespace
