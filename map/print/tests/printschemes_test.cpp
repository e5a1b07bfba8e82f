// Print schemes in a map folder: saved, listed, read back and deleted; names
// that would leave the folder refused; the printer selection's files, ours
// and the Windows program's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "map/print/printschemes.h"

using namespace kavro::print;
namespace fs = std::filesystem;

namespace {

// Every test gets its own new root directory with an empty map folder one level below it, so the
// tests that count files or expect an empty folder see only what they wrote themselves.
class PrintSchemes : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/printschemesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = root_ + "/pomiar.map";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string read(const std::string& name) {
        // A file that cannot be opened gives an empty string here, not a test failure.
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the next one reads them. An existing file is overwritten.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string root_, folder_;
};

PrintScheme sample() {
    PrintScheme s;
    // The fractions .5, .25 and .125 are exact in binary, so going through decimal text need not
    // change them.
    s.Area = {{5'789'200.5, 7'503'400.25}, {5'789'300.0, 7'503'400.0}, {5'789'300.0, 7'503'500.125}};
    // Where a scheme without keys has a known default (-1 here, true for MapScaleChosen, -2 for
    // PrinterIndex, 1 for Orientation), the sample takes another value. A key lost in writing or
    // reading then shows up.
    s.PointSizeIndex = 2;
    s.Points = s.GridLabels = s.TitleScale = true;
    s.MapScaleChosen = false;
    s.TypedScaleChosen = true;
    s.TypedScaleText = "500";
    s.Mirrored = true;
    s.CornerXText = "5789200.00";
    s.CornerYText = "7503400.00";
    s.RotationText = "12.5";
    s.SymbolsRealSize = false;
    s.SymbolsInScale = true;
    s.PrinterIndex = 1;
    s.PrintableHeight = 7016;
    s.PrintableWidth = 4960;
    s.Orientation = 0;
    return s;
}

TEST_F(PrintSchemes, SavedSchemeReadsBackAndIsListed) {
    // The values go in by position, so inserting or reordering fields of PrinterSetup changes what
    // they mean.
    PrinterSetup p{"PDF", 2, true, 600, false, 1, false};
    SaveScheme(folder_, "plan", sample(), p);
    // The dot belongs to the name: from "plan.A.ogr" only the last extension may be cut off.
    SaveScheme(folder_, "plan.A", PrintScheme(), PrinterSetup());
    // The comparison depends on order, while a directory is iterated in no specified order.
    EXPECT_EQ(ListSchemes(folder_), (std::vector<std::string>{"plan", "plan.A"}));

    std::string fault;
    const PrintScheme s = DecodeScheme(SchemeFile(folder_, "plan", ".ogr"), &fault);
    EXPECT_TRUE(fault.empty());
    const PrintScheme w = sample();
    ASSERT_EQ(s.Area.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(s.Area[i].X, w.Area[i].X);
        EXPECT_DOUBLE_EQ(s.Area[i].Y, w.Area[i].Y);
    }
    EXPECT_EQ(s.PointSizeIndex, 2);
    EXPECT_TRUE(s.Points && s.GridLabels && s.TitleScale && s.Mirrored && s.TypedScaleChosen && s.SymbolsInScale);
    // MapScaleChosen and SymbolsRealSize are true when their keys are absent, so false has to be
    // stored explicitly to come back.
    EXPECT_FALSE(s.MapScaleChosen || s.SheetDivision || s.TitleDate || s.SymbolsRealSize);
    EXPECT_EQ(s.TypedScaleText, "500");
    EXPECT_EQ(s.CornerXText, "5789200.00");
    EXPECT_EQ(s.RotationText, "12.5");
    EXPECT_EQ(s.PrinterIndex, 1);
    EXPECT_EQ(s.Orientation, 0);
    // Checks the stored form itself: one section per vertex numbered from 0, CRLF line ends, a
    // decimal point and no padding zeros.
    EXPECT_NE(read("plan.ogr").find("[0]\r\nx=5789200.5\r\ny=7503400.25\r\n"), std::string::npos);

    std::string prtFault;
    const auto back = DecodePrinterSetup(read("plan.prt"), &prtFault);
    ASSERT_TRUE(back) << prtFault;
    EXPECT_EQ(*back, p);
    // Nothing but the two files of each scheme is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_)) ++files;
    // Two schemes with an .ogr and a .prt each make 4; a temporary file left by saving would make
    // it 5.
    EXPECT_EQ(files, 4);
}

TEST_F(PrintSchemes, SavingUnderAnOldNameReplacesBothFilesWhole) {
    SaveScheme(folder_, "plan", sample(), PrinterSetup{"Stara", -1, false, 0, true, 0, false});
    PrintScheme bare;
    // The first save stored three vertices and this one has none, so writing into the old file
    // instead of replacing it would leave its [0] section behind.
    SaveScheme(folder_, "plan", bare, PrinterSetup{"Nowa", -1, false, 0, true, 0, false});
    const PrintScheme s = DecodeScheme(SchemeFile(folder_, "plan", ".ogr"), nullptr);
    EXPECT_TRUE(s.Area.empty());
    EXPECT_FALSE(s.CornerXText);
    EXPECT_EQ(read("plan.ogr").find("[0]"), std::string::npos);
    EXPECT_EQ(DecodePrinterSetup(read("plan.prt"), nullptr)->PrinterName, "Nowa");
}

TEST_F(PrintSchemes, NamesThatLeaveTheFolderAreRefused) {
    // Two dots are refused even inside a name, as in "x..y", and so are control characters and the
    // backslash, which is an ordinary file name character on POSIX systems.
    for (const char* bad : {"", "a/b", "a\\b", "..", "x..y", "ta\tb", "\x7f"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(SchemeNameFault(bad));
        // For a bad name saving throws, while deleting just returns false.
        EXPECT_THROW(SaveScheme(folder_, bad, PrintScheme(), PrinterSetup()), std::runtime_error);
        EXPECT_FALSE(DeleteScheme(folder_, bad));
    }
    for (const char* good : {"plan", "plan.A", "plan 2", "działka"}) EXPECT_FALSE(SchemeNameFault(good)) << good;
    // A save that wrote first and checked the name afterwards would leave files here for a name
    // such as "x..y".
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_TRUE(fs::is_empty(root_ + "/pomiar.map"));
}

TEST_F(PrintSchemes, AreaOfAVertexThatIsNoNumberIsRefused) {
    // Vertex 0 is good and vertex 1 is not: the whole area is dropped rather than shortened to one
    // vertex, yet the [Param] section is still read.
    write("zly.ogr", "[0]\r\nx=5789200\r\ny=7503400\r\n[1]\r\nx=abc\r\ny=7503400\r\n[Param]\r\nkat=30\r\n");
    std::string fault;
    const PrintScheme s = DecodeScheme(folder_ + "/zly.ogr", &fault);
    EXPECT_TRUE(s.Area.empty());
    EXPECT_NE(fault.find("obszar"), std::string::npos);
    EXPECT_EQ(s.RotationText, "30");
    // One vertex is read (whether it makes an area is the dialog's rule);
    // the list ends at the first section without "x".
    write("jeden.ogr", "[0]\r\nx=1\r\ny=2\r\n[2]\r\nx=3\r\ny=4\r\n");
    EXPECT_EQ(DecodeScheme(folder_ + "/jeden.ogr", nullptr).Area.size(), 1u);
    // Defaults of a scheme without keys.
    write("pusty.ogr", "");
    const PrintScheme d = DecodeScheme(folder_ + "/pusty.ogr", nullptr);
    EXPECT_EQ(d.PointSizeIndex, -1);
    EXPECT_TRUE(d.MapScaleChosen && d.SymbolsRealSize && d.TextsRealSize);
    EXPECT_EQ(d.PrinterIndex, -2);
    EXPECT_EQ(d.Orientation, 1);
    EXPECT_EQ(d.RotationText, "0");
}

// Builds a 104-byte header, with the name at 0, the driver at 33 and `n` at 100, followed by
// `blockBytes` of filler. The stated and the real length are separate arguments so that a test can
// make them disagree.
std::string windowsPrt(const std::string& name, std::int32_t n, std::size_t blockBytes) {
    std::string b(104, '\0');
    b.replace(0, name.size(), name);
    b.replace(33, 8, "winspool");
    // Stores `n` with the low byte first: 220 gives DC 00 00 00. The unsigned cast makes -1 come
    // out as FF FF FF FF.
    for (int i = 0; i < 4; ++i) b[100 + i] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return b + std::string(blockBytes, 'x');
}

TEST(PrinterSetupFile, WindowsFilesGiveTheirPrinterNameOnlyAndAreChecked) {
    std::string fault;
    // The name is in Windows-1250: A3, F3 and 9F are Ł, ó and ź. The d is written as \x64 because
    // a plain d after \xF3 would be read as another hex digit of that escape.
    const auto p = DecodePrinterSetup(windowsPrt("HP LaserJet \xA3\xF3\x64\x9F", 220, 220), &fault);
    ASSERT_TRUE(p) << fault;
    EXPECT_EQ(p->PrinterName, "HP LaserJet Łódź");
    EXPECT_TRUE(p->NameOnly);
    struct Bad {
        std::string bytes;
        const char* why;
    };
    // The cases sit close to the limits: 221 is one more than the 220 bytes present, and 33
    // letters plus 71 zeros make a full 104-byte header whose name runs right up to the driver
    // field.
    const Bad bad[] = {
        {windowsPrt("HP", 221, 220), "N beyond the file"},
        {windowsPrt("HP", -1, 0), "N negative"},
        {windowsPrt("HP", 0x7FFFFFFF, 4), "N huge"},
        {std::string(50, 'a'), "short"},
        {std::string(33, 'a') + std::string(71, '\0'), "name without its zero"},
        {"KAVROPRT\x02", "unknown version"},
        {EncodePrinterSetup(PrinterSetup{"abc"}) + "x", "ours with bytes after"},
        {EncodePrinterSetup(PrinterSetup{"abc"}).substr(0, 20), "ours cut short"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        std::string f;
        EXPECT_FALSE(DecodePrinterSetup(b.bytes, &f));
        EXPECT_FALSE(f.empty());
    }
}

TEST_F(PrintSchemes, DeletingRemovesBothFilesAndSaysWhetherTheListChanged) {
    SaveScheme(folder_, "plan", PrintScheme(), PrinterSetup());
    EXPECT_TRUE(DeleteScheme(folder_, "plan"));
    EXPECT_TRUE(fs::is_empty(folder_));
    // An .ogr already gone: its .prt goes, the list stays.
    write("stary.prt", EncodePrinterSetup(PrinterSetup()));
    // The result tells whether an .ogr was removed, since that file is what puts a scheme on the
    // list.
    EXPECT_FALSE(DeleteScheme(folder_, "stary"));
    EXPECT_TRUE(fs::is_empty(folder_));
    // Found without regard to case.
    write("PLAN.OGR", "");
    // The extension is matched in either case, but the name is listed as it is spelled on disk.
    EXPECT_EQ(ListSchemes(folder_), std::vector<std::string>{"PLAN"});
    EXPECT_TRUE(DeleteScheme(folder_, "plan"));
}

}  // namespace
