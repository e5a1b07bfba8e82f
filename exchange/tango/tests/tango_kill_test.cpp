// A TANGO import broken off: the process killed right after each commit and
// at a spread of other steps, or the disk full from a step on. The map opened
// afterwards passes its checks and holds its rows of before the import or
// those of after every point, line and text of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/edits/pointhooks.h"
#include "exchange/tango/tango.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace tango_kill_test {

namespace faults = kavro::db::faults;

// Handed to both sweeps; smaller in a sanitized build, where each import takes longer.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

// Points, lines on them and on helper points, and texts, all on layer 1
// (no layer or column is made before the import's edit).
std::string tangoFile(int n) {
    // Each round adds a point T<i> at (100 + 10i, 50), a line from it over an unnumbered vertex to
    // point 1, and a text. With n = 8 that makes the 8 points, 8 objects and 8 texts countSteps
    // expects.
    std::string s = "[OPCJE]\r\n[OBIEKTY]\r\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(100 + 10 * i);
        s += "A,,1,,,\r\nB,T" + std::to_string(i) + "," + x + ",50,1.5,0\r\n";
        s += "A,,2,,,\r\nB,T" + std::to_string(i) + "," + x + ",50,,1\r\nB,," + x + ",60,,1\r\nB,1,0,0,,1\r\n";
        s += "A,,4,,,\r\nB,," + x + ",55,,1\r\nD,1,\"opis|" + std::to_string(i) + "\"," + x + ",55,150,1,2,,,1\r\n";
    }
    return s;
}

// The project folder stays as SetUp leaves it; each import runs on a copy of its own, so that one
// broken run cannot touch the next.
class TangoImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        file_ = root_ + "/plik.tng";
        std::ofstream(file_, std::ios::binary) << tangoFile(8);
        checkConsistency_ = false;
        // The fixture's handles are let go before the folder is digested and copied.
        table_.reset();
        list_.reset();
        {
            // The table is opened and closed once before the digest, as each run opens it before
            // importing, so whatever a first opening writes is already in before_.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // The running number gives each copy a new folder, even when an earlier one is still there.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // Opens T1 in the folder and imports the file with the same options each time, so that a step
    // number of the counting run means the same step in a sweep. Table and list are closed on
    // return.
    kavro::exchange::tango::TangoImportResult importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        // Thrown because gtest's ASSERT macros cannot be used in a function that returns a value.
        if (!t) throw std::runtime_error("T1 did not open");
        // Called between opening and importing: counting or faults begin here and leave the
        // opening out.
        opened();
        kavro::exchange::tango::TangoImportOptions o;
        o.Face = "Arial";
        o.Hooks = kavro::edits::MapPointHooks();
        return kavro::exchange::tango::ImportTangoFile(*t, file_, o);
    }

    // Runs the import once without faults, giving the number of steps to sweep and, in `after`,
    // the digest of a complete import.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const auto r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Imported) << r.Error;
        EXPECT_EQ(r.Points, 8);
        EXPECT_EQ(r.Objects, 8);
        EXPECT_EQ(r.Texts, 8);
        // Taken before the digest and the removal, so that their file work cannot add to the
        // counts.
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string file_, before_;
    int runs_ = 0;
};

TEST_F(TangoImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeFile) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // Were both digests equal, a sweep could not tell an untouched map from a whole one.
    ASSERT_NE(after, before_);
    const kavro::store::testing::SweepTally t = kavro::store::testing::KillSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm) { return importInto(folder, arm).Imported; });
    EXPECT_EQ(t.failures, "");
    // Both outcomes have to occur; otherwise the kills all fell on one side of the import's commit
    // and the sweep showed little.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_F(TangoImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    const kavro::store::testing::SweepTally t = kavro::store::testing::FullDiskSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
            const auto r = importInto(folder, arm);
            // Handed on even when empty, so that the sweep can check that a refused import gives
            // its reason.
            error = r.Error;
            return r.Imported;
        });
    EXPECT_EQ(t.failures, "");
    // At least one run must really have met the full disk.
    EXPECT_GE(t.refused, 1);
}

}  // namespace tango_kill_test
