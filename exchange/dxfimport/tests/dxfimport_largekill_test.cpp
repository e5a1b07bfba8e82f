// The benchmark's drawing of 100,000 entities imported and killed at 20
// moments spread over the import's steps: after each kill the map opened
// again is consistent, its files pass their integrity check, and it holds
// either the objects of before the import or those and the whole drawing.
// A nightly sweep (KAVRO_NIGHTLY_SWEEPS=1): each moment is a case of its
// own; the whole import runs once per process to count its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/tablefiles.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/dxfimport/dxfimport.h"
#include "exchange/dxfimport/dxfreader.h"
#include "platform/db/table.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"
#include "settings/options.h"

namespace dxfimport_largekill_test {

namespace faults = kavro::db::faults;
using namespace kavro::dxf;
using Clock = std::chrono::steady_clock;

// These four counts drive both the generator's loops and the row counts checked after the import,
// so the drawing and what is expected of it change together. They add up to 100,000 entities, of
// which 95,000 count as objects.
constexpr int kLight = 80'000, kHeavy = 10'000, kCircles = 5'000, kTexts = 5'000;
constexpr int kEntities = kLight + kHeavy + kCircles + kTexts;
// Every entity but the texts is an o row; each text an n row.
constexpr std::int64_t kObjects = kLight + kHeavy + kCircles;
// This divides the steps and ends the last range of cases. The first three ranges at the end of
// the file are written out in numbers, so a change here has to be carried there too.
constexpr int kMoments = 20;

// Unset, empty and exactly "0" mean no; another value means yes, even "no" or "00".
bool nightlySweeps() {
    const char* v = std::getenv("KAVRO_NIGHTLY_SWEEPS");
    return v && *v && std::string(v) != "0";
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The code is padded on the left to three characters, so 0 is written as "  0" and 62 as " 62",
// and both lines end in CR LF.
void pair(std::string& out, int code, const std::string& value) {
    std::string c = std::to_string(code);
    while (c.size() < 3) c.insert(c.begin(), ' ');
    out += c;
    out += "\r\n";
    out += value;
    out += "\r\n";
}

// The benchmark's drawing (bench/dxfimport_bench.cpp): 80,000 light-weight
// polylines of 5 vertices, 10,000 POLYLINEs of 10, 5,000 circles and 5,000
// texts on ten layers.
std::string benchDrawing() {
    std::string d;
    // The drawing runs to tens of megabytes; one allocation up front spares the string from being
    // moved again and again as it grows.
    d.reserve(40'000'000);
    pair(d, 0, "SECTION");
    pair(d, 2, "TABLES");
    pair(d, 0, "TABLE");
    pair(d, 2, "LAYER");
    for (int l = 0; l < 10; ++l) {
        pair(d, 0, "LAYER");
        pair(d, 2, "warstwa" + std::to_string(l));
        // Colours run from 1 to 10, as in DXF 0 is not a colour of a layer's own but stands for
        // "by block".
        pair(d, 62, std::to_string(l + 1));
    }
    pair(d, 0, "ENDTAB");
    pair(d, 0, "ENDSEC");
    pair(d, 0, "SECTION");
    pair(d, 2, "ENTITIES");
    const auto num = [](double v) { return std::to_string(v); };
    for (int i = 0; i < kLight; ++i) {
        // Polylines stand 300 to a row, 20 apart, and each is 12 wide and 4 high, so they do not
        // overlap: number 301 starts at 7,500,020 / 5,600,020. The other kinds begin 10,000,
        // 20,000 and 30,000 further east, clear of these.
        const double x = 7'500'000 + (i % 300) * 20.0, y = 5'600'000 + (i / 300) * 20.0;
        pair(d, 0, "LWPOLYLINE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 90, "5");
        // Odd numbers are closed. As the layer is i % 10, the layers with an odd digit get the
        // closed ones of this kind and those with an even digit the open ones.
        pair(d, 70, i % 2 ? "1" : "0");
        for (int k = 0; k < 5; ++k) {
            pair(d, 10, num(x + k * 3.0));
            pair(d, 20, num(y + (k % 2) * 4.0));
        }
    }
    for (int i = 0; i < kHeavy; ++i) {
        const double x = 7'510'000 + (i % 100) * 30.0, y = 5'600'000 + (i / 100) * 30.0;
        pair(d, 0, "POLYLINE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 66, "1");
        // Flag 8 alone makes a 3-D polyline that is open; bit 1 would close it.
        pair(d, 70, "8");
        for (int k = 0; k < 10; ++k) {
            pair(d, 0, "VERTEX");
            pair(d, 8, "warstwa" + std::to_string(i % 10));
            pair(d, 10, num(x + k * 2.0));
            pair(d, 20, num(y + (k % 3) * 2.0));
            pair(d, 30, "101.5");
        }
        // SEQEND ends the vertices of this POLYLINE. The vertices are its parts, not entities of
        // the drawing, and the check against kEntities counts on that.
        pair(d, 0, "SEQEND");
    }
    for (int i = 0; i < kCircles; ++i) {
        pair(d, 0, "CIRCLE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 10, num(7'520'000 + (i % 70) * 10.0));
        pair(d, 20, num(5'600'000 + (i / 70) * 10.0));
        pair(d, 40, "1.5");
    }
    for (int i = 0; i < kTexts; ++i) {
        pair(d, 0, "TEXT");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 10, num(7'530'000 + (i % 70) * 10.0));
        pair(d, 20, num(5'600'000 + (i / 70) * 10.0));
        pair(d, 40, "2.5");
        pair(d, 1, "Napis " + std::to_string(i));
    }
    pair(d, 0, "ENDSEC");
    pair(d, 0, "EOF");
    return d;
}

// Row counts of the map's o and n files. They are compared beside the digest and give a failure
// message figures to show, which a digest cannot.
struct Counts {
    std::int64_t objects = 0, texts = 0;
    bool operator==(const Counts&) const = default;
};

// What one process learns once: the drawing read, and the map before and
// after the whole import with the steps the import takes.
struct Reference {
    DxfDrawing drawing;
    std::string before, after;  // rows' digests
    Counts beforeCounts, afterCounts;
    long steps = 0;
    // Commits and seconds are only printed; steps is what the moments are worked out from.
    std::size_t commits = 0;
    double seconds = 0;
};

class DxfImportLargeKillTest : public edits_test::EditsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!nightlySweeps()) GTEST_SKIP() << "a nightly sweep (KAVRO_NIGHTLY_SWEEPS=1)";
        // Several times slower there, each case would outrun its time.
        if (kavro::testing::kSanitized) GTEST_SKIP() << "the Release build's sweep";
        faults::install();
        // GoogleTest calls TearDown after a skip in SetUp as well. The flag goes up just before
        // the base SetUp, so the base TearDown runs if that was entered, even if it failed
        // halfway, and not after a skip.
        set_ = true;
        EditsFixture::SetUp();
        // The fixture's map closed: each run starts from a copy of its files.
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
    }

    void TearDown() override {
        if (set_) EditsFixture::TearDown();
    }

    static Counts countsOf(const std::string& folder) {
        const std::string map = kavro::store::MapFolderPath(folder, "T1");
        Counts c;
        c.objects = kavro::db::Table::open(kavro::store::TableFilePath(map, "o"), kavro::db::OpenMode::ReadOnly)
                        .recordCount();
        c.texts = kavro::db::Table::open(kavro::store::TableFilePath(map, "n"), kavro::db::OpenMode::ReadOnly)
                      .recordCount();
        return c;
    }

    // The number starts anew with each case. In the case that makes the reference, run1 takes the
    // whole import and run2 the killed one.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // The counted import and the killed one both go through here with the same arguments;
    // otherwise step n of one would not be step n of the other.
    void importInto(Ttabele& t, const DxfDrawing& drawing) {
        DxfImportTotals totals;
        ImportDxf(t, drawing, DxfLayerChoice{}, DxfImportOptions{"Arial"}, nullptr, totals);
    }

    // Made by the first case of the process.
    const Reference& reference() {
        // The pointer is set only once all the values are there, so a throw on the way leaves it
        // null and the next case starts over. Errors are thrown because GoogleTest's ASSERT macros
        // need a function that returns nothing.
        static std::unique_ptr<Reference> r;
        if (r) return *r;
        auto made = std::make_unique<Reference>();
        made->drawing = ReadDxf(benchDrawing());
        if (made->drawing.entities.size() != static_cast<std::size_t>(kEntities))
            throw std::runtime_error("the drawing has " + std::to_string(made->drawing.entities.size()) +
                                     " entities");
        made->before = kavro::store::testing::MapRowsDigest(project());
        made->beforeCounts = countsOf(project());
        const std::string folder = scratch();
        faults::disarm();
        {
            // The list holds a pointer to these options, so they are declared first and destroyed
            // last; the table goes before the list.
            Topcja options = options_;
            Tlisttabele list(folder, &options, true);
            std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
            if (!t) throw std::runtime_error("T1 did not open");
            const Clock::time_point start = Clock::now();
            // Counting starts once the table is open and is read before it is let go, so the steps
            // are those of the import alone.
            faults::resetCount();
            importInto(*t, made->drawing);
            made->steps = faults::steps();
            made->commits = faults::commitSteps().size();
            made->seconds = secondsSince(start);
        }
        // Read after the block above has let go of the table and the list.
        made->after = kavro::store::testing::MapRowsDigest(folder);
        made->afterCounts = countsOf(folder);
        std::filesystem::remove_all(folder);
        std::fprintf(stderr, "whole import: %.1f s, %ld steps, %zu commits\n", made->seconds, made->steps,
                     made->commits);
        r = std::move(made);
        return *r;
    }

    // Killed at step n in a child; true when the import finished first.
    bool killAt(long n, const std::string& folder, const DxfDrawing& drawing) {
        return kavro::store::testing::KillTableWorkAt(n, folder, "T1", options_,
                                                      [&](Ttabele& t) { importInto(t, drawing); });
    }

    bool set_ = false;
    int runs_ = 0;
};

TEST_P(DxfImportLargeKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeDrawing) {
    const Reference& ref = reference();
    // The reference was taken from the first case's map, while this case has a map of its own;
    // comparing the two means something only if both start with the same rows.
    ASSERT_EQ(kavro::store::testing::MapRowsDigest(project()), ref.before) << "the fixture's map is not the same";
    ASSERT_EQ(ref.afterCounts.objects, ref.beforeCounts.objects + kObjects);
    ASSERT_EQ(ref.afterCounts.texts, ref.beforeCounts.texts + kTexts);
    ASSERT_GT(ref.steps, 0);

    // Multiplying before dividing keeps the moments evenly spread: with 1,010 steps moment 3 is
    // 3030 / 20 = 151, where dividing first would give 150. Moment 20 is the last step, and the
    // lower bound of 1 matters when there are fewer than 20 steps.
    const long n = std::max(1L, ref.steps * GetParam() / kMoments);
    const std::string folder = scratch();
    const Clock::time_point start = Clock::now();
    const bool finished = killAt(n, folder, ref.drawing);
    const double killed = secondsSince(start);

    std::string digest;
    const std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
    EXPECT_EQ(found, "") << "killed at step " << n << " of " << ref.steps;

    const Counts counts = countsOf(folder);
    // Both the counts and the digest have to match the same side; rows of one with the digest of
    // the other count as a part.
    const bool untouched = counts == ref.beforeCounts && digest == ref.before;
    const bool whole = counts == ref.afterCounts && digest == ref.after;
    EXPECT_TRUE(untouched || whole) << "killed at step " << n << " of " << ref.steps << ": " << counts.objects
                                    << " objects and " << counts.texts << " texts, before " << ref.beforeCounts.objects
                                    << " and " << ref.beforeCounts.texts << ", after the whole drawing "
                                    << ref.afterCounts.objects << " and " << ref.afterCounts.texts;
    // An import that finished but left the old rows would pass the check above, so it is tested
    // apart. The opposite, killed yet whole, is allowed: the kill may come after the commit.
    EXPECT_FALSE(untouched && finished) << "the import finished and stored nothing";
    std::fprintf(stderr, "step %ld of %ld: %s after %.1f s, checked in %.1f s\n", n, ref.steps,
                 untouched ? "untouched" : whole ? "whole drawing" : "PART of the drawing", killed,
                 secondsSince(start) - killed);
    std::filesystem::remove_all(folder);
}

// Five moments to a CTest test, so that each stays within its time.
INSTANTIATE_TEST_SUITE_P(Moments01to05, DxfImportLargeKillTest, ::testing::Range(1, 6));
INSTANTIATE_TEST_SUITE_P(Moments06to10, DxfImportLargeKillTest, ::testing::Range(6, 11));
INSTANTIATE_TEST_SUITE_P(Moments11to15, DxfImportLargeKillTest, ::testing::Range(11, 16));
// Range leaves out its end, so the + 1 is what brings in moment 20.
INSTANTIATE_TEST_SUITE_P(Moments16to20, DxfImportLargeKillTest, ::testing::Range(16, kMoments + 1));

}  // namespace dxfimport_largekill_test
