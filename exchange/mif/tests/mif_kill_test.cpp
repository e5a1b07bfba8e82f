// A MIF import broken off: the process killed right after each commit and at
// a spread of other steps, or the disk full from a step on. The map opened
// afterwards passes its checks and holds its rows of before the import or
// those of after every region with its helper points.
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
#include "exchange/mif/mif.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace mif_kill_test {

namespace faults = kavro::db::faults;

constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

// Squares in a row, each sharing two corners with the next; the first on
// grid points 1, 4, 5, 2 of the fixture.
std::string regions(int n) {
    std::string s = "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nColumns 1\n  nr Integer\nData\n";
    for (int i = 0; i < n; ++i) {
        const std::string x0 = std::to_string(10 * i), x1 = std::to_string(10 * i + 10);
        // MIF gives (east, north): (y, x) of the map.
        s += "Region 1\n  5\n0 " + x0 + "\n0 " + x1 + "\n10 " + x1 + "\n10 " + x0 + "\n0 " + x0 + "\n";
    }
    return s;
}

class MifImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        file_ = root_ + "/regions.mif";
        std::ofstream(file_, std::ios::binary) << regions(15);
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        {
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

    kavro::exchange::mif::MifImportResult importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        return kavro::exchange::mif::ImportMifFile(*t, file_, 1, 'z');
    }

    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const auto r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Read) << r.Error;
        EXPECT_EQ(r.Objects, 15);
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string file_, before_;
    int runs_ = 0;
};

TEST_F(MifImportKillTest, AKillLeavesTheMapUntouchedOrWithEveryRegion) {
    using namespace kavro::store::testing;
    std::string after;
    const RunSteps steps = countSteps(after);
    ASSERT_NE(after, before_);
    const SweepTally t = KillSweep(steps, kSpread, before_, after, [this] { return scratch(); },
                                   [&](const std::string& folder, const std::function<void()>& arm) {
                                       return importInto(folder, arm).Read;
                                   });
    EXPECT_EQ(t.failures, "");
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_F(MifImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    using namespace kavro::store::testing;
    std::string after;
    const RunSteps steps = countSteps(after);
    const SweepTally t = FullDiskSweep(steps, kSpread, before_, after, [this] { return scratch(); },
                                       [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
                                           const auto r = importInto(folder, arm);
                                           error = r.Error;
                                           return r.Read;
                                       });
    EXPECT_EQ(t.failures, "");
    EXPECT_GE(t.refused, 1);
}

}  // namespace mif_kill_test
