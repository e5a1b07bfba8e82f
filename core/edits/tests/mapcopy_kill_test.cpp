// The copy of layers into another map broken off: the process killed right
// after each commit and at a spread of other steps, or the disk full from a
// step on. The target opened afterwards passes its checks and holds its rows
// of before the copy or every row of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/mapcopy.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace mapcopy_kill_test {

namespace faults = kavro::db::faults;
using edits_test::Value;

// Handed to both sweeps as the size of the spread; smaller in sanitized builds, where each run
// takes longer.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

// SetUp builds one starting project and takes its digest. The tests then copy it to a scratch
// folder for each run, learn the number of steps and the final digest from an undisturbed copy,
// and let a sweep repeat the copy with a fault at chosen steps.
class MapCopyKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        // Goes ahead of the base SetUp, so that the fault layer is in place before the fixture
        // sets up its tables.
        faults::install();
        EditsFixture::SetUp();
        // Layer 2 in both maps, each with an object set; the source's layer
        // holds a point, lines on grid points and on a helper point, and a text.
        addLayer(2, "Linie", "", true, false);
        addDataSet(2, {{"ozn", kavro::db::FieldType::Bool}, {"opis", kavro::db::FieldType::Text, 20}});
        insert(pointFile(), {{"Numer", Value("50")}, {"x", Value(30.0)}, {"y", Value(30.0)}, {"Kod", Value(-1)},
                             {"pomoc", Value(0)}, {"warstwa", Value(2)}});
        const std::int32_t a = ring('o', {1, 5}, 2);
        const std::int32_t b = ring('z', {5, 6, 9, 8}, 2);
        // This third object has no row in the source's data set, though its layer has one. The
        // copy must still give it a row in the target, hence 3 rows from 2.
        store('o', {at(3), free(40, 40)}, 2);
        insert(dataSetFile(2), {{"id_o", Value(a)}, {"opis", Value("droga")}});
        insert(dataSetFile(2), {{"id_o", Value(b)}, {"opis", Value("dom")}});
        insert(mapFile("n"), {{"Warstwa", Value(2)}, {"X", Value(5.0)}, {"Y", Value(5.0)}, {"W", Value(2.5)},
                              {"D", Value(1.0)}, {"Kat", Value(0.0)}, {"Napis", Value("opis")},
                              {"Font", Value("ArialN")}, {"Max_x", Value(6.0)}, {"Max_y", Value(6.0)},
                              {"Min_x", Value(4.0)}, {"Min_y", Value(4.0)}, {"Id_o", Value(0)}});
        makeTableWithMap("T2");
        // The target's layer has the same name and number and is flagged as having a data set, so
        // the set has to be created below as well.
        insert(mapFile("opis", "T2"), {{"Nr", Value(2)}, {"Nazwa", Value("Linie")}, {"Typ_w", Value("")},
                                       {"Zbior", Value(true)}, {"Typ_z", Value(false)}, {"Widoczna", Value(true)}});
        kavro::db::TableDef def;
        def.fields = {{"id_o", kavro::db::FieldType::Int32},
                      {"ozn", kavro::db::FieldType::Bool},
                      {"opis", kavro::db::FieldType::Text, 20}};
        def.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
        kavro::db::createTable(mapDir("T2") + "/2.db", def);
        // The fixture's own check is switched off because its table and list are released here;
        // the runs are checked in their scratch folders instead.
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        {
            // Both tables are opened once before the digest is taken. Anything that opening them
            // writes is then part of the starting state and cannot pass for a change made by the
            // copy.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
            ASSERT_TRUE(list.AcquireTable("T2"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // A new numbered folder per call, so a broken run leaves the starting project as it was.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // The copy of layer "Linie" from T1 into T2 of `folder`; its message in `error`.
    bool copyInto(const std::string& folder, const std::function<void()>& opened, std::string& error,
                  kavro::edits::MapCopyResult* result = nullptr) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> source = list.AcquireTable("T1");
        std::shared_ptr<Ttabele> target = list.AcquireTable("T2");
        if (!source || !target) throw std::runtime_error("a table did not open");
        // Called when both tables are open and before any copying: the step counter is reset or
        // the fault armed here, so step numbers start with the copy and not with the opening.
        opened();
        try {
            const auto plans = kavro::edits::PrepareCopyLayers(*source, *target, {"Linie"});
            kavro::edits::Tid_2_id ids;
            const kavro::edits::MapCopyResult r = kavro::edits::CopyMapRows(*source, *target, plans, {}, ids);
            if (result) *result = r;
            return true;
        } catch (const kavro::db::DbError& e) {
            error = e.message();
            return false;
        }
    }

    // The undisturbed run. It gives the number of steps and the commit steps among them, and fills
    // `after` with the digest of a complete copy, which the sweeps compare with. It has to come
    // before either sweep.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        // No fault may be left armed, or this run would not reach its end.
        faults::disarm();
        std::string error;
        kavro::edits::MapCopyResult r;
        EXPECT_TRUE(copyInto(folder, [] { faults::resetCount(); }, error, &r)) << error;
        // The two rings and the line to the free vertex (40, 40).
        EXPECT_EQ(r.Objects, 3);
        EXPECT_EQ(r.Texts, 1);
        EXPECT_EQ(r.Rows, 3) << "a row for each object of the target's set";
        EXPECT_EQ(kavro::store::testing::RunFaults(folder, "T2", after), "");
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string before_;
    int runs_ = 0;
};

TEST_F(MapCopyKillTest, AKillLeavesTheTargetUntouchedOrWithTheWholeCopy) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // If the digests were equal, an untouched target and a complete copy could not be told apart
    // and the sweep would prove nothing.
    ASSERT_NE(after, before_);
    const kavro::store::testing::SweepTally t = kavro::store::testing::KillSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm) {
            std::string error;
            // The message is dropped here; what counts after a kill is the state of the folder.
            return copyInto(folder, arm, error);
        },
        "T2");
    EXPECT_EQ(t.failures, "");
    // Both outcomes have to occur, so the sweep must have kills that fall before the copy takes
    // hold and kills that fall after it.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

// Unlike a kill, a full disk lets the copy return, so its error message is handed to the sweep.
TEST_F(MapCopyKillTest, AFullDiskLeavesTheTargetUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    const kavro::store::testing::SweepTally t = kavro::store::testing::FullDiskSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
            return copyInto(folder, arm, error);
        },
        "T2");
    EXPECT_EQ(t.failures, "");
    // At least one run must have been refused, otherwise the faults did not reach the copy.
    EXPECT_GE(t.refused, 1);
}

}  // namespace mapcopy_kill_test
