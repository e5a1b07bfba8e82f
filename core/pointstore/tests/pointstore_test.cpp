#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"

namespace pointstore_test {
namespace {

using kavro::store::HelperPointMark;

TEST(Rounding, ValuesAndTolerances) {
    struct Case {
        int decimals;
        double value;
        double expected;
    } cases[] = {
        {2, 100.004, 100.0}, {2, 100.006, 100.01}, {3, -12.34567, -12.346},
        {0, 17.4, 17.0},     {2, 1e20, 1e20},      {2, 5e25, 5e25},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.value), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(CoordinateTolerance(0), 1);
    EXPECT_DOUBLE_EQ(CoordinateTolerance(5), 0.00001);
    EXPECT_DOUBLE_EQ(CoordinateTolerance(9), 1e-9);
}

// Values one unit of the last decimal apart, either way round, differ
// however the binary difference of the rounded values falls.
TEST(Rounding, EqualAtDecimalsCountsUnitsOfTheLastDecimal) {
    struct Case {
        int decimals;
        double a, b;
        bool equal;
    } cases[] = {
        {2, 112.7126, 112.70, false}, {2, 112.70, 112.7126, false}, {2, 113.1552, 113.15, false},
        {2, 112.6248, 112.63, false}, {2, 112.7794, 112.79, false}, {2, 112.71, 112.7126, true},
        {3, 0.123, 0.122, false},     {3, -0.122, -0.123, false},   {3, 7345612.346, 7345612.345, false},
        {0, 10.4, 9.6, true},         {0, 10.6, 9.6, false},        {2, -0.004, 0.004, true},
        {2, NoValue, NoValue, true},  {2, NoValue, 0, false},       {5, 1.000004, 1.000001, true},
        {5, 1.00001, 1.00002, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualAtDecimals(c.decimals, c.a, c.b), c.equal) << c.decimals << " " << c.a << " " << c.b;
}

class StorePointTest : public PointStoreFixture {};

TEST_F(StorePointTest, NewPointIsAppendedWithTrimmedNumberAndCodeAndBroughtOntoTheMap) {
    store("  12 ", 100.5, 200.25, 7.5, "bud");
    EXPECT_EQ(store_.LastStoredNumber, "12");
    Row r = only("12");
    EXPECT_EQ(r.kod, 1);  // BUD
    EXPECT_DOUBLE_EQ(r.x, 100.5);
    EXPECT_DOUBLE_EQ(r.y, 200.25);
    EXPECT_DOUBLE_EQ(r.h, 7.5);
    EXPECT_EQ(r.kolor, -1);
    EXPECT_EQ(r.pomoc, 0);
    EXPECT_EQ(r.sort, 12);
    EXPECT_EQ(t().LastPointId, r.id);
    EXPECT_EQ(t().LastStoredPointId, r.id);
    EXPECT_DOUBLE_EQ(PointState(t()).LastPointX, 100.5);
    // The code's layer is looked up and written with the row (the recording
    // hook gives 7, a layer without a point data set).
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "lookup");
    EXPECT_EQ(calls[0].value, 1);
    EXPECT_EQ(r.warstwa, 7);

    store("ABCDEFGHIJKLMNOPQRST", 1, 2);
    EXPECT_EQ(store_.LastStoredNumber, "ABCDEFGHIJKLMNO");
    only("ABCDEFGHIJKLMNO");
    EXPECT_TRUE(dialogs_.storeViews.empty());
}

// An existing point 1 (100.001, 200, H 5, BUD) and 2 (10, 20, no height, BUD);
// each case stores one record and says whether the store dialog appears and
// what point 1 or 2 holds afterwards (the dialog is closed when it appears).
TEST_F(StorePointTest, ExistingNumberIsCompletedMadeCurrentOrAsked) {
    struct Case {
        const char* what;
        PointRecord record;
        bool asks;
        double x, y, h;
        std::int32_t kod;
    } cases[] = {
        {"equal within the decimals: only made current", {"1", 100.004, 200.0, 5.001, "BUD"}, false, 100.001, 200, 5, 1},
        {"X differs by more than a unit", {"1", 100.006, 200.0, 5.0, "BUD"}, true, 100.001, 200, 5, 1},
        {"another height", {"1", 100.001, 200.0, 6.0, "BUD"}, true, 100.001, 200, 5, 1},
        {"no height: existing height kept", {"1", 100.001, 200.0, NoValue, "BUD"}, false, 100.001, 200, 5, 1},
        {"empty code takes the existing code", {"1", 100.001, 200.0, 5.0, ""}, false, 100.001, 200, 5, 1},
        {"another code asks", {"1", 100.001, 200.0, 5.0, "HYD"}, true, 100.001, 200, 5, 1},
        {"no X, Y and a height onto a point without height", {"2", NoValue, NoValue, 3.25, "BUD"}, false, 10, 20,
         3.25, 1},
        {"equal X, Y with a height onto a point without height", {"2", 10.0, 20.0, 4.0, "BUD"}, false, 10, 20, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store("1", 100.001, 200.0, 5.0, "BUD");
        store("2", 10, 20, NoValue, "BUD");
        const Row before = only(c.record.number);
        dialogs_.storeViews.clear();
        calls.clear();

        BeginPointStore(store_);
        StorePoint(store_, c.record, nullptr, &t());
        EXPECT_EQ(dialogs_.storeViews.size(), c.asks ? 1u : 0u);
        const Row r = only(c.record.number);
        EXPECT_EQ(r.id, before.id);
        EXPECT_DOUBLE_EQ(r.x, c.x);
        EXPECT_DOUBLE_EQ(r.y, c.y);
        EXPECT_DOUBLE_EQ(r.h, c.h);
        EXPECT_EQ(r.kod, c.kod);
        if (!c.asks) {
            EXPECT_EQ(t().LastPointId, r.id);
        }
        for (const HookCall& call : calls) {
            if (call.what != "move") continue;
            EXPECT_LT(call.x, NoValue);
            EXPECT_LT(call.y, NoValue);
        }

        // Start the next case from a fresh table.
        t().Points.first();
        while (!t().Points.isEmpty()) t().Points.deleteRow();
    }
}

// A point whose code the dictionary does not know keeps it when new values
// are stored without a code.
TEST_F(StorePointTest, CodeUnknownToTheDictionaryIsKept) {
    addPoints(pointFile(), {{"3", 1, 1, 999}});
    dialogs_.queueStore(StoreButton::StoreNew);
    store("3", 2, 2, 5, "");
    EXPECT_DOUBLE_EQ(only("3").x, 2);
    EXPECT_EQ(only("3").kod, 999);
    store("3", 2, 2, 5, "HYD");  // a known code replaces it
    EXPECT_EQ(only("3").kod, 30);
}

TEST_F(StorePointTest, StoreDialogShowsBothPointsAveragesAndIncrements) {
    store("5", 100.0, 200.0, NoValue, "BUD");
    StorePoint(store_, {"5", 100.1, 200.3, 4.0, "HYD"}, nullptr, &t());
    ASSERT_EQ(dialogs_.storeViews.size(), 1u);
    const StoreDialogView& v = dialogs_.storeViews[0];
    EXPECT_EQ(v.caption, "Punkt numer 5 jest już w zbiorze roboczym");
    EXPECT_EQ(v.rows[0].label, "Punkt istniejący");
    EXPECT_EQ(v.rows[0].code, "BUD");
    EXPECT_EQ(v.rows[1].label, "Punkt nowy");
    EXPECT_EQ(v.rows[1].code, "HYD");
    EXPECT_EQ(v.rows[2].label, "Średnie współrz.");
    EXPECT_NEAR(v.rows[2].X, 100.05, 1e-9);
    EXPECT_NEAR(v.rows[2].Y, 200.15, 1e-9);
    EXPECT_DOUBLE_EQ(v.rows[2].H, 4.0);  // only the new one has a height
    EXPECT_EQ(v.rows[3].label, "Przyrosty");
    EXPECT_NEAR(v.rows[3].X, 0.1, 1e-9);
    EXPECT_NEAR(v.rows[3].Y, 0.3, 1e-9);
    EXPECT_EQ(v.rows[3].H, NoValue);
    EXPECT_FALSE(store_.StoreAborted);  // closed by the title bar
    EXPECT_DOUBLE_EQ(only("5").x, 100.0);
}

TEST_F(StorePointTest, StoreDialogButtons) {
    store("1", 100, 200, 5, "BUD");
    store("2", 300, 400, 6, "BUD");
    store("3", 500, 600, 7, "BUD");

    dialogs_.queueStore(StoreButton::StoreNew);
    store("1", 101, 201, 5.5, "BUD");
    EXPECT_DOUBLE_EQ(only("1").x, 101);
    EXPECT_DOUBLE_EQ(only("1").h, 5.5);

    dialogs_.queueStore(StoreButton::KeepExisting);
    store("1", 150, 250, 5.5, "BUD");
    EXPECT_DOUBLE_EQ(only("1").x, 101);
    EXPECT_EQ(t().LastStoredPointId, -1);

    dialogs_.queueStore(StoreButton::StoreAverages);
    store("2", 302, 404, 8, "HYD");
    Row two = only("2");
    EXPECT_DOUBLE_EQ(two.x, 301);
    EXPECT_DOUBLE_EQ(two.y, 402);
    EXPECT_DOUBLE_EQ(two.h, 7);
    EXPECT_EQ(two.kod, 1);  // the existing point's code

    dialogs_.queueStore(StoreButton::StoreNew, /*xyOnly=*/true);
    store("3", 510, 610, 99, "BUD");
    EXPECT_DOUBLE_EQ(only("3").x, 510);
    EXPECT_DOUBLE_EQ(only("3").h, 7);  // "Zapisz tylko X, Y"
    EXPECT_TRUE(store_.StoreXYOnly);
    EndPointStore(store_, &t());
    EXPECT_FALSE(store_.StoreXYOnly);

    BeginPointStore(store_);
    dialogs_.queueStore(StoreButton::Stop);
    store("1", 1, 1, 1, "BUD");
    EXPECT_TRUE(store_.StoreAborted);
    EXPECT_DOUBLE_EQ(only("1").x, 101);
    BeginPointStore(store_);
    EXPECT_FALSE(store_.StoreAborted);
}

TEST_F(StorePointTest, StoreAllAsksNoMoreUntilTheNextBatch) {
    for (const char* n : {"1", "2", "3"}) store(n, 10, 10, 1, "BUD");
    dialogs_.storeViews.clear();
    dialogs_.queueStore(StoreButton::StoreAll);
    store("1", 20, 20, 1, "BUD");
    store("2", 30, 30, 1, "BUD");
    EXPECT_EQ(dialogs_.storeViews.size(), 1u);
    EXPECT_DOUBLE_EQ(only("2").x, 30);
    BeginPointStore(store_);
    store("3", 40, 40, 1, "BUD");
    EXPECT_EQ(dialogs_.storeViews.size(), 2u);
    EXPECT_DOUBLE_EQ(only("3").x, 10);
}

TEST_F(StorePointTest, NoCheckAppendsTheSameNumberAgain) {
    store("7", 10, 10, 1, "BUD");
    dialogs_.queueStore(StoreButton::NoCheck);
    store("7", 20, 20, 2, "BUD");
    store("7", 30, 30, 3, "BUD");  // no further question in the batch
    EXPECT_EQ(dialogs_.storeViews.size(), 1u);
    std::vector<double> xs;
    for (const Row& r : rows())
        if (r.numer == "7") xs.push_back(r.x);
    EXPECT_EQ(xs, (std::vector<double>{10, 20, 30}));
}

TEST_F(StorePointTest, ChangeNumberTakesOnlyAFreeNumber) {
    store("7", 10, 10, 1, "BUD");
    store("8", 50, 50, 1, "BUD");
    dialogs_.queueStore(StoreButton::ChangeNumber);
    dialogs_.queueNumber("8");  // taken: OK stays disabled, the dialog is cancelled
    dialogs_.queueStore(StoreButton::ChangeNumber);
    dialogs_.queueNumber(" 8 ");  // still taken once trimmed
    dialogs_.queueStore(StoreButton::ChangeNumber);
    dialogs_.queueNumber("  7a ");
    store("7", 20, 20, 2, "BUD");
    EXPECT_EQ(dialogs_.changeNumberShown, 3);
    EXPECT_EQ(store_.LastStoredNumber, "7a");
    EXPECT_DOUBLE_EQ(only("7").x, 10);
    EXPECT_DOUBLE_EQ(only("7a").x, 20);
    EXPECT_DOUBLE_EQ(only("8").x, 50);
}

// A batch of heights alone: the existing point keeps its X, Y whatever the
// answer; a point that is added (renumbered, a twin or new) gets none.
TEST_F(StorePointTest, HeightOnlyBatchWritesTheHeightAlone) {
    store("1", 100, 200, 5, "BUD");
    store("2", 300, 400, 6, "BUD");
    store("3", 500, 600, 7, "BUD");
    BeginPointStore(store_);
    store_.StoreHOnly = true;
    dialogs_.queueStore(StoreButton::StoreNew);
    store("1", NoValue, NoValue, 5.5);
    EXPECT_DOUBLE_EQ(only("1").x, 100);
    EXPECT_DOUBLE_EQ(only("1").y, 200);
    EXPECT_DOUBLE_EQ(only("1").h, 5.5);

    dialogs_.queueStore(StoreButton::ChangeNumber);
    dialogs_.queueNumber("2a");
    store("2", NoValue, NoValue, 6.5);
    EXPECT_DOUBLE_EQ(only("2").x, 300);
    EXPECT_DOUBLE_EQ(only("2").h, 6);
    const Row moved = only("2a");
    EXPECT_NE(moved.x, 300);  // no coordinates taken from point 2
    EXPECT_DOUBLE_EQ(moved.h, 6.5);

    dialogs_.queueStore(StoreButton::NoCheck);
    store("3", NoValue, NoValue, 7.5);
    int twins = 0;
    for (const Row& r : rows())
        if (r.numer == "3" && r.h == 7.5) {
            ++twins;
            EXPECT_NE(r.x, 500);
        }
    EXPECT_EQ(twins, 1);

    store("9", NoValue, NoValue, 9);
    EXPECT_DOUBLE_EQ(only("9").h, 9);
    EndPointStore(store_, &t());
    EXPECT_FALSE(store_.StoreHOnly);
}

// Adjusted heights one last digit above and below the stored ones: each is
// asked about and, with "store all", written.
TEST_F(StorePointTest, HeightsOneLastDigitApartAreAskedAboutAndStored) {
    struct Case {
        const char* number;
        double stored, adjusted;  // 112.62, 112.71, 112.78, 113.16 at two decimals
    } cases[] = {
        {"101", 112.63, 112.6248},
        {"102", 112.70, 112.7126},
        {"103", 112.79, 112.7794},
        {"104", 113.15, 113.1552},
    };
    for (const Case& c : cases) store(c.number, 1000, 2000, c.stored, "BUD");
    BeginPointStore(store_);
    store_.StoreHOnly = true;
    dialogs_.storeViews.clear();
    dialogs_.queueStore(StoreButton::StoreAll);
    for (const Case& c : cases) store(c.number, NoValue, NoValue, c.adjusted);
    EndPointStore(store_, &t());
    EXPECT_EQ(dialogs_.storeViews.size(), 1u);  // the first asks; "store all" covers the rest
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(only(c.number).h, c.adjusted) << c.number;

    // Without "store all" every one of them asks.
    BeginPointStore(store_);
    store_.StoreHOnly = true;
    dialogs_.queueStore(StoreButton::StoreAll);
    for (const Case& c : cases) store(c.number, NoValue, NoValue, c.stored);
    EndPointStore(store_, &t());
    for (const Case& c : cases) ASSERT_DOUBLE_EQ(only(c.number).h, c.stored) << c.number;
    dialogs_.storeViews.clear();
    BeginPointStore(store_);
    store_.StoreHOnly = true;
    for (const Case& c : cases) store(c.number, NoValue, NoValue, c.adjusted);
    EndPointStore(store_, &t());
    EXPECT_EQ(dialogs_.storeViews.size(), 4u);
}

// However it comes about, storing a point without X, Y never takes the stored
// coordinates of an existing point (which would also take it off the map).
TEST_F(StorePointTest, AbsentCoordinatesNeverReplaceStoredOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double x, y;
        StoreButton answer;
        bool storeAllFirst;
    } cases[] = {
        {"1e20, store new", NoValue, NoValue, StoreButton::StoreNew, false},
        {"1e20, averages", NoValue, NoValue, StoreButton::StoreAverages, false},
        {"-1e20, store new", -NoValue, -NoValue, StoreButton::StoreNew, false},
        {"NaN, store new", nan, nan, StoreButton::StoreNew, false},
        {"beyond 1e20, store all", 3e20, 3e20, StoreButton::StoreAll, true},
        {"only X absent", NoValue, 250.0, StoreButton::StoreNew, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store("1", 100, 200, 5, "BUD");
        BeginPointStore(store_);
        calls.clear();
        if (c.storeAllFirst) store_.OverwriteRepeatedPoints = true;
        else dialogs_.queueStore(c.answer);
        store("1", c.x, c.y, 9, "BUD");
        const Row r = only("1");
        EXPECT_DOUBLE_EQ(r.x, 100);
        EXPECT_DOUBLE_EQ(r.y, std::isfinite(c.y) && c.y < NoValue && c.y > -NoValue ? c.y : 200);
        EXPECT_NE(r.h, 5);  // the new height was stored
        for (const HookCall& call : calls) {
            if (call.what == "move") {
                EXPECT_DOUBLE_EQ(call.x, 100);
            }
        }
        t().Points.first();
        while (!t().Points.isEmpty()) t().Points.deleteRow();
    }
}

TEST_F(StorePointTest, TwinPointChooserPicksTheRowThatIsEdited) {
    store("9", 10, 10, 1, "BUD");
    dialogs_.queueStore(StoreButton::NoCheck, /*xyOnly=*/true);  // the twin gets no height
    store("9", 90, 90, NoValue, "HYD");
    ASSERT_EQ(rows().size(), 2u);
    const std::int32_t first = rows()[0].id, second = rows()[1].id;

    store_.AskForTwinPoints = 1;
    dialogs_.queueTwin(1);
    PointRecord r = rec("9");
    ASSERT_TRUE(FindPoint(store_, r, nullptr, &t()));
    ASSERT_EQ(dialogs_.twinRows.size(), 1u);
    ASSERT_EQ(dialogs_.twinRows[0].size(), 2u);
    EXPECT_EQ(dialogs_.twinRows[0][1].H, NoValue);
    EXPECT_EQ(PointState(t()).FoundPointId, second);
    EXPECT_DOUBLE_EQ(r.X, 90);
    EXPECT_EQ(r.code, "HYD");

    // Closed without OK: the first point's values, and no chosen id.
    PointRecord q = rec("9");
    ASSERT_TRUE(FindPoint(store_, q, nullptr, &t()));
    EXPECT_EQ(PointState(t()).FoundPointId, -1);
    EXPECT_DOUBLE_EQ(q.X, 10);

    // A store whose lookup keeps the first point's values edits that point.
    BeginPointStore(store_);
    store_.OverwriteRepeatedPoints = true;
    store("9", 11, 11, 1, "BUD");
    store_.AskForTwinPoints = 0;
    for (const Row& row : rows()) {
        if (row.id == first) {
            EXPECT_DOUBLE_EQ(row.x, 11);
        }
        if (row.id == second) {
            EXPECT_DOUBLE_EQ(row.x, 90);
        }
    }
}

TEST_F(StorePointTest, BaseTablePointsAreCopiedNeverWritten) {
    ASSERT_TRUE(CreatePointTable(project(), "B"));
    addPoints(pointFile("B"), {{"40", 1000, 2000, 1}, {"41", 3000, 4000, 1}});
    kavro::db::Table base = kavro::db::Table::open(pointFile("B"));

    PointRecord found = rec("40");
    ASSERT_TRUE(FindPoint(store_, found, &base, &t()));
    EXPECT_TRUE(store_.FoundInBaseTable);
    EXPECT_EQ(found.code, "BUD");

    StorePoint(store_, {"40", 1000, 2000, NoValue, "BUD"}, &base, &t());  // identical: nothing written
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(t().LastStoredPointId, -1);

    StorePoint(store_, {"41", NoValue, NoValue, 12.5, ""}, &base, &t());  // completed from the base point
    Row r = only("41");
    EXPECT_DOUBLE_EQ(r.x, 3000);
    EXPECT_DOUBLE_EQ(r.h, 12.5);
    EXPECT_EQ(r.kod, -1);  // a base point's code does not complete
    EXPECT_EQ(column(pointFile("B"), "Numer").size(), 2u);

    base.close();
    PointRecord none = rec("41x");
    EXPECT_FALSE(FindPoint(store_, none, &base, &t()));
    EXPECT_FALSE(FindPoint(store_, none, nullptr, nullptr));
}

TEST_F(StorePointTest, UnnumberedPoints) {
    store("", 1, 1);
    EXPECT_TRUE(rows().empty());

    store_.StoreUnnumberedPoints = true;
    store("", 2, 2, NoValue, "HYD");
    store_.StoreUnnumberedPoints = false;
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].numer, "");
    EXPECT_EQ(rows()[0].pomoc, 0);
    EXPECT_EQ(rows()[0].kod, 30);

