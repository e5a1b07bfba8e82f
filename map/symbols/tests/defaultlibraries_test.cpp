/*
 * Checks the drawing libraries in data/bin against their definitions, against the sample codes and
 * against a second reader. The first test compares the files byte for byte with what
 * DefaultDrawingLibraryFiles gives. The tests on Shipped copy them into a scratch program folder,
 * load them there and look at the shared tables through SymbolLibraryOf, LineStyleSets and
 * ResolveLineType. The last two write a small Python script that decodes the same files on its
 * own, and compare its printed lines with lines built from the loaded tables.
 */
#include "platform/testsupport/run_command.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/codes/samplecodes.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "symbols_fixture.h"

namespace {

const std::string kDataBin = std::string(KAVRO_SOURCE_DIR) + "/data/bin";

// A file that cannot be opened gives an empty string, so the caller checks first that it exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string run(const std::string& command) { return kavro::testing::runCommand(command); }

// Seventeen significant digits tell any two doubles apart, and Python's %.17g prints alike, so the
// dumps can be compared as text.
std::string g17(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

bool havePython() { return std::system("python3 -c 'import configparser, struct' >/dev/null 2>&1") == 0; }

// The shipped files in a scratch program folder, loaded.
class Shipped : public symbols_test::ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        for (const DrawingLibraryFile& f : DefaultDrawingLibraryFiles())
            std::filesystem::copy_file(kDataBin + "/" + f.Name, bin(f.Name));
        // The files must be in place before this call: a missing index would be replaced by an
        // empty one without a problem being reported, and later loads share what the first one
        // read.
        LoadDrawingLibraries();
    }
};

}  // namespace

TEST(ShippedFiles, AreWhatTheDefinitionsGive) {
    for (const DrawingLibraryFile& f : DefaultDrawingLibraryFiles()) {
        const std::string path = kDataBin + "/" + f.Name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The comparison sits inside EXPECT_TRUE so that a mismatch prints the path and not the
        // bytes of both files.
        EXPECT_TRUE(readAll(path) == f.Bytes)
            << path << " differs from its definition: run kavro_make_drawing_libraries data/bin";
    }
}

TEST_F(Shipped, LoadWithoutProblems) {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(DrawingLibraryProblems().empty()) << DrawingLibraryProblems().front();
    ASSERT_EQ(LineStyleSets().size(), 1u);
    EXPECT_EQ(LineStyleSets()[0].Name, "Zestaw podstawowy");
    EXPECT_GE(LineStyleSets()[0].LastStyleNo, 10);
    // A remainder means a partial last element. A file that is too long fails here too: it is cut
    // at 65505 bytes, which is 1819 elements and 21 bytes.
    for (int c = 0; c < ScaleClassCount; ++c) EXPECT_EQ(SymbolElementBytes(c) % 36, 0) << c;
}

TEST_F(Shipped, EverySampleCodeHasADrawableSymbolAtEveryScale) {
    for (int c = 0; c < ScaleClassCount; ++c) {
        const SymbolLibrary& lib = SymbolLibraryOf(c);
        for (const CodeRecord& code : SampleK1Codes()) {
            const std::string which = code.kod_z + " at class " + std::to_string(c);
            ASSERT_FALSE(lib.IsEmpty(code.symbol)) << which;
            const SymbolIndexEntry& e = *lib.Entry(code.symbol);
            const std::span<const SymbolElement> elements = lib.ElementsOf(code.symbol);
            // First and Last are both included, so 4 to 6 is three elements. ElementsOf leaves out
            // elements that do not exist, so equal counts show that the index points at real ones.
            ASSERT_EQ(static_cast<int>(elements.size()), e.Last - e.First + 1) << which;
            EXPECT_GT(std::abs(e.Size), 0.5) << which;
            // Vertices collected by '1' and '2' are used up by the element
            // after them: an arc needs exactly two, a polygon at least one.
            int pending = 0;
            for (const SymbolElement& el : elements) {
                EXPECT_LE(el.Width, 6) << which;
                switch (el.Kind) {
                    case '1': pending += 1; break;
                    case '2': pending += 2; break;
                    case 'a': EXPECT_EQ(pending, 2) << which; pending = 0; break;
                    case 'p': case 'q': case 'r': EXPECT_GE(pending, 1) << which; pending = 0; break;
                    default:
                        EXPECT_NE(SymbolElementKind(el.Kind), 11) << which << " kind " << el.Kind;
                        pending = 0;
                }
            }
            // Vertices still pending here would have no element left to use them.
            EXPECT_EQ(pending, 0) << which;
        }
    }
    // Stairs and road signs turn with the map; smaller scales draw smaller.
    EXPECT_LT(SymbolLibraryOf(1).Entry(5)->Size, 0);
    EXPECT_LT(SymbolLibraryOf(1).Entry(51)->Size, 0);
    EXPECT_GT(SymbolLibraryOf(1).Entry(60)->Size, 0);
    EXPECT_GT(SymbolLibraryOf(0).Entry(60)->Size, SymbolLibraryOf(3).Entry(60)->Size);
}

