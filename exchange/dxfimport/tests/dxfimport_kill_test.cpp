// A DXF import broken off: the process killed right after each commit of a
// table file and at a spread of other steps, or the disk full from a step
// on. The map opened afterwards is consistent, its files pass their
// integrity check, and its rows are those of before the import or those of
// after the whole drawing, never a part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/dxfimport/dxfimport.h"
#include "exchange/dxfimport/dxfreader.h"
#include "platform/db/testsupport/faults.h"
#include "platform/ui/ui.h"
#include "platform/testsupport/sanitizers.h"

namespace dxfimport_kill_test {

namespace faults = kavro::db::faults;
using namespace kavro::dxf;

// A drawing of `n` entities over three new layers: lines, closed and open
// polylines, helper points and texts, so that every map file takes rows.
std::string largeDrawing(int n) {
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    auto pair = [&](int code, const std::string& v) { s += std::to_string(code) + "\n" + v + "\n"; };
    for (int i = 0; i < n; ++i) {
        const std::string layer = "w" + std::to_string(i % 3);
        const std::string x = std::to_string(1000 + (i % 60) * 3), y = std::to_string(2000 + (i / 60) * 3);
        const std::string x1 = std::to_string(1001 + (i % 60) * 3), y1 = std::to_string(2001 + (i / 60) * 3);
        switch (i % 4) {
            case 0:
                pair(0, "LINE"), pair(8, layer), pair(10, x), pair(20, y), pair(11, x1), pair(21, y1);
                break;
            case 1:
                pair(0, "LWPOLYLINE"), pair(8, layer), pair(70, i % 8 == 1 ? "1" : "0");
                pair(10, x), pair(20, y), pair(10, x1), pair(20, y), pair(10, x1), pair(20, y1);
                break;
            case 2:
                pair(0, "POINT"), pair(8, layer), pair(10, x), pair(20, y), pair(30, "101.5");
                break;
            default:
                pair(0, "TEXT"), pair(8, layer), pair(10, x), pair(20, y), pair(40, "1.5"),
                    pair(1, "T" + std::to_string(i));
                break;
        }
    }
    s += "0\nENDSEC\n0\nEOF\n";
    return s;
}

// Closed and open polylines alone, `n` of 5 vertices: the import holds
// their rows and writes them at the end, in bulk.
std::string chainDrawing(int n) {
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    auto pair = [&](int code, const std::string& v) { s += std::to_string(code) + "\n" + v + "\n"; };
    for (int i = 0; i < n; ++i) {
        pair(0, "LWPOLYLINE"), pair(8, "w" + std::to_string(i % 3)), pair(70, i % 2 ? "1" : "0");
        for (int k = 0; k < 5; ++k)
            pair(10, std::to_string(1000 + (i % 60) * 3 + k)), pair(20, std::to_string(2000 + (i / 60) * 3 + k % 2));
    }
    s += "0\nENDSEC\n0\nEOF\n";
    return s;
}

// `n` inserts, scaled and turned, of one block of a line, a ring, a circle,
// a point and a text.
std::string blocksDrawing(int n) {
    std::string s = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nR\n10\n0\n20\n0\n";
    auto pair = [&](int code, const std::string& v) { s += std::to_string(code) + "\n" + v + "\n"; };
    pair(0, "LINE"), pair(8, "0"), pair(10, "0"), pair(20, "0"), pair(11, "1"), pair(21, "0");
    pair(0, "LWPOLYLINE"), pair(8, "b1"), pair(70, "1");
    pair(10, "0"), pair(20, "0"), pair(10, "1"), pair(20, "0"), pair(10, "1"), pair(20, "1");
    pair(0, "CIRCLE"), pair(8, "b2"), pair(10, "0.5"), pair(20, "0.5"), pair(40, "0.25");
    pair(0, "POINT"), pair(8, "0"), pair(10, "0"), pair(20, "1");
    pair(0, "TEXT"), pair(8, "0"), pair(10, "0"), pair(20, "1"), pair(40, "0.3"), pair(1, "R");
    s += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i) {
        pair(0, "INSERT"), pair(8, "w" + std::to_string(i % 3)), pair(2, "R");
        pair(10, std::to_string(1000 + (i % 60) * 3)), pair(20, std::to_string(2000 + (i / 60) * 3));
        pair(41, "1.5"), pair(42, "1.5"), pair(50, std::to_string(i % 360));
    }
    s += "0\nENDSEC\n0\nEOF\n";
    return s;
}

// The sanitizer build, several times slower, breaks off a smaller drawing.
using kavro::testing::kSanitized;

// Enough for several transactions had the import been split into chunks of
// 500 (the sanitizer build's too).
constexpr int kEntities = kSanitized ? 1200 : 3000;
// Steps of the import broken off besides those right after a commit.
constexpr long kSpread = 20;

class DxfImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        // KAVRO_DXF_KILL_FILE names a drawing to break off instead, for a
        // run by hand with one too large for every test run.
        if (const char* file = std::getenv("KAVRO_DXF_KILL_FILE"); file && *file) {
            std::ifstream in(file, std::ios::binary);
            ASSERT_TRUE(in) << file;
            text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            drawing_ = ReadDxf(text_);
        } else {
            text_ = largeDrawing(kEntities);
            drawing_ = ReadDxf(text_);
            ASSERT_EQ(drawing_.entities.size(), static_cast<std::size_t>(kEntities));
        }
        // The fixture's map closed: each run starts from a copy of its files.
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    void importInto(Ttabele& t) {
        DxfImportTotals totals;
        ImportDxf(t, drawing_, DxfLayerChoice{}, DxfImportOptions{"Arial"}, nullptr, totals);
    }

    template <class F>
    void withTable(const std::string& folder, F&& work) {
        kavro::store::testing::WithTable(folder, "T1", options_, work);
    }

    // The digest after the whole import, and the steps it takes with those
    // that complete a commit.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        const kavro::store::testing::RunSteps n =
            kavro::store::testing::CountTableSteps(folder, "T1", options_, [&](Ttabele& t) { importInto(t); });
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    // Killed at step n in a child; true when the import finished first.
    bool killAt(long n, const std::string& folder) {
        return kavro::store::testing::KillTableWorkAt(n, folder, "T1", options_, [&](Ttabele& t) { importInto(t); });
    }

    // The drawing broken off from here on.
    void useDrawing(std::string text) {
        text_ = std::move(text);
        drawing_ = ReadDxf(text_);
    }

    void killSweep();
    void fullDiskSweep();

    std::string text_;
    DxfDrawing drawing_;
    std::string before_;
    int runs_ = 0;
};

void DxfImportKillTest::killSweep() {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    ASSERT_NE(after, before_) << "the import stored nothing";
    ASSERT_FALSE(steps.commits.empty());
    // Right after each commit, a spread over the whole import, and past it.
    const std::vector<long> chosen = kavro::store::testing::KillSteps(steps, kSpread);

    std::string failures;
    int untouched = 0, whole = 0;
    for (long n : chosen) {
        const std::string folder = scratch();
        const bool finished = killAt(n, folder);
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        if (digest == before_ && !finished) ++untouched;
        else if (digest == after) ++whole;
        else found += "  the map holds part of the drawing\n";
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(untouched, 1);
    EXPECT_GE(whole, 1);
    std::fprintf(stderr, "%zu runs over %ld steps, %zu commits\n", chosen.size(), steps.all, steps.commits.size());
}

void DxfImportKillTest::fullDiskSweep() {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    const std::string path = root_ + "/drawing.dxf";
    std::ofstream(path, std::ios::binary) << text_;
    const auto everyLayer = [](const std::vector<std::string>& names) -> std::optional<std::vector<std::string>> {
        return names;
    };
    std::string failures;
    ASSERT_FALSE(steps.commits.empty());
    for (long n : kavro::store::testing::SpreadSteps(steps.all, kSpread)) {
        const std::string folder = scratch();
        const std::size_t shownBefore = ui_.shown().size();
        withTable(folder, [&](Ttabele& t) {
            faults::arm(faults::Fault::DiskFull, n);
            EXPECT_TRUE(RunDxfImport(path, t, everyLayer, DxfImportOptions{"Arial"}));
            faults::disarm();
        });
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        const std::vector<kavro::ui::ScriptedUi::Shown> shown(ui_.shown().begin() + shownBefore, ui_.shown().end());
        std::string messages;
        for (const auto& s : shown) messages += " [" + s.message.caption + ": " + s.message.text + "]";
        if (n <= steps.commits.back()) {
            // Before the last file's commit: nothing of the drawing, and
            // the user told so.
            if (digest != before_) found += "  the map is not as before the import\n";
            const bool told = shown.size() == 1 && shown[0].message.icon == kavro::ui::Icon::Error &&
                              shown[0].message.text.ends_with(". Import przerwany, nic nie zapisano.");
            if (!told) found += "  the user was not told that nothing was stored:" + messages + "\n";
        } else {
            // The drawing was stored: only the flushing afterwards failed.
            if (digest != after) found += "  the map does not hold the whole drawing\n";
            if (shown.size() != 1 || shown[0].message.icon == kavro::ui::Icon::Error)
                found += "  the user was not shown the totals alone:" + messages + "\n";
        }
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
}

TEST_F(DxfImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeDrawing) { killSweep(); }
TEST_F(DxfImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) { fullDiskSweep(); }

// 25,000 vertices: many more rows than the tables have, written with the
// tables' secondary indexes made once at the end.
TEST_F(DxfImportKillTest, AKillDuringABulkLoadLeavesTheMapUntouchedOrWhole) {
    useDrawing(chainDrawing(5000));
    killSweep();
}
TEST_F(DxfImportKillTest, AFullDiskDuringABulkLoadLeavesTheMapUntouched) {
    useDrawing(chainDrawing(5000));
    fullDiskSweep();
}

// A drawing of blocks, its inserts expanded, is one edit as well.
TEST_F(DxfImportKillTest, AKillDuringADrawingOfBlocksLeavesTheMapUntouchedOrWhole) {
    text_ = blocksDrawing(kEntities / 5);
    DxfExpandTotals totals;
    drawing_ = ExpandInserts(ReadDxf(text_), totals);
    ASSERT_EQ(drawing_.entities.size(), static_cast<std::size_t>(kEntities / 5 * 5));
    killSweep();
}

}  // namespace dxfimport_kill_test