    t().Options.StorePointsWithoutNumber = true;
    store("   ", 3, 3);
    ASSERT_EQ(rows().size(), 2u);
    const Row helper = rows()[1];
    EXPECT_EQ(helper.numer, "@" + std::to_string(helper.id));
    EXPECT_EQ(helper.pomoc, HelperPointMark);
    EXPECT_EQ(PointState(t()).FoundPointId, helper.id);
    EXPECT_EQ(t().LastPointId, helper.id);
}

// A code the dictionary lacks loses no point: the point is stored with code
// -1. Outside a batch each point is reported; within a batch every unknown
// code once, when the batch ends.
TEST_F(StorePointTest, UnknownCodeIsStoredAsMinusOneAndReported) {
    EndPointStore(store_, nullptr);  // no batch left open by an earlier test
    ui_.clear();
    store("1", 100, 200, 5, "BUD");
    dialogs_.queueStore(StoreButton::StoreNew);  // "1" exists with other values
    store("1", 110, 210, 6, "XYZ");
    store("2", 10, 10, 1, "nieznany");
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodu \"XYZ\" nie ma w słowniku kodów. Punkt 1 zapisano bez kodu (kod -1).");
    EXPECT_EQ(ui_.shown()[1].message.text,
              "Kodu \"NIEZNany\" nie ma w słowniku kodów. Punkt 2 zapisano bez kodu (kod -1).");
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_DOUBLE_EQ(only("1").x, 110);  // the store dialog let the new values in
    EXPECT_EQ(only("1").kod, -1);
    EXPECT_EQ(only("2").kod, -1);
    EXPECT_DOUBLE_EQ(only("2").h, 1);

