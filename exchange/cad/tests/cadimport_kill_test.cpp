// DWG, SVG and CGM drawings imported into a map and broken off: the process
// killed right after each commit and at a spread of other steps, or the
// disk full from a step on. The map afterwards passes its checks and holds
// its rows of before the import or of the whole drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
#include "exchange/cad/cadimport.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/testsupport/sanitizers.h"

namespace cadimport_kill_test {

namespace faults = kavro::db::faults;

// Halved in sanitizer builds, where each step of a sweep costs more time.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 16;

// The fixture's map at project() is only copied and digested here; every import runs on a numbered
// copy, so one run can't spoil the start of the next.
class CadImportKillTest : public edits_test::EditsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Comes before the base SetUp, so that all files the fixture opens are opened with the
        // fault layer already in place.
        faults::install();
        EditsFixture::SetUp();
        file_ = std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/" + GetParam();
        checkConsistency_ = false;
        // The fixture lets go of its table and then its list before the digest is taken and the
        // folder copied.
        table_.reset();
        list_.reset();
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // The counter grows before it is used, so the first copy is run1 and no name comes up twice
    // within a test.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // The whole import of the legend's entry, every layer taken; false with
    // `error` the message shown when it failed.
    bool importInto(const std::string& folder, const std::function<void()>& opened, std::string& error) {
        // A copy declared ahead of the list that gets its address. Locals die in reverse order, so
        // the table goes first, then the list, then these options.
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        // Called after the table is open and before the import starts. The counting run resets its
        // counter here and the sweeps arm their fault here, so both number the steps from the same
        // point.
        opened();
        const std::size_t shown = ui_.shown().size();
        const auto every = [](const std::vector<std::string>& names) -> std::optional<std::vector<std::string>> {
            return names;
        };
        const bool ok = kavro::cad::RunCadImport(file_, *t, every, kavro::dxf::DxfImportOptions{"Arial"});
        // Only messages added by this import are looked at; with several errors the last one is
        // kept.
        for (std::size_t k = shown; k < ui_.shown().size(); ++k)
            if (ui_.shown()[k].message.icon == kavro::ui::Icon::Error) error = ui_.shown()[k].message.text;
        return ok;
    }

    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        std::string error;
        EXPECT_TRUE(importInto(folder, [] { faults::resetCount(); }, error)) << error;
        // Taken before the digest reads the map, so that its own file access can't add to the
        // counts.
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string file_, before_;
    int runs_ = 0;
};

TEST_P(CadImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeDrawing) {
    using namespace kavro::store::testing;
    std::string after;
    const RunSteps steps = countSteps(after);
    // With equal digests an untouched map and a whole one could not be told apart.
    ASSERT_NE(after, before_) << "the import stored nothing";
    const SweepTally t = KillSweep(steps, kSpread, before_, after, [this] { return scratch(); },
                                   [&](const std::string& folder, const std::function<void()>& arm) {
                                       // The text is dropped: a killed run is judged by the rows
                                       // it left behind.
                                       std::string error;
                                       return importInto(folder, arm, error);
                                   });
    EXPECT_EQ(t.failures, "");
    // Both outcomes must turn up at least once, otherwise the sweep never reached one side of the
    // deciding commit.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_P(CadImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    using namespace kavro::store::testing;
    std::string after;
    const RunSteps steps = countSteps(after);
    // Unlike in the kill sweep, the message is passed out here, as a refused import has to say
    // why.
    const SweepTally t = FullDiskSweep(steps, kSpread, before_, after, [this] { return scratch(); },
                                       [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
                                           return importInto(folder, arm, error);
                                       });
    EXPECT_EQ(t.failures, "");
    EXPECT_GE(t.refused, 1);
}

// Paths are relative to the tests' data folder; both tests run for each.
INSTANTIATE_TEST_SUITE_P(Drawings, CadImportKillTest,
                         ::testing::Values("dwg/six_3dpolylines.dwg", "svg/rysunek.svg", "cgm/727PLANE.CGM"));

}  // namespace cadimport_kill_test
