// The map transformation dialog's logic: fetching primary points by number,
// the fit shown, and the transformation after the question, refused or
// cancelled.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/transform/maptransformcontroller.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"

namespace {

using namespace kavro::transform;
using kavro::ui::Button;

// Runs a MapTransformController on a table filled by FillSweepMap and checks after each test that
// the map is still consistent. The dialog side goes through the fixture's ui_: a test clears it,
// queues an answer or a cancel point, calls the controller and reads the messages shown. Whether
// the map changed is judged by comparing digest() before and after, or by fetching a point again
// and reading its coordinates. CheckMapSystemChoice is tested separately, without a table.
class MapTransformControllerTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        kavro::store::testing::FillSweepMap(*table_);
        c_ = std::make_unique<MapTransformController>(*table_, false);
    }
    void TearDown() override {
        // gtest calls TearDown even when an ASSERT in SetUp has failed, so table_ can be null
        // here.
        if (table_) {
            EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*table_), std::vector<std::string>{});
        }
        // The controller was built on *table_, so it goes before the table is released.
        c_.reset();
        table_.reset();
        StoreFixture::TearDown();
    }
    // Points "1", "3" and "7" of the sweep grid, shifted by (100, -50) in the secondary system.
    void shiftRows() {
        // Fills rows 0 to 2, so "7" lands in row 2. The shift is the same for the three points, so
        // a fit has an exact solution: a pure translation by (100, -50). A failed ASSERT leaves
        // only this helper, and the calling test carries on.
        int row = 0;
        for (const char* n : {"1", "3", "7"}) {
            ASSERT_TRUE(c_->FetchPrimary(row, n));
            MapAdjustmentRow& r = c_->Rows[static_cast<std::size_t>(row++)];
            r.Xw = r.Xp + 100;
            r.Yw = r.Yp - 50;
        }
    }
    std::string lastMessage() const { return ui_.shown().empty() ? "" : ui_.shown().back().message.text; }
    std::string digest() { return kavro::store::testing::MapRowsDigest(project()); }

    std::shared_ptr<Ttabele> table_;
    std::unique_ptr<MapTransformController> c_;
};

TEST_F(MapTransformControllerTest, PrimaryPointsAreFetchedByNumber) {
    ASSERT_TRUE(c_->FetchPrimary(4, "6"));
    EXPECT_EQ(c_->Rows[4].NumberP, "6");
    EXPECT_DOUBLE_EQ(c_->Rows[4].Xp, 10);
    EXPECT_DOUBLE_EQ(c_->Rows[4].Yp, 20);
    // Set before the failing fetch to show that an unknown number clears the primary side of the
    // row and leaves the secondary side as it was.
    c_->Rows[5].Xw = 3;
    EXPECT_FALSE(c_->FetchPrimary(5, "no such"));
    EXPECT_EQ(c_->Rows[5].NumberP, "");
    EXPECT_EQ(c_->Rows[5].Xp, NoValue);
    EXPECT_EQ(c_->Rows[5].Xw, 3);
    // Unlike a failed fetch, this empties both sides: Xw of row 5, still 3 above, becomes NoValue.
    c_->NewData();
    EXPECT_EQ(c_->Rows[4].NumberP, "");
    EXPECT_EQ(c_->Rows[4].Xp, NoValue);
    EXPECT_EQ(c_->Rows[5].Xw, NoValue);
}