    ui_.clear();
    BeginPointStore(store_);
    for (const char* n : {"20", "21", "22"}) store(n, 1, 1, 1, "XYZ");
    store("23", 1, 1, 1, "QQQ");
    store("24", 1, 1, 1, "BUD");
    EXPECT_TRUE(ui_.shown().empty());  // nothing while the batch runs
    EndPointStore(store_, &t());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodów \"XYZ\", \"QQQ\" nie ma w słowniku kodów. Punkty z tymi kodami zapisano bez kodu (kod -1).");
    for (const char* n : {"20", "21", "22", "23"}) EXPECT_EQ(only(n).kod, -1) << n;
    EXPECT_EQ(only("24").kod, t().FindCodeId("BUD"));
    EXPECT_GE(only("24").kod, 0);

    // The next batch starts afresh.
    ui_.clear();
    BeginPointStore(store_);
    store("25", 1, 1, 1, "XYZ");
    EndPointStore(store_, &t());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodu \"XYZ\" nie ma w słowniku kodów. Punkty z tym kodem zapisano bez kodu (kod -1).");
}

TEST_F(StorePointTest, FailedStoreLeavesNothingWritten) {
    store_.Hooks.SetPointCode = [](Ttabele&, std::int32_t, std::int32_t, bool) -> std::int32_t {
        throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "dysk pełny");
    };
    EXPECT_THROW(store("1", 1, 1, 1, "BUD"), kavro::db::DbError);
    EXPECT_TRUE(rows().empty());
}

