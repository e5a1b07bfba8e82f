// A WFS import broken off: the process killed right after each commit and at
// a spread of other steps, or the disk full from a step on. The map opened
// afterwards passes its checks and holds its rows of before the import or
// those of after every parcel with its points.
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
#include "exchange/gml/wfsimport.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace wfs_kill_test {

namespace faults = kavro::db::faults;

// How many steps besides the commits the sweeps are asked to try; fewer under sanitizers, where
// each run is slower.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

// Squares in a row, each ring closed, X and Y as listed.
std::string parcels(int n) {
    std::string s = "<c xmlns:gml=\"g\" xmlns:wfs=\"w\">";
    for (int i = 0; i < n; ++i) {
        // For i = 1 the ring is 0,10 0,20 10,20 10,10 0,10, so each square shares a side and two
        // corners with the next.
        const std::string y0 = std::to_string(10 * i), y1 = std::to_string(10 * i + 10);
        s += "<wfs:GO fid=\"DZ." + std::to_string(i + 1) + "\"><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>"
             "<gml:coordinates>0," + y0 + " 0," + y1 + " 10," + y1 + " 10," + y0 + " 0," + y0 +
             "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></wfs:GO>";
    }
    return s + "</c>";
}

// Each run imports into its own copy of the project, so all start from the same rows. The two
// digests, before and after a full import, are the states a broken-off run may leave.
class WfsImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        doc_ = kavro::exchange::gml::ParseWfs(parcels(15));
        ASSERT_EQ(doc_.Parcels.size(), 15u);
        checkConsistency_ = false;
        // The fixture's own table and list are let go, so they do not hold the project open while
        // it is copied and read.
        table_.reset();
        list_.reset();
        {
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            // T1 is opened and closed once before the digest is taken, so anything that opening
            // alone might change already counts as the state before.
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // Done, or the error that stopped it.
    struct Outcome {
        bool Read = false;
        std::size_t Objects = 0;
        std::string Error;
    };
    // The callback runs once T1 is open and just before the import. The counting run resets the
    // counter there and the sweeps arm their fault there, so step numbers mean the same in both.
    Outcome importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        // Thrown outside the try below, so a table that does not open is not taken for an import
        // that was refused.
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        kavro::exchange::gml::WfsImportEnv env;
        env.ProjectDir = folder;
        env.Tables = &list;
        Outcome o;
        try {
            const auto r = kavro::exchange::gml::ImportWfsDocument(env, "T1", doc_);
            o.Read = r.Done;
            o.Objects = r.Parcels;
        } catch (const std::exception& e) {
            o.Error = e.what();
        }
        return o;
    }

    // A run without faults, giving the number of steps and commits to sweep over and the digest of
    // a completed import.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const auto r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Read) << r.Error;
        EXPECT_EQ(r.Objects, 15u);
        // The counts are taken before the digest, so that work on the map done by the digest
        // cannot add to them.
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    kavro::exchange::gml::WfsDocument doc_;
    std::string before_;
    int runs_ = 0;
};

TEST_F(WfsImportKillTest, AKillLeavesTheMapUntouchedOrWithEveryParcel) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // If both digests were equal, the sweep could not tell an untouched map from a whole one.
    ASSERT_NE(after, before_);
    const kavro::store::testing::SweepTally t = kavro::store::testing::KillSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm) { return importInto(folder, arm).Read; });
    EXPECT_EQ(t.failures, "");
    // Each outcome has to occur at least once; otherwise faults that all came too early, or all
    // too late, would pass too.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_F(WfsImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    const kavro::store::testing::SweepTally t = kavro::store::testing::FullDiskSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
            const auto r = importInto(folder, arm);
            // The error goes out beside the result, so the sweep sees both whether the run
            // finished and what it said.
            error = r.Error;
            return r.Read;
        });
    EXPECT_EQ(t.failures, "");
    EXPECT_GE(t.refused, 1);
}

}  // namespace wfs_kill_test
