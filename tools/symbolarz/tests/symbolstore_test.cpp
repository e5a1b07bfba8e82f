/*
 * Exercises the editor's model without a window: libraries are written to a test folder, loaded
 * into a SymbolEditor, changed and saved, and the files or a second editor are then examined. Data
 * runs from the files into Stores, from there by ReadSymbol into one drawing per scale, back by
 * StoreSymbol and out to disk by Save. StoreSymbol rewrites only drawings marked Changed, so tests
 * that edit a drawing directly set that mark themselves. Library coordinates are millimetres
 * around the insertion point, while drawings use whole units of 0.1 mm with the insertion point at
 * (50, 50) unless it is moved. Several tests rely on a failed step leaving both stores and files
 * as they were.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <map>

#include "map/symbols/drawinglibraries.h"
#include "platform/fs/fs.h"
#include "platform/testsupport/temp_folder.h"
#include "tools/symbolarz/symboldrawing.h"
#include "tools/symbolarz/tests/libraryfixture.h"

namespace {

using namespace kavro::symbolarz;
using kavro::symbolarz::testing::LibraryFolder;
using kavro::symbolarz::testing::Lib;
using kavro::symbolarz::testing::LibraryBytes;
using kavro::symbolarz::testing::Differing;

class SymbolStoreTest : public LibraryFolder {};

// Reading and storing a symbol without changing it must not touch its elements, and Save must
// reproduce the same bytes. The last check shows that Save does not add an older-form element file
// where the folder had none.
TEST_F(SymbolStoreTest, ShippedLibrariesBrowsedAndSavedStayByteIdentical) {
    copyShipped();
    const LibraryBytes before = bytes();
    SymbolEditor ed = load();
    for (int n = 1; n <= SymbolCount; ++n) {
        ed.ReadSymbol(n);
        ASSERT_EQ(ed.StoreSymbol(n), "");
    }
    ed.Save();
    EXPECT_EQ(Differing(bytes(), before), "");
    EXPECT_FALSE(std::filesystem::exists(folder() + "sr1_500.dat"));
}

TEST_F(SymbolStoreTest, ShippedSymbolsRedrawnAndStoredKeepTheirExactFigures) {
    // 79 positions at 1:500 lie off the 0.1 mm grid; a changed drawing keeps
    // the figures it did not touch as read, in the editor's order.
    copyShipped();
    SymbolEditor ed = load();
    // Keyed by symbol number and scale, with the elements each changed drawing is expected to
    // leave in the file.
    std::map<std::pair<int, int>, std::vector<SymbolElement>> before;
    for (int n = 1; n <= SymbolCount; ++n) {
        ed.ReadSymbol(n);
        for (int c = 0; c < 4; ++c) {
            SymbolDrawing& d = ed.Drawings[static_cast<std::size_t>(c)];
            if (d.Empty()) continue;
            d.Changed = true;
            // ReadSymbol sets ed.Order for the symbol at hand, so the expected list has to be
            // built now, before the next symbol can change the order.
            before[{n, c}] = DrawingElements(d, ed.Order);
        }
        ASSERT_EQ(ed.StoreSymbol(n), "") << n;
    }
    // 24 symbols, each present in all four scales; a smaller count would mean that the loop had
    // skipped drawings.
    ASSERT_EQ(before.size(), 24u * 4);
    ed.Save();
    SymbolEditor again = load();
    int offGrid = 0;
    for (const auto& [key, elements] : before) {
        const auto stored = again.Stores[static_cast<std::size_t>(key.second)].ElementsOf(key.first);
        EXPECT_EQ(std::vector<SymbolElement>(stored.begin(), stored.end()), elements) << key.first;
        // Counts 1:500 positions that are not whole tenths of a millimetre. If there were none,
        // the test could not tell kept figures from rounded ones.
        for (const SymbolElement& e : stored)
            if (key.second == 0 && std::fabs(e.X1 * 10 - std::nearbyint(e.X1 * 10)) > 1e-9) ++offGrid;
    }
    EXPECT_GT(offGrid, 0);
}

// Size is the longer side of the box around the figures and the point (0, 0), negative when the
// flag is 0. The third symbol spans -1..1 by -3..2, so 2 by 5 gives 5. The single vertex at (2, 0)
// measures 2 only because (0, 0) belongs to the box.
TEST_F(SymbolStoreTest, SizeIsMeasuredFromTheInsertionPoint) {
    Lib lib;
    lib.put(1, {{2, 0, 0, 0, '1', 0}}, 1);
    lib.put(2, {{1, 1, 0.5, 0, 'e', 0}}, 0);                 // square 0.5..1.5, with (0, 0): 1.5, turns: -1.5
    lib.put(3, {{-1, -3, 1, 2, 'l', 0}}, 1);                // 2 by 5
    lib.put(4, {{1, 1, 0, 0, 'x', 0}}, 1);                  // an unknown kind adds nothing
    write(lib);
    SymbolEditor ed = load();
    // Nothing is read or stored in between: Save alone works out the sizes in the index.
    ed.Save();
    const SymbolIndexTable index = ParseSymbolIndex(read(folder() + "sr__500.dat")).value();
    EXPECT_EQ(index[0].Size, 2.0);
    EXPECT_EQ(index[1].Size, -1.5);
    EXPECT_EQ(index[2].Size, 5.0);
    EXPECT_EQ(index[3].Size, 0.0);
}

// An empty drawing marked Changed means deletion. The index entry goes back to zeros, and symbol 9
// closes the gap by moving from elements 2..3 to 1..2.
TEST_F(SymbolStoreTest, EmptyDrawingStoredOverASymbolRemovesItsElements) {
    Lib lib;
    lib.put(3, {{0, 0, 1, 1, 'l', 2}}, 1);
    lib.put(9, {{0, 0, 0.5, 0, 'k', 1}, {0, 0, 1, 0, 'e', 0}}, 1);
    write(lib);
    SymbolEditor ed = load();
    ed.ReadSymbol(3);
    ed.Drawings[0].ClearFigures();
    ed.Drawings[0].Changed = true;
    ASSERT_EQ(ed.StoreSymbol(3), "");
    ed.Save();
    const SymbolIndexTable index = ParseSymbolIndex(read(folder() + "sr__500.dat")).value();
    EXPECT_EQ(index[2], (SymbolIndexEntry {0, 0, 0.0}));
    EXPECT_EQ(index[8].First, 1);
    EXPECT_EQ(index[8].Last, 2);
    const auto el = ParseSymbolElements(read(folder() + "sr1_500.d32")).value();
    ASSERT_EQ(el.size(), 2u);
    EXPECT_EQ(el[0].Kind, 'k');
}

TEST_F(SymbolStoreTest, DrawnFiguresAreWrittenInTheirOrderAndSplit) {
    write(Lib());
    SymbolEditor ed = load();
    // 1024 is the highest symbol number, so this also covers the last entry of the index.
    ed.ReadSymbol(1024);
    SymbolDrawing& d = ed.Drawings[0];
    // Three points make an odd count: a '1' with the first vertex, then the closing element with
    // the other two. Four points make a '2' with two vertices and a closing element.
    const std::vector<Unit> three {{50, 50}, {60, 50}, {60, 40}};
    const std::vector<Unit> four {{40, 40}, {45, 40}, {45, 45}, {40, 45}};
    ASSERT_TRUE(d.AddPolyline(three, 'l', 3));
    ASSERT_TRUE(d.AddPolyline(four, 'p', 2));
    ASSERT_TRUE(d.AddCircle({50, 60}, 5, 'e', 1));
    ASSERT_TRUE(d.AddCircle({50, 70}, 2.5, 'k', 0));
    // The three points lie on a circle of radius 10 around (50, 50), so ArcThrough has a result to
    // dereference.
    ASSERT_TRUE(d.AddArc(*ArcThrough({40, 50}, {60, 50}, {50, 40}, 4)));
    d.Changed = true;
    // Decides whether filled circles or filled polygons come first; with CirclesLines the 'k'
    // leads.
    ed.Order = FigureOrder::CirclesLines;
    ASSERT_EQ(ed.StoreSymbol(1024), "");
    const auto el = ed.Stores[0].ElementsOf(1024);
    std::string kinds;
    for (const SymbolElement& e : el) kinds += e.Kind;
    // Filled circles, filled polygons, outlines, outline circles, the arc.
    EXPECT_EQ(kinds, "k2p1le2a");
    // Only the closing element carries the figure's width; the vertex elements before it are
    // written with 0.
    EXPECT_EQ(el[2].Width, 2);
    EXPECT_EQ(el[1].Width, 0);
    EXPECT_EQ(el[3], (SymbolElement {0, 0, 0, 0, '1', 0}));
    // (60, 50) and (60, 40) become (1, 0) and (1, -1): take off 50 and divide by 10.
    EXPECT_EQ(el[4], (SymbolElement {1, 0, 1, -1, 'l', 3}));
    EXPECT_EQ(el[5], (SymbolElement {0, 1, 0.5, 0, 'e', 1}));

    // Symbol 1024 round-trips through the files.
    const SymbolDrawing drawn = d;
    ed.Save();
    SymbolEditor again = load();
    again.ReadSymbol(1024);
    SymbolDrawing back = again.Drawings[0];
    EXPECT_EQ(back.Polylines.size(), drawn.Polylines.size());
    EXPECT_EQ(back.Circles.size(), 2u);
    ASSERT_EQ(back.Arcs.size(), 1u);
    EXPECT_EQ(back.Arcs[0].Start, drawn.Arcs[0].Start);
    EXPECT_EQ(back.Arcs[0].Centre, drawn.Arcs[0].Centre);
    EXPECT_EQ(back.Arcs[0].Width, 4);
    // The order is not kept as a setting in the library. It is worked out again from the filled
    // circle that comes before the filled polygon.
    EXPECT_EQ(again.Order, FigureOrder::CirclesLines);
    // Each polyline with its points, in the order stored (filled first).
    auto points = [](const SymbolDrawing& s, char kind) {
        std::vector<Unit> v;
        for (const Polyline& p : s.Polylines)
            if (p.Kind == kind)
                for (int i = 0; i < p.Count; ++i) v.push_back(s.Slots[static_cast<std::size_t>(p.FirstSlot + i)]);
        return v;
    };
    EXPECT_EQ(points(back, 'l'), three);
    EXPECT_EQ(points(back, 'p'), four);
}

// Vertices from '1' and '2' elements wait until a closing element uses them. An arc needs exactly
// two, and whether it is taken or dropped, the waiting list is empty afterwards. That is why the
// 'l' that follows ends up with just its own two points.
TEST_F(SymbolStoreTest, ArcsWithoutTwoPendingVerticesAreDroppedAndLeaveNonePending) {
    const std::vector<SymbolElement> elements {
        {1, 1, 0, 0, '1', 0}, {0, 0, 1, 0, 'a', 0},                          // one pending: dropped
        {1, 1, 0, 0, '1', 0}, {1, 2, 2, 2, '2', 0}, {0, 0, 1, 0, 'a', 0},   // three: dropped
        {0, 0, 1, 1, 'l', 0},                                                // no vertex left over
        {-1, 0, 1, 0, '2', 0}, {0, 0, 1, 0, 'a', 5},                         // two: taken
    };
    std::optional<FigureOrder> order;
    const SymbolDrawing d = ReadDrawing(elements, order);
    ASSERT_EQ(d.Arcs.size(), 1u);
    // The library point (-1, 0) in drawing units: -1 * 10 + 50 = 40.
    EXPECT_EQ(d.Arcs[0].Start, (Unit {40, 50}));
    EXPECT_EQ(d.Arcs[0].Width, 5);
    ASSERT_EQ(d.Polylines.size(), 1u);
    EXPECT_EQ(d.Polylines[0].Count, 2);
    // No filled figure was read, so the order is left unset for the caller.
    EXPECT_FALSE(order.has_value());
    EXPECT_FALSE(d.ReadOnly);
}

// At scale 0 a filled circle comes first and at scale 3 a filled polygon does. The scales
// disagree, and the later one decides, which gives LinesCircles.
TEST_F(SymbolStoreTest, FirstFilledFigureOfEachScaleDecidesTheOrder) {
    Lib lib;
    lib.put(1, {{0, 0, 1, 0, 'k', 0}, {0, 0, 1, 1, 'p', 0}}, 1);
    lib.scale(3).put(1, {{0, 0, 1, 1, 'r', 0}, {0, 0, 1, 0, 'n', 0}}, 1);
    lib.put(2, {{0, 0, 1, 1, 'l', 0}}, 1);
    write(lib);
    SymbolEditor ed = load();
    ed.ReadSymbol(1);
    EXPECT_EQ(ed.Order, FigureOrder::LinesCircles);
    ed.Order = FigureOrder::CirclesLines;
    ed.ReadSymbol(2);  // no filled figure: as it was
    EXPECT_EQ(ed.Order, FigureOrder::CirclesLines);
}

// Neither 33 circles nor a polyline of 8 * 2 + 2 = 18 vertices fits into a drawing. Such a symbol
// is marked ReadOnly with the reason in Problem; StoreSymbol then reports no error but leaves the
// elements alone, so saving gives back the same bytes.
TEST_F(SymbolStoreTest, SymbolPastTheEditorsLimitsIsReadOnlyAndKeptExact) {
    std::vector<SymbolElement> many;
    for (int i = 0; i < 33; ++i) many.push_back({0.01 * i, 0, 0.5, 0, 'e', 0});
    std::vector<SymbolElement> longLine;
    for (int i = 0; i < 8; ++i) longLine.push_back({0.1 * i, 0, 0.1 * i, 1, '2', 0});
    longLine.push_back({5, 5, 6, 6, 'l', 0});  // 18 vertices
    Lib lib;
    lib.put(1, many, 1);
    lib.put(2, longLine, 1);
    write(lib);
    const LibraryBytes before = bytes();
    SymbolEditor ed = load();
    for (int n : {1, 2}) {
        ed.ReadSymbol(n);
        EXPECT_TRUE(ed.Drawings[0].ReadOnly) << n;
        EXPECT_FALSE(ed.Drawings[0].Problem.empty());
        EXPECT_EQ(ed.StoreSymbol(n), "");
    }
    ed.Save();
    EXPECT_EQ(Differing(bytes(), before), "");
}

// The folder holds only the older element files, and Save must not add the newer ones beside them.
// The single circle makes one record of 34 bytes, with its radius of 10 units written as 1 mm.
TEST_F(SymbolStoreTest, OlderElementFileIsWrittenInItsOwnFormAlone) {
    Lib lib;
    lib.put(5, {{0.5, 0.25, 1, 1, 'l', 1}}, 0);
    lib.oldOnly = true;
    write(lib);
    SymbolEditor ed = load();
    ed.ReadSymbol(5);
    ed.Drawings[0].ClearFigures();
    ASSERT_TRUE(ed.Drawings[0].AddCircle({50, 50}, 10, 'e', 0));
    ed.Drawings[0].Changed = true;
    ASSERT_EQ(ed.StoreSymbol(5), "");
    ed.Save();
    EXPECT_FALSE(std::filesystem::exists(folder() + "sr1_500.d32"));
    const std::string old = read(folder() + "sr1_500.dat");
    ASSERT_EQ(old.size(), 34u);
    EXPECT_EQ(ParseOldSymbolElements(old).value()[0], (SymbolElement {0, 0, 1, 0, 'e', 0}));
}

// With both forms present the older one supplies the elements. Save then writes the same elements
// to both, so the files agree again.
TEST_F(SymbolStoreTest, BothElementFilesGetTheSameElementsAndTheOlderIsRead) {
    Lib lib;
    for (int c = 0; c < 4; ++c) lib.scale(c).put(5, {{0.5, 0.25, 1, 1, 'l', 1}}, 1);
    write(lib);
    // The older file, which wins on reading, holds other elements.
    std::vector<SymbolElement> other {{2, 2, 3, 3, 'l', 0}};
    // Each file still holds exactly one element, so the index range 1..1 of symbol 5 fits either
    // version.
    for (int c = 0; c < 4; ++c) write(folder() + OldSymbolElementFileName(c), EncodeOldSymbolElements(other));
    SymbolEditor ed = load();
    EXPECT_EQ(ed.Stores[0].ElementsOf(5)[0], other[0]);
    ed.Save();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ParseSymbolElements(read(folder() + ::SymbolElementFileName(c))).value(), other);
        EXPECT_EQ(ParseOldSymbolElements(read(folder() + OldSymbolElementFileName(c))).value(), other);
    }
}

// Loading copies each symbol's range into a new list in number order. Element 1 belongs to no
// symbol and is dropped, while element 3 is used by both 10 and 20 and is copied twice: 2 + 1 = 3
// elements. After that no two symbols share an element, and changing one cannot alter the other.
TEST_F(SymbolStoreTest, LoadingRebuildsDenselyAndCopiesOverlaps) {
    std::vector<SymbolElement> file {{9, 9, 9, 9, 'l', 0}, {1, 0, 0, 0, '1', 0}, {0, 0, 1, 1, 'l', 0}};
    SymbolIndexTable index {};
    index[9] = {2, 3, 1.0};   // symbol 10: elements 2..3
    index[19] = {3, 3, -1.0};  // symbol 20 shares element 3
    index[29] = {0, 7, 5.0};   // first 0: empty whatever the rest
    index[39] = {3, 2, 1.0};   // last before first: empty
    writeRaw(EncodeSymbolIndex(index), EncodeSymbolElements(file));
    SymbolEditor ed = load();
    const SymbolStore& s = ed.Stores[0];
    ASSERT_EQ(s.Total(), 3);
    EXPECT_EQ(s.Index[9].First, 1);
    EXPECT_EQ(s.Index[9].Last, 2);
    EXPECT_EQ(s.Index[19].First, 3);
    // The size of -1.0 in the index is read as flag 0.
    EXPECT_EQ(s.Index[19].Flag, 0);
    EXPECT_FALSE(s.HasElements(30));
    EXPECT_FALSE(s.HasElements(40));
    EXPECT_EQ(s.Elements[2], file[2]);
}

// One damaged folder: the index bytes, how many elements to write beside it, and a piece of the
// message expected in return.
struct BadLibrary {
    const char* name;
    std::string index;
    std::size_t elements;
    const char* message;
};

TEST_F(SymbolStoreTest, DamagedLibrariesAreRefused) {
    auto indexWith = [](std::int16_t first, std::int16_t last) {
        SymbolIndexTable t {};
        t[0] = {first, last, 1.0};
        return EncodeSymbolIndex(t);
    };
    SymbolIndexTable crowded {};
    // Each entry is valid alone, but since shared elements are copied, 1024 * 2 = 2048 would be
    // needed, above the limit of 1819.
    for (auto& e : crowded) e = {1, 2, 1.0};  // 2048 copies
    const std::vector<BadLibrary> cases {
        {"short index", std::string(12287, '\0'), 3, "12287 bajtów"},
        {"range below 1", indexWith(-1, 2), 3, "-1..2"},
        {"range past the elements", indexWith(2, 4), 3, "2..4"},
        {"ranges beyond what a library holds", EncodeSymbolIndex(crowded), 3, "1819"},
    };
    for (const BadLibrary& c : cases) {
        writeRaw(c.index, EncodeSymbolElements(std::vector<SymbolElement>(c.elements, {0, 0, 1, 1, 'l', 0})));
        const ReadResult<SymbolEditor> r = SymbolEditor::Load(folder());
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.name << ": " << r.error();
    }
    // More than 1819 records: the rest is not read, and a range into it is refused.
    SymbolIndexTable t {};
    // The file holds 1825 elements in both attempts and only the range differs: 1820 is the first
    // that is out of reach, 1819 the last that can be used.
    t[0] = {1820, 1820, 1.0};
    writeRaw(EncodeSymbolIndex(t), EncodeSymbolElements(std::vector<SymbolElement>(1825, {0, 0, 1, 1, 'l', 0})));
    EXPECT_FALSE(SymbolEditor::Load(folder()).ok());
    t[0] = {1819, 1819, 1.0};
    writeRaw(EncodeSymbolIndex(t), EncodeSymbolElements(std::vector<SymbolElement>(1825, {0, 0, 1, 1, 'l', 0})));
    ASSERT_TRUE(SymbolEditor::Load(folder()).ok());
    // No element file for the last scale: not complete.
    std::filesystem::remove(folder() + SymbolElementFileName(3));
    EXPECT_FALSE(LibraryFolderComplete(folder()));
    EXPECT_FALSE(SymbolEditor::Load(folder()).ok());
}

// Storing is all or nothing across the scales. The full 1:500 library refuses symbol 3, so the
// 1:1000 store, which has room, must not take it either, and the drawing stays marked Changed so
// that the work is not lost.
TEST_F(SymbolStoreTest, StoringPastTheLargestLibraryIsRefusedAndChangesNothing) {
    Lib lib;
    lib.put(1, std::vector<SymbolElement>(1818, {0, 0, 0.5, 0, 'e', 0}), 1);
    write(lib);
    SymbolEditor ed = load();
    ed.ReadSymbol(2);
    ASSERT_TRUE(ed.Drawings[0].AddCircle({50, 50}, 5, 'e', 0));
    ed.Drawings[0].Changed = true;
    ed.Drawings[1] = ed.Drawings[0];
    EXPECT_EQ(ed.StoreSymbol(2), "");  // 1819: the last the main program reads
    EXPECT_EQ(ed.Stores[0].Total(), 1819);
    ed.ReadSymbol(3);
    ASSERT_TRUE(ed.Drawings[0].AddCircle({50, 50}, 5, 'e', 0));
    ed.Drawings[0].Changed = true;
    ed.Drawings[1] = ed.Drawings[0];
    const std::string err = ed.StoreSymbol(3);
    EXPECT_NE(err.find("1:500"), std::string::npos) << err;
    EXPECT_EQ(ed.Stores[0].Total(), 1819);
    EXPECT_FALSE(ed.Stores[1].HasElements(3));  // the scale that had room is not stored either
    EXPECT_TRUE(ed.Drawings[0].Changed);
}

TEST_F(SymbolStoreTest, AFailedSaveChangesNoLibraryFile) {
    Lib lib;
    lib.put(1, {{0, 0, 1, 1, 'l', 0}}, 1);
    write(lib);
    const LibraryBytes before = bytes();
    SymbolEditor ed = load();
    // The 1:5000 element file is the one that no longer fits under the limit.
    ed.ReadSymbol(2);
    // Thirty circles of different radii, stored below under the 38 numbers 2..39: 1140 elements of
    // 36 bytes are 41040 bytes, well over the 20000 allowed.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(ed.Drawings[3].AddCircle({50, 50}, i + 1, 'e', 0));
    ed.Drawings[3].Changed = true;
    for (int n = 2; n < 40; ++n) {
        ASSERT_EQ(ed.StoreSymbol(n), "");
        // Set again in each round, so that the same drawing is stored under the next number too.
        ed.Drawings[3].Changed = true;
    }
    ASSERT_GT(ed.Stores[3].Total() * 36, 20000);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write fails with an error, which the save can report.
    auto* old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit goes down. An unprivileged process could not raise a lowered hard limit
    // again.
    low.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    // EXPECT and not ASSERT: the test must run on to put the limit and the signal handling back,
    // whatever happens here.
    EXPECT_THROW(ed.Save(), kavro::fs::FsError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);
    EXPECT_EQ(Differing(bytes(), before), "");
    // A name starting with a dot would be a leftover from the save that was broken off.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// Each editor compares the files with their state when it loaded or last saved them. The second
// editor's save is therefore a change to the first, but not to itself.
TEST_F(SymbolStoreTest, AnotherWritersSaveIsSeen) {
    Lib lib;
    lib.put(1, {{0, 0, 1, 1, 'l', 0}}, 1);
    write(lib);
    SymbolEditor first = load();
    SymbolEditor second = load();
    EXPECT_FALSE(first.FilesChangedSinceLoad());
    second.ReadSymbol(1);
    second.Drawings[0].ClearFigures();
    second.Drawings[0].Changed = true;
    ASSERT_EQ(second.StoreSymbol(1), "");
    second.Save();
    EXPECT_TRUE(first.FilesChangedSinceLoad());
    EXPECT_FALSE(second.FilesChangedSinceLoad());
}

// With the last argument true the search stops at a number that has elements in at least one
// scale, and wraps at both ends. With false it is plain addition without a range check, so 1025
// and 0 come out and the caller has to cope with them.
TEST_F(SymbolStoreTest, NextAndPreviousExistingWrapAround) {
    Lib lib;
    lib.put(5, {{0, 0, 1, 1, 'l', 0}}, 1);
    lib.scale(2).put(1024, {{0, 0, 1, 1, 'l', 0}}, 1);
    write(lib);
    SymbolEditor ed = load();
    EXPECT_EQ(ed.NextNumber(1023, 1, true), 1024);
    EXPECT_EQ(ed.NextNumber(1024, 1, true), 5);
    EXPECT_EQ(ed.NextNumber(1, -1, true), 1024);
    EXPECT_EQ(ed.NextNumber(5, -1, true), 1024);
    EXPECT_EQ(ed.NextNumber(1024, 1, false), 1025);
    EXPECT_EQ(ed.NextNumber(1, -1, false), 0);
    write(Lib());
    SymbolEditor empty = load();
    // When no symbol exists the search gives up after one round and returns the plain next number.
    EXPECT_EQ(empty.NextNumber(7, 1, true), 8);  // one pass, nothing found
}

// The whole text must be one integer, with an optional sign. Blanks, fractions, trailing letters,
// an empty text and a number too large for an int give no value.
TEST(SymbolNumbers, WholeNumbers) {
    EXPECT_EQ(WholeNumber("12"), 12);
    EXPECT_EQ(WholeNumber("+3"), 3);
    EXPECT_EQ(WholeNumber("-4"), -4);
    for (const char* bad : {"", "1.5", "12a", " 1", "abc", "99999999999"}) EXPECT_FALSE(WholeNumber(bad)) << bad;
}

// A unit is the position times 10 plus 50. The two ties show the rule: 52.5 goes down to 52 and
// 53.5 up to 54, both even. Huge values are held at 1000000000, since converting them to an
// integer directly would be undefined.
TEST(SymbolUnits, PositionsRoundToTheNearestUnitTiesToEven) {
    EXPECT_EQ(ToUnit(0.0), 50);
    EXPECT_EQ(ToUnit(0.25), 52);   // 52.5
    EXPECT_EQ(ToUnit(0.35), 54);   // 53.5
    EXPECT_EQ(ToUnit(-5.0), 0);
    EXPECT_EQ(ToUnit(1e300), 1000000000);
}

}  // namespace