TEST_F(MapTransformControllerTest, RefusedFailedOrCancelledTransformationsLeaveTheMap) {
    // Taken once for the whole loop, so a change made by one case would also fail the cases after
    // it.
    const std::string before = digest();
    struct Case {
        const char* what;
        bool rows;
        MapFitKind kind;
        Button answer;
        // -1 means no cancelling; 1 stops the work after the user has already agreed, so the map
        // must come back to its earlier state.
        int cancelAt;
        bool asked;
        const char* message;  // the last message shown (prefix)
    };
    const std::vector<Case> cases = {
        {"no rows", false, MapFitKind::Helmert, Button::Yes, -1, false, "Za mało punktów"},
        {"the user says no", true, MapFitKind::Affine, Button::No, -1, true, "PARAMETRY TRANSFORMACJI:"},
        {"cancelled on the way", true, MapFitKind::Helmert, Button::Yes, 1, true, "Transformację przerwano"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the rows of the previous case; without it "no rows" would depend on its place in
        // the list.
        c_->NewData();
        if (c.rows) shiftRows();
        c_->Kind = c.kind;
        ui_.clear();
        // Yes is queued even where no question is expected, so a missing refusal would let the
        // transformation run and show up in the digest.
        ui_.queueAnswer(c.answer);
        ui_.cancelAtProgress(c.cancelAt);
        EXPECT_FALSE(c_->Transform());
        // rfind with position 0 matches only at the start, so this is a prefix test; with nothing
        // shown it fails.
        EXPECT_EQ(lastMessage().rfind(c.message, 0), 0u) << lastMessage();
        bool asked = false;
        // Searches the whole list because the question need not be in the last message: after a
        // cancel, that is the notice of interruption.
        for (const auto& s : ui_.shown())
            if (s.message.text.find("--> TRANSFORMOWAĆ ? <--") != std::string::npos) asked = true;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(digest(), before);
        ui_.cancelAtProgress(-1);
    }
}

TEST_F(MapTransformControllerTest, AgreedTransformationMovesTheMap) {
    shiftRows();
    c_->Kind = MapFitKind::Affine;
    ui_.clear();
    ASSERT_TRUE(c_->ShowParameters());
    EXPECT_EQ(lastMessage(), c_->LastFit().text);
    // These are the shifts put in by shiftRows, now found by the affine fit.
    EXPECT_NE(lastMessage().find("a1 = 100.00000\tb1 = -50.00000"), std::string::npos) << lastMessage();

    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(c_->Transform());
    EXPECT_EQ(lastMessage(), "Transformacja zakończona");
    // Point "9" was not among the fitted points, so it shows that the rest of the map moved too:
    // from (20, 20) to (20 + 100, 20 - 50) = (120, -30).
    ASSERT_TRUE(c_->FetchPrimary(0, "9"));
    EXPECT_NEAR(c_->Rows[0].Xp, 120, 1e-9);
    EXPECT_NEAR(c_->Rows[0].Yp, -30, 1e-9);
}

TEST_F(MapTransformControllerTest, TasksAreSavedWithABackupAndLoadedBack) {
    shiftRows();
    c_->Kind = MapFitKind::Affine;
    const std::string path = project() + "/zad.trf";
    ASSERT_TRUE(c_->SaveTask(path));
    // Makes the two saves differ, so the backup can be told from the current file: Xw is 100 in
    // the first and 1 in the second.
    c_->Rows[0].Xw = 1;
    ASSERT_TRUE(c_->SaveTask(path));
    ASSERT_TRUE(std::filesystem::exists(project() + "/zad.tr~"));

    // A second controller starts without these rows, so what it holds after loading comes from the
    // file.
    MapTransformController other(*table_, false);
    ASSERT_TRUE(other.LoadTask(project() + "/zad.tr~"));
    EXPECT_EQ(other.Kind, MapFitKind::Affine);
    EXPECT_EQ(other.Rows[0].Xw, 100);  // the first save
    ASSERT_TRUE(other.LoadTask(path));
    EXPECT_EQ(other.Rows[0].Xw, 1);
    EXPECT_EQ(other.Rows[2].NumberP, "7");
    EXPECT_FALSE(present(other.Rows[3].Xp));

    ui_.clear();
    // A failed load must show a message and keep the rows loaded before.
    EXPECT_FALSE(other.LoadTask(project() + "/none.trf"));
    EXPECT_FALSE(ui_.shown().empty());
    EXPECT_EQ(other.Rows[2].NumberP, "7");
}

TEST(MapSystemChoiceTest, TheFirstProblemIsNamed) {
    struct Case {
        // The first number picks the system (0 is 1942, 1 is 1965, 2 is 1992, 3 is 2000, 4 is
        // local), the second its meridian, zone or local system; -1 means not chosen.
        MapSystemChoice p, w;
        const char* message;
    };
    // The primary side is checked first: {1, -1} with {-1, -1} reports the primary zone, not the
    // absent secondary system. The second number counts only where the system needs one, so {2,
    // -1} and {2, 3} are identical while {3, 1} and {3, 2} differ.
    const std::vector<Case> cases = {
        {{-1, -1}, {2, -1}, "Nie wybrano układu pierwotnego"},
        {{0, -1}, {2, -1}, "Nie wybrano południka osiowego pierwotnego układu 1942"},
        {{1, -1}, {-1, -1}, "Nie wybrano strefy pierwotnego układu 1965"},
        {{3, -1}, {2, -1}, "Nie wybrano południka osiowego pierwotnego układu 2000"},
        {{4, 0}, {2, -1}, "Nie wybrano pierwotnego układu lokalnego"},  // no local systems loaded
        {{2, -1}, {-1, -1}, "Nie wybrano układu wtórnego"},
        {{2, -1}, {0, -1}, "Nie wybrano południka osiowego wtórnego układu 1942"},
        {{2, -1}, {1, -1}, "Nie wybrano strefy wtórnego układu 1965"},
        {{2, -1}, {3, -1}, "Nie wybrano południka osiowego wtórnego układu 2000"},
        {{2, -1}, {4, -1}, "Nie wybrano wtórnego układu lokalnego"},
        {{2, -1}, {2, 3}, "Wybrano identyczne układy pierwotny i wtórny"},
        {{3, 1}, {3, 1}, "Wybrano identyczne układy pierwotny i wtórny"},
        {{3, 1}, {3, 2}, ""},
        {{1, 4}, {3, 2}, ""},
        {{2, -1}, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CheckMapSystemChoice(c.p, c.w), c.message);
    }
}

TEST_F(MapTransformControllerTest, ConversionBetweenSystemsMovesPointsAsTheConverterDoes) {
    // A point near 52° N, 18.9° E in system 2000 at 18°, converted into 1992.
    insert(pointFile(), {{"Numer", kavro::db::Value("S1")}, {"X", kavro::db::Value(5763000.0)},
                         {"Y", kavro::db::Value(6561000.0)}, {"pomoc", kavro::db::Value(std::int64_t{0})}});
    const MapSystemChoice from{3, 1}, to{2, -1};
    // Taken after the insert, so the new point belongs to the state that a refusal must keep.
    const std::string before = digest();

    ui_.clear();
    // No answer is queued, as identical systems are refused before the question.
    EXPECT_FALSE(c_->TransformBetweenSystems(from, from, true));
    EXPECT_EQ(lastMessage(), "Wybrano identyczne układy pierwotny i wtórny");
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(c_->TransformBetweenSystems(from, to, true));
    EXPECT_EQ(lastMessage(), "--> TRANSFORMOWAĆ ? <--");
    EXPECT_EQ(digest(), before);

    // The expected position comes from the converter itself, set to the same pair of systems: true
    // sets the primary one, false the secondary.
    Ttransf_m_ukladami reference;
    reference.SetSystem(true, 3, 1);
    reference.SetSystem(false, 2, -1);
    TPunkt3 in, out;
    in.X = 5763000.0;
    in.Y = 6561000.0;
    ASSERT_TRUE(reference.TransformPoint(in, out));

    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(c_->TransformBetweenSystems(from, to, true)) << lastMessage();
    EXPECT_EQ(lastMessage(), "Transformacja zakończona");
    ASSERT_TRUE(c_->FetchPrimary(0, "S1"));
    EXPECT_NEAR(c_->Rows[0].Xp, out.X, 1e-6);
    EXPECT_NEAR(c_->Rows[0].Yp, out.Y, 1e-6);
    // Guards against a comparison that would also pass if neither side had converted anything.
    EXPECT_GT(std::abs(c_->Rows[0].Xp - in.X), 1000);
}

}  // namespace
