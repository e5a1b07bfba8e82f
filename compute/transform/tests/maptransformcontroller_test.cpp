// The map transformation dialog's logic: fetching primary points by number,
// the fit shown, and the transformation after the question, refused or
// cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compute/transform/maptransformcontroller.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"

namespace {

using namespace kavro::transform;
using kavro::ui::Button;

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
        if (table_) EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*table_), std::vector<std::string>{});
        c_.reset();
        table_.reset();
        StoreFixture::TearDown();
    }
    // Points "1", "3" and "7" of the sweep grid, shifted by (100, -50) in the secondary system.
    void shiftRows() {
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
    c_->Rows[5].Xw = 3;
    EXPECT_FALSE(c_->FetchPrimary(5, "no such"));
    EXPECT_EQ(c_->Rows[5].NumberP, "");
    EXPECT_EQ(c_->Rows[5].Xp, NoValue);
    EXPECT_EQ(c_->Rows[5].Xw, 3);
    c_->NewData();
    EXPECT_EQ(c_->Rows[4].NumberP, "");
    EXPECT_EQ(c_->Rows[4].Xp, NoValue);
    EXPECT_EQ(c_->Rows[5].Xw, NoValue);
}

TEST_F(MapTransformControllerTest, RefusedFailedOrCancelledTransformationsLeaveTheMap) {
    const std::string before = digest();
    struct Case {
        const char* what;
        bool rows;
        MapFitKind kind;
        Button answer;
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
        c_->NewData();
        if (c.rows) shiftRows();
        c_->Kind = c.kind;
        ui_.clear();
        ui_.queueAnswer(c.answer);
        ui_.cancelAtProgress(c.cancelAt);
        EXPECT_FALSE(c_->Transform());
        EXPECT_EQ(lastMessage().rfind(c.message, 0), 0u) << lastMessage();
        bool asked = false;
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
    EXPECT_NE(lastMessage().find("a1 = 100.00000\tb1 = -50.00000"), std::string::npos) << lastMessage();

    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(c_->Transform());
    EXPECT_EQ(lastMessage(), "Transformacja zakończona");
    ASSERT_TRUE(c_->FetchPrimary(0, "9"));
    EXPECT_NEAR(c_->Rows[0].Xp, 120, 1e-9);
    EXPECT_NEAR(c_->Rows[0].Yp, -30, 1e-9);
}

}  // namespace