// Another process (the stock sqlite3 shell) sees a batch's points once the
// batch ends; a point that fails leaves the ones before it stored.
TEST_F(StorePointTest, BatchIsCommittedAtItsEndAndBeforeAFailure) {
    if (!store_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
    auto count = [this] { return store_test::sqliteShell(pointFile(), "SELECT count(*) FROM data;"); };
    BeginPointStore(store_);
    store("1", 1, 1, 1, "BUD");
    store("2", 2, 2, 2, "BUD");
    EXPECT_EQ(count(), "0\n");
    EndPointStore(store_, &t());
    EXPECT_EQ(count(), "2\n");

    BeginPointStore(store_);
    store("3", 3, 3, 3, "BUD");
    store_.Hooks.SetPointCode = [](Ttabele&, std::int32_t, std::int32_t, bool) -> std::int32_t {
        throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "dysk pełny");
    };
    EXPECT_THROW(store("4", 4, 4, 4, "BUD"), kavro::db::DbError);
    EXPECT_EQ(count(), "3\n");
    EXPECT_EQ(store_test::sqliteShell(pointFile(), "SELECT group_concat(Numer) FROM data;"), "1,2,3\n");

    // Outside a batch every point is committed at once.
    EndPointStore(store_, &t());
    store_.Hooks.SetPointCode = nullptr;
    store("5", 5, 5, 5, "BUD");
    EXPECT_EQ(count(), "4\n");
}

