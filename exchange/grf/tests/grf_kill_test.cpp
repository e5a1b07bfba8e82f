// A drawing import that sets the map's scale, broken off at every step: by a
// kill, or by a full disk from there on. The map's rows are those of before
// the import or those of after it, rescaled and with the drawing; a full
// disk leaves the scale as it was, in the table and in the project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/maptexts.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/grf/grf.h"
#include "platform/db/testsupport/faults.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"

namespace grf_kill_test {

namespace faults = kavro::db::faults;

std::string dataFile(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/exchange/grf/tests/data/" + name; }

constexpr double kNewScale = 1000;

class GrfImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        // A text and a parcel layer, which the new scale changes.
        addLayer(2, "dzialki", "d");
        kavro::edits::InsertText(t(), "Stary", "Arial", 5, 5, 2.5, 0, 1, 0, 'l', false, "n");
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        {
            // Opened once more, so that what an opening puts in order is
            // done before the import's runs.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
        oldScale_ = scaleNote(project());
    }

    static std::string scaleNote(const std::string& folder) {
        return TIniFile(kavro::fs::resolveNoCase(folder, "projekt.INI")).ReadString("Dane mapy", "T1", "<none>");
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // Opens the folder's table, calls `opened`, imports the drawing, closes
    // the table; returns what the import returned and the table's scale
    // after it.
    std::pair<bool, double> importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        const bool done = kavro::exchange::grf::ImportGrfFile(*t, dataFile("drawing.grf"), kNewScale, "Arial");
        return {done, t->MapScale};
    }

    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        EXPECT_TRUE(importInto(folder, [] { faults::resetCount(); }).first);
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string before_, oldScale_;
    int runs_ = 0;
};

TEST_F(GrfImportKillTest, AKillLeavesTheMapAsBeforeOrWithTheWholeDrawing) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    ASSERT_NE(after, before_);
    std::string failures;
    for (long n = 1; n <= steps.all + 1; ++n) {
        const std::string folder = scratch();
        const auto end = kavro::store::testing::RunKilledAt(n, [&](const std::function<void()>& arm) { return importInto(folder, arm).first; });
        std::string found = end == kavro::store::testing::KillEnd::Failed ? "  the import failed without the kill\n" : "";
        std::string digest;
        found += kavro::store::testing::RunFaults(folder, "T1", digest);
        if (digest != before_ && digest != after) found += "  the map holds part of the import\n";
        if (!found.empty()) failures += "step " + std::to_string(n) + " of " + std::to_string(steps.all) + ":\n" + found;
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
}

TEST_F(GrfImportKillTest, AFullDiskLeavesTheMapAndItsScaleAsBefore) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    ASSERT_FALSE(steps.commits.empty());
    std::string failures;
    int refused = 0;
    for (long n = 1; n <= steps.all; ++n) {
        const std::string folder = scratch();
        ui_.clear();
        const auto [done, scale] = importInto(folder, [n] { faults::arm(faults::Fault::DiskFull, n); });
        faults::disarm();
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        if (done) {
            // The disk filled only once the edit was stored.
            if (digest != after) found += "  the import reported success without the whole drawing\n";
            if (scale != kNewScale) found += "  the table's scale is " + std::to_string(scale) + "\n";
        } else {
            ++refused;
            if (digest != before_) found += "  the map is not as before the import\n";
            if (scale != 500) found += "  the table's scale is " + std::to_string(scale) + "\n";
            if (scaleNote(folder) != oldScale_) found += "  the project notes the scale " + scaleNote(folder) + "\n";
            if (ui_.shown().size() != 1 || ui_.shown()[0].message.text.find("Import przerwany") == std::string::npos)
                found += "  the user was not told\n";
        }
        if (!found.empty()) failures += "step " + std::to_string(n) + " of " + std::to_string(steps.all) + ":\n" + found;
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(refused, 1);
}

}  // namespace grf_kill_test
