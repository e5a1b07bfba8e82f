// A computed station stored into a point table through the point store: the
// station and its rows, the numbers taken back, and nothing stored when the
// misclosure window is cancelled.
#include <gtest/gtest.h>

#include "compute/tachymetry/stationcalc.h"
#include "core/pointstore/tests/pointstore_fixture.h"

namespace {

using namespace kavro::tachy;

class StationStoreTest : public pointstore_test::PointStoreFixture {
protected:
    // The base SetUp must run first, because store() and the table handed to the host depend on
    // it. The host gets no entry callback: coordinates come from the three stored points.
    void SetUp() override {
        PointStoreFixture::SetUp();
        store("S", 1000, 2000, 100);
        store("A", 1100, 2000, 101);
        store("B", 1000, 2100, 99);
        EndPointStore(store_, table_.get());
        st.Data.Number = "S";
        st.Data.InstrumentHeight = 1.5;
        st.Distances = DistanceMode::Spatial;
        st.Rows[1] = row("A", 100, 0, 100, 1.5, true);
        st.Rows[2] = row("B", 100, 100, 100, NoValue, true);
        // Pickets 500 to 509 go to rows 3 to 12, so number 505 is row 8. Their target height comes
        // down from row 1.
        for (int k = 0; k < 10; ++k) st.Rows[3 + k] = row(std::to_string(500 + k), 10.0 + k, 20.0 * k, 99);
        host.WorkTable = table_.get();
        host.WriteMisclosures = [](const MisclosureFiles&, bool) {};
        o.Geometry.AnglesInGrads = true;
    }
    static ObservationRow row(const std::string& n, double d, double hz, double v, double hc = NoValue,
                              bool ref = false) {
        ObservationRow r;
        r.Number = n;
        r.Distance = d;
        r.Direction = hz;
        r.Vertical = v;
        r.TargetHeight = hc;
        r.Reference = ref;
        return r;
    }
    Station st;
    StationResults res;
    StationCalcHost host;
    CalcOptions o;
};

TEST_F(StationStoreTest, StoresTheStationsPickets) {
    const CalcReport r = ComputeStation(o, st, host, res);
    ASSERT_EQ(r.Outcome, CalcOutcome::Stored);
    const pointstore_test::Row p = only("505");
    // The tolerance leaves room for table coordinates rounded to two decimals, at most 0.005 off.
    EXPECT_NEAR(p.x, st.Rows[8].X, 0.006);
    EXPECT_NEAR(p.y, st.Rows[8].Y, 0.006);
    EXPECT_NEAR(p.h, st.Rows[8].H, 0.006);
    EXPECT_EQ(st.Rows[8].Number, "505");
    // Three points entered beforehand and ten pickets; the references are not stored a second
    // time.
    EXPECT_EQ(rows().size(), 13u);
    // Computed again from the table: the same values.
    Station again = st;
    StationResults res2;
    // The copy carries the same numbers, so storing it must update the ten pickets and not add new
    // rows. The count below stays 13.
    ASSERT_EQ(ComputeStation(o, again, host, res2).Outcome, CalcOutcome::Stored);
    EXPECT_DOUBLE_EQ(again.Rows[12].X, st.Rows[12].X);
    EXPECT_EQ(rows().size(), 13u);
}

TEST_F(StationStoreTest, CancelledMisclosuresStoreNothing) {
    // The window comes after the computation and before the store: cancelling keeps the computed
    // rows in st, while the table still holds only S, A and B.
    host.ShowMisclosures = [](const StationResults&) { return false; };
    ASSERT_EQ(ComputeStation(o, st, host, res).Outcome, CalcOutcome::NotStored);
    EXPECT_TRUE(res.Computed);
    EXPECT_LT(st.Rows[5].X, 1e10);
    EXPECT_EQ(rows().size(), 3u);
}

}  // namespace