// Two callers storing into one table, each with its own session: the other
// caller's batch neither clears this one's switches nor ends it, and each
// reports the unknown codes of its own points.
TEST_F(StorePointTest, AnotherCallersBatchLeavesThisBatchAsItWas) {
    store("1", 10, 10, 1, "BUD");
    store("2", 20, 20, 1, "BUD");
    dialogs_.queueStore(StoreButton::StoreAll);
    store("1", 11, 11, 1, "BUD");
    ASSERT_EQ(dialogs_.storeViews.size(), 1u);
    store("7", 70, 70, 1, "XYZ");
    ui_.clear();

    PointStoreSession other;
    BeginPointStore(other);
    StorePoint(other, {"8", 80, 80, 1, "QQQ"}, nullptr, &t());
    StorePoint(other, {"2", 22, 22, 1, "BUD"}, nullptr, &t());  // asked: its own switches
    EXPECT_EQ(dialogs_.storeViews.size(), 2u);
    EXPECT_DOUBLE_EQ(only("2").x, 20);
    EndPointStore(other, &t());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodu \"QQQ\" nie ma w słowniku kodów. Punkty z tym kodem zapisano bez kodu (kod -1).");

    EXPECT_TRUE(store_.OverwriteRepeatedPoints);
    store("2", 21, 21, 1, "BUD");  // still stored without a question
    EXPECT_EQ(dialogs_.storeViews.size(), 2u);
    EXPECT_DOUBLE_EQ(only("2").x, 21);
    ui_.clear();
    EndPointStore(store_, &t());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodu \"XYZ\" nie ma w słowniku kodów. Punkty z tym kodem zapisano bez kodu (kod -1).");
}

