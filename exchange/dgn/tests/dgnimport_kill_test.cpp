// A DGN import broken off: the process killed right after each commit of a
// table file and at a spread of other steps, or the disk full from a step
// on. The map opened afterwards is consistent, its files pass their
// integrity check, and its rows are those of before the import or those of
// after the whole design, never a part of it.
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
#include "exchange/dgn/dgnimport.h"
#include "exchange/dgn/dgnreader.h"
#include "exchange/dgn/dgnwriter.h"
#include "platform/db/testsupport/faults.h"
#include "platform/ui/ui.h"
#include "platform/testsupport/sanitizers.h"

namespace dgnimport_kill_test {

namespace faults = kavro::db::faults;
using namespace kavro::dgn;

// A control block alone, as a seed.
std::string seed() {
    std::string s(1536, '\0');
    s[0] = 0x08;
    s[1] = 0x09;
    s[2] = static_cast<char>(0xFE);
    s[3] = 0x02;
    return s;
}

// A design of `n` elements over three levels: lines, line strings, shapes,
// circles and texts, so that every map file takes rows.
std::string largeDesign(int n) {
    DgnWriter w(10, 1000, 2000);
    std::string error;
    w.begin(seed(), error);
    for (int i = 0; i < n; ++i) {
        const DgnSymbology s{1 + i % 3, 3, 0, 0};
        const double x = 1000 + (i % 60) * 3, y = 2000 + (i / 60) * 3;
        const std::vector<DgnPoint> v = {{x, y, 1e20}, {x + 1, y, 1e20}, {x + 1, y + 1, 1e20}};
        switch (i % 5) {
            case 0: w.line(s, v[0], v[2]); break;
            case 1: w.lineString(s, v); break;
            case 2: w.shape(s, v); break;
            case 3: w.circle(s, v[0], 0.5); break;
            default: w.text(s, "T" + std::to_string(i), v[0], 1.5, 0); break;
        }
    }
    return w.finish();
}

// Line strings alone, `n` of 5 vertices: the import holds their rows and
// writes them at the end, in bulk.
std::string chainDesign(int n) {
    DgnWriter w(10, 1000, 2000);
    std::string error;
    w.begin(seed(), error);
    for (int i = 0; i < n; ++i) {
        std::vector<DgnPoint> v;
        for (int k = 0; k < 5; ++k) v.push_back({1000.0 + (i % 60) * 3 + k, 2000.0 + (i / 60) * 3 + k % 2, 1e20});
        if (i % 2) w.shape({1 + i % 3, 3, 0, 0}, v);
        else w.lineString({1 + i % 3, 3, 0, 0}, v);
    }
    return w.finish();
}

DgnImportOptions arial() {
    DgnImportOptions o;
    o.textFont = "Arial";
    return o;
}

using kavro::testing::kSanitized;

constexpr int kElements = kSanitized ? 1200 : 3000;
constexpr long kSpread = 20;

class DgnImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        useDesign(largeDesign(kElements));
        ASSERT_EQ(design_.items.size(), static_cast<std::size_t>(kElements));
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
        DgnImportTotals totals;
        ImportDgn(t, design_, arial(), totals);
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

    // The design broken off from here on.
    void useDesign(std::string text) {
        text_ = std::move(text);
        design_ = ReadDgn(text_, {});
    }

    void killSweep();
    void fullDiskSweep();

    std::string text_;
    DgnDesign design_;
    std::string before_;
    int runs_ = 0;
};

void DgnImportKillTest::killSweep() {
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
        else found += "  the map holds part of the design\n";
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(untouched, 1);
    EXPECT_GE(whole, 1);
    std::fprintf(stderr, "%zu runs over %ld steps, %zu commits\n", chosen.size(), steps.all, steps.commits.size());
}

void DgnImportKillTest::fullDiskSweep() {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    const std::string path = root_ + "/design.dgn";
    std::ofstream(path, std::ios::binary) << text_;
    const auto everyLevel = [](const DgnDesign&) -> std::optional<DgnImportOptions> {
        return arial();
    };
    std::string failures;
    ASSERT_FALSE(steps.commits.empty());
    for (long n : kavro::store::testing::SpreadSteps(steps.all, kSpread)) {
        const std::string folder = scratch();
        const std::size_t shownBefore = ui_.shown().size();
        withTable(folder, [&](Ttabele& t) {
            faults::arm(faults::Fault::DiskFull, n);
            // True once the design was stored.
            EXPECT_EQ(RunDgnImport(path, t, {}, everyLevel), n > steps.commits.back()) << "step " << n;
            faults::disarm();
        });
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        const std::vector<kavro::ui::ScriptedUi::Shown> shown(ui_.shown().begin() + shownBefore, ui_.shown().end());
        std::string messages;
        for (const auto& s : shown) messages += " [" + s.message.caption + ": " + s.message.text + "]";
        if (n <= steps.commits.back()) {
            // Before the last file's commit: nothing of the design, and
            // the user told so.
            if (digest != before_) found += "  the map is not as before the import\n";
            const bool told = shown.size() == 1 && shown[0].message.icon == kavro::ui::Icon::Error &&
                              shown[0].message.text.ends_with(". Import przerwany, nic nie zapisano.");
            if (!told) found += "  the user was not told that nothing was stored:" + messages + "\n";
        } else {
            // The design was stored: only the flushing afterwards failed.
            if (digest != after) found += "  the map does not hold the whole design\n";
            if (shown.size() != 1 || shown[0].message.icon == kavro::ui::Icon::Error)
                found += "  the user was not shown the totals alone:" + messages + "\n";
        }
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
}

TEST_F(DgnImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeDesign) { killSweep(); }
TEST_F(DgnImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) { fullDiskSweep(); }

// 25,000 vertices: many more rows than the tables have.
TEST_F(DgnImportKillTest, AKillDuringABulkLoadLeavesTheMapUntouchedOrWhole) {
    useDesign(chainDesign(5000));
    killSweep();
}
TEST_F(DgnImportKillTest, AFullDiskDuringABulkLoadLeavesTheMapUntouched) {
    useDesign(chainDesign(5000));
    fullDiskSweep();
}

}  // namespace dgnimport_kill_test
