// Point files stored with columns written after each point (the GSI
// attribute, the old number and further columns of a text line), broken off
// by a kill right after each commit and at a spread of other steps: the map
// holds the points of before, or every point of the file with its columns.
// The files are longer than one batch of the point store.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/pointhooks.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/points/gsipoints.h"
#include "exchange/points/pointtext.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace pointfile_kill_test {

namespace faults = kavro::db::faults;

// One more than a batch of the point store (which commits every 5000).
constexpr int kPoints = 5003;
// How many steps are tried besides the commits. Each one costs a copy of the project and an import
// of 5003 points, so builds with sanitizers, which run slower, try fewer.
constexpr long kSpread = kavro::testing::kSanitized ? 4 : 12;

using Import = std::function<void(Ttabele&)>;

struct ImportCase {
    const char* name;
    Import run;
};

// Each import builds its data anew from fixed formulas. Two runs must store exactly the same rows,
// because the digest of a complete run is compared with those of the killed ones.
std::vector<ImportCase> cases() {
    return {
        {"GSI with attributes",
         [](Ttabele& t) {
             std::vector<kavro::exchange::CodedGsiPoint> points(kPoints);
             for (int i = 0; i < kPoints; ++i) {
                 points[i].Point.number = "G" + std::to_string(i);
                 points[i].Point.X = 1000 + i;
                 points[i].Point.Y = 2000;
                 // The attribute differs for each point, so a point stored without it, or with
                 // that of another, changes the digest.
                 points[i].Attribute = "a" + std::to_string(i);
             }
             kavro::exchange::StoreCodedPoints(points, t, kavro::edits::MapPointHooks());
         }},
        {"text lines with old numbers",
         [](Ttabele& t) {
             std::vector<std::string> lines;
             for (int i = 0; i < kPoints; ++i)
                 lines.push_back("T" + std::to_string(i) + ";" + std::to_string(3000 + i) + ";4000;S" + std::to_string(i));
             kavro::exchange::TextImportSettings s;
             s.Separator = ';';
             s.Columns = {"numer", "x", "y", "snum"};
             kavro::exchange::ImportTextLines(lines, s, t, kavro::edits::MapPointHooks());
         }},
    };
}

class PointFileKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        // The fault layer is installed ahead of the fixture's own set-up.
        faults::install();
        EditsFixture::SetUp();
        // The column is added before anything is counted or copied. Adding it is therefore not
        // among the steps of the import, and the digests of before and after differ in rows, not
        // in columns.
        ASSERT_TRUE(kavro::exchange::AddAttributeColumn(t()));
        checkConsistency_ = false;
        // The table and the list are let go before the project is copied, so that no open handle
        // of the fixture is at work on the files.
        table_.reset();
        list_.reset();
        {
            // T1 is opened and closed once more before the digest is taken. Whatever an opening
            // writes to the project is then part of the state of before and cannot be taken for a
            // trace of the import.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // Each run gets a fresh copy under a new number, so what one kill leaves behind never reaches
    // the next run.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    void importInto(const std::string& folder, const Import& run, const std::function<void()>& opened) {
        // The list keeps a pointer to options, so options is declared first and destroyed last.
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        // Called when the table is open and the import has not begun. The counting run resets the
        // counter here and the killed runs arm the kill here, so step n means the same place in
        // both.
        opened();
        run(*t);
    }

    std::string before_;
    int runs_ = 0;
};

TEST_F(PointFileKillTest, AKillLeavesThePointsOfBeforeOrTheWholeFile) {
    using namespace kavro::store::testing;
    for (const ImportCase& c : cases()) {
        std::string after;
        long all = 0;
        std::vector<long> commits;
        {
            const std::string folder = scratch();
            faults::disarm();
            // A run without a kill measures the import. The steps are read only after importInto
            // has returned, so those of closing the table and the list count as well.
            importInto(folder, c.run, [] { faults::resetCount(); });
            all = faults::steps();
            commits = faults::commitSteps();
            after = kavro::store::testing::MapRowsDigest(folder);
            std::filesystem::remove_all(folder);
        }
        // Without this check an import that stores nothing would pass: before and after would be
        // equal and each kill would match.
        ASSERT_NE(after, before_) << c.name;
        std::string failures;
        for (long n : KillSteps({all, commits}, kSpread)) {
            const std::string folder = scratch();
            const KillEnd end = RunKilledAt(n, [&](const std::function<void()>& arm) {
                importInto(folder, c.run, arm);
                return true;
            });
            // Failed means that the import broke for a reason of its own, which must not be taken
            // for the kill.
            std::string found = end == KillEnd::Failed ? "  the import failed without the kill\n" : "";
            for (const std::string& f : TableFileFaults(folder)) found += "  " + f + "\n";
            const std::string digest = MapRowsDigest(folder);
            // The only two results allowed. A point without its attribute or old number gives a
            // third digest, just as a missing point does.
            if (digest != before_ && digest != after) found += "  the table holds part of the file\n";
            // Failures are collected and checked after the loop, so one run of the test shows
            // every step that goes wrong and not just the first.
            NoteRunFaults(failures, n, all, found);
            std::filesystem::remove_all(folder);
        }
        EXPECT_EQ(failures, "") << c.name;
    }
}

}  // namespace pointfile_kill_test