// A new batch commits whatever batch is open on the table, whoever began it.
TEST_F(StorePointTest, NewBatchCommitsTheOpenBatchOfAnotherCaller) {
    if (!store_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
    auto count = [this] { return store_test::sqliteShell(pointFile(), "SELECT count(*) FROM data;"); };
    store("1", 1, 1, 1, "BUD");
    store("2", 2, 2, 2, "BUD");
    EXPECT_EQ(count(), "0\n");
    PointStoreSession other;
    BeginPointStore(other);
    EXPECT_EQ(count(), "2\n");
    StorePoint(other, {"3", 3, 3, 3, "BUD"}, nullptr, &t());
    store("4", 4, 4, 4, "BUD");  // this batch goes on
    EndPointStore(other, &t());
    EXPECT_EQ(count(), "4\n");
    EXPECT_TRUE(store_.InBatch);
}

TEST_F(StorePointTest, FindPointRoundsWhenTheOptionsSaySo) {
    store("1", 100.123456, 200.987654, 5.55555, "BUD");
    t().Options.XYDecimals = 3;
    t().Options.HDecimals = 1;
    PointRecord exact = rec("1");
    ASSERT_TRUE(FindPoint(store_, exact, nullptr, &t()));
    EXPECT_DOUBLE_EQ(exact.X, 100.123456);
    t().Options.RoundCoordinates = true;
    PointRecord rounded = rec("1");
    ASSERT_TRUE(FindPoint(store_, rounded, nullptr, &t()));
    EXPECT_DOUBLE_EQ(rounded.X, 100.123);
    EXPECT_DOUBLE_EQ(rounded.Y, 200.988);
    EXPECT_DOUBLE_EQ(rounded.H, 5.6);
}

TEST_F(StorePointTest, EmptyNumberAndMissingTableFindNothing) {
    PointRecord r = rec("");
    EXPECT_FALSE(FindPoint(store_, r, nullptr, &t()));
    store("1", 1, 1);
    PointRecord lower = rec("1");
    EXPECT_TRUE(FindPoint(store_, lower, nullptr, &t()));
    EXPECT_EQ(t().Points.indexName(), "moj");
    StorePoint(store_, rec("5", 1, 1), nullptr, nullptr);
    EXPECT_EQ(store_.LastStoredNumber, "5");
}

// An old point table (without wyb) that the user keeps in its old layout is
// opened read-only.
class ReadOnlyTableTest : public store_test::StoreFixture {};

TEST_F(ReadOnlyTableTest, StoreIntoReadOnlyTableIsRefusedOnce) {
    kavro::db::TableDef def = kavro::store::PointTableDef();
    std::erase_if(def.fields, [](const kavro::db::FieldDef& f) { return f.name == "wyb"; });
    std::erase_if(def.indexes, [](const kavro::db::IndexDef& i) { return i.name == "ros"; });
    def.fields.push_back({"kolor", kavro::db::FieldType::Int32});
    kavro::db::createTable(pointFile("Old"), def);
    addPoints(pointFile("Old"), {{"1", 10, 20, 1}});
    ui_.queueAnswer(kavro::ui::Button::Yes);  // keep the old layout
    auto table = list().AcquireTable("Old");
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->Points.isReadOnly());
    ui_.clear();

    ScriptedStoreDialogs dialogs;
    ScopedStoreDialogs scope(&dialogs);
    PointStoreSession store;
    BeginPointStore(store);
    for (const char* n : {"1", "2"}) {
        if (store.StoreAborted) break;
        StorePoint(store, {n, 99, 99, 1, "BUD"}, nullptr, table.get());
    }
    EXPECT_TRUE(store.StoreAborted);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Tabela jest otwarta tylko do odczytu");
    EXPECT_TRUE(dialogs.storeViews.empty());
    // Cut and paste are refused alike.
    TPolStr clipboard(root_ + "/kody.q");
    clipboard.AddPoint({"7", "", 1, 1, 1, "BUD", 0});
    CutMarkedPoints(*table, clipboard, store.Hooks);
    PastePoints(*table, clipboard, store);
    ASSERT_EQ(ui_.shown().size(), 3u);
    EXPECT_EQ(ui_.shown()[1].message.text, "Tabela jest otwarta tylko do odczytu");
    EXPECT_EQ(ui_.shown()[2].message.text, "Tabela jest otwarta tylko do odczytu");
    EXPECT_EQ(clipboard.Count(), 1u);

    const auto xs = column(pointFile("Old"), "x");
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_DOUBLE_EQ(xs[0].asFloat(), 10);
    EndPointStore(store, nullptr);
    ForgetPointState(*table);
}

}  // namespace
}  // namespace pointstore_test
