/*
 * Tests loading as a whole: which shared tables and which files on disk result from the files a
 * test puts into a scratch program folder. A test writes its files, calls LoadDrawingLibraries and
 * then reads the tables; files that cannot be used show up in DrawingLibraryProblems while the
 * rest still loads. Loads are counted and only the first user reads the disk, so a test that wants
 * changed files read must first free the libraries as often as it loaded them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/symbols/drawinglibraries.h"
#include "symbols_fixture.h"
#include "settings/testsupport/programfolders.h"

using symbols_test::indexOf;
using symbols_test::oldIndex;

namespace {

SymbolElement line(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2, 'l', 0}; }

// One string with all problems serves both as the message of a failed check and as the text that
// mentioned() searches.
std::string problems() {
    std::string all;
    for (const std::string& p : DrawingLibraryProblems()) all += p + "\n";
    return all;
}

// This is a plain substring search, so names are given with their extension: "sr__500.dat" does
// not occur in "sr__5000.dat", while "sr__500" would.
bool mentioned(const std::string& name) { return problems().find(name) != std::string::npos; }

class Libraries : public symbols_test::ProgramFolder {};

}  // namespace

TEST_F(Libraries, TheFirstUserLoadsAndTheLastOneFrees) {
    write("sr__500.dat", EncodeSymbolIndex(indexOf({{1, 1, 2}})));
    write("sr1_500.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 1, 1)}));
    write("linie.txt", "[2]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\n");
    // The count is one less than the number of users: -1 is nothing loaded, 0 is one user.
    EXPECT_EQ(LibraryUseCount(), -1);

    LoadDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), 0);
    EXPECT_EQ(SymbolLibraryOf(0).ElementsOf(1).size(), 1u);
    EXPECT_EQ(SymbolElementBytes(0), 36);
    ASSERT_EQ(LineStyleSets().size(), 1u);
    // Style 1 takes a slot although no section describes it, so a set whose only section is [2]
    // has two.
    EXPECT_EQ(TotalStyleSlots(), 2);

    // Later users share what is loaded: changes on disk are not seen.
    write("sr__500.dat", EncodeSymbolIndex(indexOf({{1, 2, 2}})));
    write("sr1_500.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 1, 1), line(1, 1, 2, 2)}));
    LoadDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), 1);
    FreeDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), 0);
    // The index on disk now gives symbol 1 two elements; still finding one shows that the second
    // load read nothing.
    EXPECT_EQ(SymbolLibraryOf(0).ElementsOf(1).size(), 1u);
    EXPECT_EQ(LineStyleSets().size(), 1u);

    FreeDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), -1);
    EXPECT_TRUE(SymbolElements(0).empty());
    EXPECT_EQ(SymbolElementBytes(0), 0);
    // The tables can still be asked after the last free; they answer as empty libraries.
    EXPECT_TRUE(SymbolLibraryOf(0).IsEmpty(1));
    EXPECT_TRUE(LineStyleSets().empty());
    EXPECT_EQ(TotalStyleSlots(), 0);

    // A free without a load does not unbalance the count.
    FreeDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), -1);
    LoadDrawingLibraries();
    EXPECT_EQ(LibraryUseCount(), 0);
    // With the count back at -1 this load reads the disk again and finds the two elements written
    // above.
    EXPECT_EQ(SymbolLibraryOf(0).ElementsOf(1).size(), 2u);
}

TEST_F(Libraries, MissingFilesGiveEmptyLibrariesAndNewIndexes) {
    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty()) << problems();
    for (int c = 0; c < ScaleClassCount; ++c) {
        ASSERT_TRUE(std::filesystem::exists(bin(SymbolIndexFileName(c)))) << c;
        // A missing index is created as 12288 zero bytes, where First is 0 in all entries and so
        // all symbols are empty. A missing element file is not created.
        EXPECT_EQ(read(SymbolIndexFileName(c)), std::string(SymbolIndexBytes, '\0'));
        EXPECT_FALSE(std::filesystem::exists(bin(SymbolElementFileName(c))));
        EXPECT_EQ(SymbolElementBytes(c), 0);
        EXPECT_EQ(SymbolIndex(c), SymbolIndexTable {});
    }
    // Set 0 exists even without a file, with the default name and no style beyond 1.
    ASSERT_EQ(LineStyleSets().size(), 1u);
    EXPECT_EQ(LineStyleSets()[0].Name, "Zestaw 1");
    EXPECT_EQ(LineStyleSets()[0].LastStyleNo, 1);
    EXPECT_EQ(TotalStyleSlots(), 1);
    // The code asks for entry 3 with width class 1; without a table it falls back to style 1 and
    // entry 0 and keeps the width class.
    EXPECT_EQ(ResolveLineType(0x0183, 0), (LineStyle32 {1, 0, 1, 0}));
}

TEST_F(Libraries, FileNamesPerScaleClass) {
    const char* const names[][2] = {{"sr__500.dat", "sr1_500.d32"}, {"sr__1000.dat", "sr1_1000.d32"},
                                    {"sr__2000.dat", "sr1_2000.d32"}, {"sr__5000.dat", "sr1_5000.d32"},
                                    {"sr.dat", "sr1.d32"}, {"sr.dat", "sr1.d32"}};
    for (int c = 0; c < 6; ++c) {
        // The last row stands for class -1, which shares the names without a scale with class 4.
        const int scaleClass = c == 5 ? -1 : c;
        EXPECT_EQ(SymbolIndexFileName(scaleClass), names[c][0]);
        EXPECT_EQ(SymbolElementFileName(scaleClass), names[c][1]);
    }
    // Names on disk are matched without regard to case.
    write("SR__1000.DAT", EncodeSymbolIndex(indexOf({{1, 1, 3}})));
    write("Sr1_1000.D32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 1, 1)}));
    LoadDrawingLibraries();
    EXPECT_EQ(SymbolLibraryOf(1).ElementsOf(1).size(), 1u);
    // Had the loader overlooked SR__1000.DAT, it would have created an empty index under this
    // name.
    EXPECT_FALSE(std::filesystem::exists(bin("sr__1000.dat")));
}

TEST_F(Libraries, AnOldIndexIsConvertedOnce) {
    write("sr1_1000.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(1, 1, 3, 2)}));
    write("sr__1000.dat", oldIndex({{1, 1}}));
    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty()) << problems();
    EXPECT_EQ(size("sr__1000.dat"), SymbolIndexBytes);
    // The box holds the insertion point, so the line from (1, 1) to (3, 2) gives 0..3 by 0..2, and
    // the smaller side is 2. Without that point it would be 1.
    EXPECT_DOUBLE_EQ(SymbolIndex(1)[0].Size, 2);
    ReadResult<SymbolIndexTable> onDisk = ParseSymbolIndex(read("sr__1000.dat"));
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(onDisk.value(), SymbolIndex(1));
    FreeDrawingLibraries();

    // Read as a new index from now on: other elements do not change its size.
    write("sr1_1000.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 9, 9)}));
    LoadDrawingLibraries();
    // A second conversion would give 9 from the new line.
    EXPECT_DOUBLE_EQ(SymbolIndex(1)[0].Size, 2);
}

TEST_F(Libraries, AnOldIndexThatCannotBeRewrittenIsStillUsedAndTriedAgain) {
    write("sr1_500.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 4, 5)}));
    write("sr__500.dat", oldIndex({{1, 1}}));
    // The other indexes are given at full size because a missing one would be created during the
    // load, and that write would run into the limit too.
    for (int c = 1; c < ScaleClassCount; ++c) write(SymbolIndexFileName(c), std::string(SymbolIndexBytes, '\0'));

    // Files may not grow beyond 8 KB while the libraries load.
    struct sigaction ignore {}, saved {};
    // By default SIGXFSZ ends the process; when it is ignored, a write beyond the limit just fails
    // and the loader can report it.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 8192 lies between the 4096 bytes of the old index and the 12288 of the new one. Only the
    // soft limit is lowered, so the process may raise it again.
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // No check stands between setting the limit and restoring it, so a failed ASSERT cannot leave
    // it in force for later tests.
    LoadDrawingLibraries();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &saved, nullptr);

    EXPECT_TRUE(mentioned("sr__500.dat")) << problems();
    // The failed rewrite must leave the old file whole, since the next load converts from it.
    EXPECT_EQ(size("sr__500.dat"), OldSymbolIndexBytes);
    EXPECT_DOUBLE_EQ(SymbolIndex(0)[0].Size, 4);
    EXPECT_EQ(SymbolLibraryOf(0).ElementsOf(1).size(), 1u);
    FreeDrawingLibraries();

    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty()) << problems();
    EXPECT_EQ(size("sr__500.dat"), SymbolIndexBytes);
    EXPECT_DOUBLE_EQ(SymbolIndex(0)[0].Size, 4);
}

TEST_F(Libraries, IndexesOfOtherSizesAreLeftOnDisk) {
    const SymbolIndexTable one = indexOf({{1, 1, 7}});
    // An empty file counts as present: it is reported and kept, not replaced as a missing one
    // would be.
    write("sr__500.dat", "");
    write("sr__1000.dat", std::string(5000, '\x01'));
    // Bytes after the first 12288 are ignored, so this index is used, is not reported and keeps
    // its tail on disk.
    write("sr__2000.dat", EncodeSymbolIndex(one) + "tail");
    // Only exactly 4096 bytes make an old index; one byte more is neither format.
    write("sr__5000.dat", std::string(OldSymbolIndexBytes + 1, '\0'));
    LoadDrawingLibraries();
    EXPECT_EQ(size("sr__500.dat"), 0u);
    EXPECT_EQ(size("sr__1000.dat"), 5000u);
    EXPECT_EQ(size("sr__2000.dat"), SymbolIndexBytes + 4);
    EXPECT_EQ(size("sr__5000.dat"), OldSymbolIndexBytes + 1);
    EXPECT_EQ(SymbolIndex(0), SymbolIndexTable {});
    EXPECT_EQ(SymbolIndex(1), SymbolIndexTable {});
    EXPECT_EQ(SymbolIndex(2), one);
    EXPECT_EQ(SymbolIndex(3), SymbolIndexTable {});
    EXPECT_TRUE(mentioned("sr__500.dat") && mentioned("sr__1000.dat") && mentioned("sr__5000.dat")) << problems();
    EXPECT_FALSE(mentioned("sr__2000.dat")) << problems();
}

TEST_F(Libraries, DamagedOrUnreadableFilesLeaveTheirLibraryEmpty) {
    // 0: an element that is not a number; 1: an index whose symbol ends before
    // it starts; 2: a folder where the element file should be; 3: a folder
    // where the index should be.
    std::vector<SymbolElement> bad {line(0, 0, 1, 1), line(0, 0, 1, 1)};
    bad[1].Y2 = std::numeric_limits<double>::quiet_NaN();
    write("sr1_500.d32", EncodeSymbolElements(bad));
    write("sr__500.dat", EncodeSymbolIndex(indexOf({{1, 2, 1}})));
    write("sr1_1000.d32", EncodeSymbolElements(std::vector<SymbolElement> {line(0, 0, 1, 1)}));
    // Symbol 2 runs from element 3 to 2. That refuses the whole index, symbol 1 included.
    write("sr__1000.dat", EncodeSymbolIndex(indexOf({{1, 1, 1}, {3, 2, 1}})));
    std::filesystem::create_directory(bin("sr1_2000.d32"));
    write("sr__2000.dat", EncodeSymbolIndex(indexOf({{1, 1, 1}})));
    std::filesystem::create_directory(bin("sr__5000.dat"));

    LoadDrawingLibraries();
    // Damaged files do not make the load fail as a whole; it still counts as a use that has to be
    // freed.
    EXPECT_EQ(LibraryUseCount(), 0);
    for (const char* name : {"sr1_500.d32", "sr__1000.dat", "sr1_2000.d32", "sr__5000.dat"})
        EXPECT_TRUE(mentioned(name)) << name << "\n" << problems();
    // One bad element empties the library, the good first element included.
    EXPECT_TRUE(SymbolElements(0).empty());
    EXPECT_TRUE(SymbolLibraryOf(0).ElementsOf(1).empty());
    EXPECT_EQ(SymbolIndex(1), SymbolIndexTable {});
    // The element file is judged apart from its index and stays loaded when the index is refused.
    EXPECT_EQ(SymbolElements(1).size(), 1u);
    EXPECT_TRUE(SymbolLibraryOf(2).ElementsOf(1).empty());
    // IsEmpty goes by the index alone, so a symbol can be non-empty and still have no elements to
    // draw.
    EXPECT_FALSE(SymbolLibraryOf(2).IsEmpty(1));
    EXPECT_TRUE(std::filesystem::is_directory(bin("sr__5000.dat")));
    EXPECT_EQ(SymbolIndex(3), SymbolIndexTable {});
}

TEST_F(Libraries, ElementFilesAreReadUpTo65505Bytes) {
    // 1820 elements take 65520 bytes, 15 more than are read. 1819 take 65484, and the remaining 21
    // bytes are no complete element.
    std::vector<SymbolElement> many(1820, line(0, 0, 1, 1));
    write("sr1_500.d32", EncodeSymbolElements(many));
    write("sr__500.dat", EncodeSymbolIndex(indexOf({{1819, 1820, 1}, {1820, 1820, 1}})));
    LoadDrawingLibraries();
    // The byte count includes the partial element, so it is not a multiple of 36.
    EXPECT_EQ(SymbolElementBytes(0), 65505);
    EXPECT_EQ(SymbolElements(0).size(), 1819u);
    EXPECT_EQ(SymbolLibraryOf(0).ElementsOf(1).size(), 1u);  // the cut 1820th is not drawn
    EXPECT_TRUE(SymbolLibraryOf(0).ElementsOf(2).empty());
}

TEST_F(Libraries, LineStyleSetsLoadUpToTheFirstMissingNumber) {
    write("linie.txt", "[0]\nN=Podstawowy\n[2]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\n[3]\nPD=0\nSD=1\n");
    write("line.txt", "[l1]\nO1=Ogrodzenie\nk=OGR\n1=3\n2=2\n3=2\n4=2\nM1=0.5\n");
    write("LINIE1.TXT", "[2]\nPD=0\nSD=1\n[3]\nPD=0\nSD=1\n[4]\nPD=0\nSD=1\n[5]\nPD=0\nSD=1\n");
    // With linie2.txt missing the search ends there, and this file is not loaded.
    write("linie3.txt", "[2]\nPD=0\nSD=1\n");
    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty()) << problems();
    ASSERT_EQ(LineStyleSets().size(), 2u);
    const LineStyleSet& s0 = LineStyleSets()[0];
    EXPECT_EQ(s0.Name, "Podstawowy");
    EXPECT_EQ(s0.LineTypeCount, 1);
    EXPECT_EQ(s0.RunsOf(2).size(), 2u);
    EXPECT_EQ(LineStyleSets()[1].Name, "Zestaw 2");
    EXPECT_EQ(LineStyleSets()[1].LastStyleNo, 5);
    EXPECT_EQ(TotalStyleSlots(), 3 + 5);
    // The argument limits the count to that many sets from the first; more than are loaded gives
    // the full total.
    EXPECT_EQ(TotalStyleSlots(1), 3);
    EXPECT_EQ(TotalStyleSlots(9), 8);

    // Keys 1 to 4 of the entry are its styles at scale classes 0 to 3, so the same code is style 3
    // at class 0 and style 2 at class 1.
    EXPECT_EQ(ResolveLineType(0x0181, 0), (LineStyle32 {3, 1, 1, 0}));
    EXPECT_EQ(ResolveLineType(0x0181, 1), (LineStyle32 {2, 1, 1, 0}));
    EXPECT_EQ(ResolveLineType(0x1304, 0), (LineStyle32 {4, 0, 3, 1}));
    EXPECT_EQ(ResolveLineType(0x3304, 0), (LineStyle32 {1, 0, 3, 0}));  // set 3 is not loaded
    LineStyle32 s {2, 0, 0, 0};
    // Attaching searches the styles of all scale classes: entry 1 has style 3 at class 0 but 2 at
    // the others, so it is bound, and the style stays 2.
    SyncLineTypeEntry(s, 0, true);
    EXPECT_EQ(s, (LineStyle32 {2, 1, 0, 0}));
}

TEST_F(Libraries, ADamagedSetKeepsItsNumberEmptyAndADamagedStyleOnlyItself) {
    write("linie.txt", "[2]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\n");
    // The arc has no element after it to take its end points from, so style 2 is refused.
    write("linie1.txt", "[2]\nPD=0\nSD=3\nS1=a 1 0 1 0 -1\n");
    write("linie2.txt", "[2]\nPD=0\nSD=3\n[3]\nPD=0\nSD=3\n");
    // 999 does not fit into a byte. A faulty line type table empties its whole set, although the
    // styles in linie2.txt are good.
    write("line2.txt", "[l1]\nO1=a\n1=999\n");
    write("linie3.txt", "[2]\nPD=0\nSD=3\n");
    std::filesystem::create_directory(bin("line3.txt"));
    write("linie4.txt", "[2]\nPD=0\nSD=3\n[3]\nPD=0\nSD=3\n[4]\nPD=0\nSD=3\n");
    LoadDrawingLibraries();
    ASSERT_EQ(LineStyleSets().size(), 5u);
    for (const char* name : {"linie1.txt", "line2.txt", "line3.txt"}) EXPECT_TRUE(mentioned(name)) << name << "\n" << problems();
    EXPECT_EQ(DrawingLibraryProblems().size(), 3u) << problems();
    // A damaged style costs only itself: set 1 keeps its number of styles.
    EXPECT_TRUE(mentioned("linie1.txt: styl 2")) << problems();
    EXPECT_EQ(LineStyleSets()[1].LastStyleNo, 2);
    for (int n = 2; n <= 3; ++n) {
        EXPECT_EQ(LineStyleSets()[static_cast<std::size_t>(n)].Name, "Zestaw " + std::to_string(n + 1));
        EXPECT_EQ(LineStyleSets()[static_cast<std::size_t>(n)].LastStyleNo, 1);
    }
    EXPECT_EQ(LineStyleSets()[4].LastStyleNo, 4);
    // The top four bits of the code name set 4. It is found because the emptied sets 2 and 3 keep
    // their places in the list.
    EXPECT_EQ(ResolveLineType(0x4004, 0), (LineStyle32 {4, 0, 0, 4}));
}

TEST_F(Libraries, AtMostSixteenSetsAreLoaded) {
    write("linie.txt", "");
    for (int n = 1; n <= 20; ++n) write(LineStyleSetFileName(n), "[2]\nPD=0\nSD=1\n");
    LoadDrawingLibraries();
    EXPECT_EQ(LineStyleSets().size(), static_cast<std::size_t>(MaxLineStyleSets));
    // Set 0 comes from an empty file and has one slot; the other fifteen have styles 1 and 2,
    // which makes 31.
    EXPECT_EQ(TotalStyleSlots(), 1 + 15 * 2);
}

TEST_F(Libraries, WithoutAProgramFolderNothingIsReadOrWritten) {
    ScopedProgramFolders folders;
    ProgramDir.clear();
    LoadDrawingLibraries();
    // The load counts as a use even when there is no folder to read from.
    EXPECT_EQ(LibraryUseCount(), 0);
    EXPECT_FALSE(DrawingLibraryProblems().empty());
    ASSERT_EQ(LineStyleSets().size(), 1u);
    EXPECT_EQ(LineStyleSets()[0].LastStyleNo, 1);
    EXPECT_EQ(SymbolIndex(0), SymbolIndexTable {});
    EXPECT_FALSE(std::filesystem::exists(bin("sr__500.dat")));
}
