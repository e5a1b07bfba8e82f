// A Geo-Info import of a point file and a parcel list broken off: the
// process killed right after each commit and at a spread of other steps, or
// the disk full from a step on. The map opened afterwards passes its checks
// and holds its rows of before the import or those of after both files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/geoinfo/geoinfo.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"
#include "platform/ui/ui.h"

namespace geoinfo_kill_test {

namespace faults = kavro::db::faults;

// A lower spread under the sanitizers, since each run costs a folder copy, an import and a check
// of the map.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/geoinfo/tests/data/" + name;
}

// Each run works on a numbered copy of the map that SetUp prepares, so `before_` stays the right
// digest to compare with however the earlier runs ended.
class GeoInfoImportKillTest : public datasets_test::DataSetFixture {
protected:
    void SetUp() override {
        faults::install();
        DataSetFixture::SetUp();
        // The parcel layer has its data set: the import writes rows only.
        ASSERT_TRUE(CreateLayerDataSet(t(), 2, kavro::datasets::ParcelSet));
        // The order matters: the parcels name their points by number, so the point file has to be
        // in first.
        files_ = {dataFile("points.wsp"), dataFile("parcels.DZI")};
        // The fixture's own table and list are let go before the digest and the folder copies, so
        // they do not hold the map open meanwhile.
        table_.reset();
        list_.reset();
        {
            // The map is opened and closed once as a run opens it, so a change that opening alone
            // makes to the rows is in `before_` already and is not taken for the import's.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // Returns the count of files imported, 2 for a full import. `opened` runs between the opening
    // of the table and the import, so steps are counted, and faults armed, from the same point.
    int importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        return kavro::exchange::geoinfo::ImportGeoInfoObjects(*t, files_);
    }

    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        EXPECT_EQ(importInto(folder, [] { faults::resetCount(); }), 2);
        // Read before the digest opens the folder again; the count covers the import and the
        // closing of its list, which importInto has done by its return.
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::vector<std::string> files_;
    std::string before_;
    int runs_ = 0;
};

TEST_F(GeoInfoImportKillTest, AKillLeavesTheMapUntouchedOrWithBothFiles) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // If both digests were equal, the sweep could not tell an untouched map from a finished one.
    ASSERT_NE(after, before_);
    const kavro::store::testing::SweepTally t = kavro::store::testing::KillSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm) { return importInto(folder, arm) == 2; });
    EXPECT_EQ(t.failures, "");
    // Kills must fall on both sides of the import's end, or one of the two outcomes was not tried.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_F(GeoInfoImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    std::string failures;
    int refused = 0;
    for (long n : kavro::store::testing::SpreadSteps(steps.all, kSpread)) {
        const std::string folder = scratch();
        // Messages of an earlier run must not count as this run's error.
        ui_.clear();
        const int imported = importInto(folder, [n] { faults::arm(faults::Fault::DiskFull, n); });
        // The checks that follow need a working disk again.
        faults::disarm();
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        // A full disk may still leave a success, but then both files have to be there. Any other
        // result must be 0 files, the old rows and an error shown.
        if (imported == 2) {
            if (digest != after) found += "  the import reported success without both files\n";
        } else {
            ++refused;
            if (imported != 0) found += "  " + std::to_string(imported) + " files reported imported\n";
            if (digest != before_) found += "  the map is not as before the import\n";
            bool told = false;
            for (const auto& s : ui_.shown()) told = told || s.message.icon == kavro::ui::Icon::Error;
            if (!told) found += "  the user was not told\n";
        }
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(refused, 1);
}

}  // namespace geoinfo_kill_test