TEST_F(Shipped, LineTypesBelongToSampleCodesAndUseStylesOfTheSet) {
    std::set<std::string> codes;
    for (const CodeRecord& r : SampleK1Codes()) codes.insert(r.kod_z);
    const LineStyleSet& set = LineStyleSets()[0];
    ASSERT_GE(set.LineTypeCount, 5);
    for (int entry = 1; entry <= set.LineTypeCount; ++entry) {
        const LineTypeEntry& t = set.LineTypes[static_cast<std::size_t>(entry - 1)];
        EXPECT_TRUE(codes.count(t.Code)) << t.Name << " " << t.Code;
        for (int c = 0; c < ScaleClassCount; ++c) {
            // Bit 7 marks the low seven bits as an entry number, and bits 8 to 11 hold the width
            // class: entry 3 gives 0x0283, entry 3 with width class 2 in set 0.
            const LineStyle32 s = ResolveLineType(static_cast<std::uint16_t>(0x0280 | entry), c);
            EXPECT_EQ(s.Entry, entry);
            // Style 1 has no record in a set, Style(1) being nullptr, so it is accepted by its
            // number.
            EXPECT_TRUE(s.Style == 1 || set.Style(s.Style)) << t.Name << " class " << c;
        }
    }
    EXPECT_EQ(set.LineTypes[0].Name, "Ogrodzenie trwałe");
    EXPECT_EQ(ResolveLineType(0x0281, 0), (LineStyle32 {5, 1, 2, 0}));
    // The dashed style: 2 mm drawn, 1 mm gap.
    ASSERT_EQ(set.RunsOf(2).size(), 2u);
    EXPECT_EQ(set.RunsOf(2)[0], (DashRun {2, 1}));
    EXPECT_EQ(set.RunsOf(2)[1], (DashRun {1, 0}));
}

TEST_F(Shipped, PythonReadsTheSymbolFilesAlike) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    const std::string script = dir_ + "/dump.py";
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before Python runs. The '<' in its formats turns padding off: an element is read as 34 bytes
    // at steps of 36.
    std::ofstream(script) << R"(import struct, sys
idx = open(sys.argv[1], 'rb').read()
els = open(sys.argv[2], 'rb').read()[:65505]
for k in range(1024):
    first, last, size = struct.unpack_from('<hhd', idx, 12 * k)
    if first:
        print('%d %d %d %.17g' % (k + 1, first, last, size))
for j in range(len(els) // 36):
    x1, y1, x2, y2, kind, width = struct.unpack_from('<4dcB', els, 36 * j)
    print('%s %d %.17g %.17g %.17g %.17g' % (kind.decode('latin-1'), width, x1, y1, x2, y2))
)";
    for (int c = 0; c < ScaleClassCount; ++c) {
        std::string ours;
        const SymbolLibrary& lib = SymbolLibraryOf(c);
        for (int k = 1; k <= SymbolCount; ++k) {
            const SymbolIndexEntry& e = *lib.Entry(k);
            if (e.First)
                ours += std::to_string(k) + " " + std::to_string(e.First) + " " + std::to_string(e.Last) + " " +
                        g17(e.Size) + "\n";
        }
        for (const SymbolElement& el : lib.Elements)
            ours += std::string(1, el.Kind) + " " + std::to_string(el.Width) + " " + g17(el.X1) + " " + g17(el.Y1) +
                    " " + g17(el.X2) + " " + g17(el.Y2) + "\n";
        EXPECT_EQ(run("PYTHONIOENCODING=utf-8 python3 " + script + " " + bin(SymbolIndexFileName(c)) + " " + bin(SymbolElementFileName(c))),
                  ours)
            << "class " << c;
    }
}

TEST_F(Shipped, ConfigparserReadsTheLineStyleSetAlike) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    const std::string script = dir_ + "/styles.py";
    // The loop ends at the first missing section or at PD 123, as the parser does. It counts keys
    // even beyond a gap, where the parser stops, so equal counts also show that the lists have no
    // gaps.
    std::ofstream(script) << R"(import configparser, sys
p = configparser.ConfigParser(interpolation=None)
p.read(sys.argv[1], encoding='cp1250')
print(p['0']['N'])
s = 2
while str(s) in p and p[str(s)].get('PD', '123') != '123':
    sec = p[str(s)]
    n = [sum(1 for i in range(1, 502) if (k + str(i)) in sec) for k in 'PSK']
    print('%d %.17g %.17g %.17g %d %d %d' % (s, float(sec['PD']), float(sec['SD']), float(sec['KD']), *n))
    s += 1
)";
    const LineStyleSet& set = LineStyleSets()[0];
    std::string ours = set.Name + "\n";
    for (int s = 2; s <= set.LastStyleNo; ++s) {
        const LineStyle& st = *set.Style(s);
        // The element counts are differences of neighbouring bounds: 0, 1, 3, 4 gives 1 start, 2
        // middle and 1 end element.
        ours += std::to_string(s) + " " + g17(st.StartLength) + " " + g17(st.MiddleLength) + " " + g17(st.EndLength) +
                " " + std::to_string(st.FirstMiddle - st.FirstStart) + " " + std::to_string(st.FirstEnd - st.FirstMiddle) +
                " " + std::to_string(st.AfterEnd - st.FirstEnd) + "\n";
    }
    // Python has to print UTF-8 because the set's name was converted to it from code page 1250.
    EXPECT_EQ(run("PYTHONIOENCODING=utf-8 python3 " + script + " " + bin(LineStyleSetFileName(0))), ours);
}
