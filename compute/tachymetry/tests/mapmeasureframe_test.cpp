// The map measuring window's controller over a project table with a map:
// picks, the pages' stores (points, offset lines, divisions), the table
// switch, the reports and the instrument lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "compute/tachymetry/mapmeasureframe.h"
#include "core/edits/drawedits.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::tachy;

// Drives the controller as the window would: picks fill the rows of the active page, fields such
// as Shift or PolarDistance are set directly, and Compute stores the result in table T1. A (0, 0),
// B (0, 30), C (40, 0) and D (100, 0) are the points used throughout, with X north and Y east. C
// and D have no height. Messages are read back from ui_, and what was stored is read from the
// table and its map files.
class MapMeasureFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        options_.AnglesInGrads = true;
        options_.Projection = 0;
        options_.HeightAboveSeaLevel = 0;
        options_.ProjectionReductions = false;
        store("A", 0, 0, 10);
        store("B", 0, 30, 12);
        store("C", 40, 0);
        store("D", 100, 0);
        // Ends the store session before the frame gets to work, so the tests start from finished
        // point records.
        EndPointStore(store_, table_.get());
        frame.Env.Options = options_;
        frame.Env.ProjectsDir = ProjectsDir;
        frame.Env.Tables = &list();
        frame.Env.Output = &output;
        frame.RedrawMap = [this] { ++redraws; };
    }
    void TearDown() override {
        // The frame gives up its tables while the list they come from still exists; the base
        // fixture is taken down after that.
        frame.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    std::int32_t idOf(const std::string& numer) { return only(numer).id; }
    // Passes the table name with each pick, because a point id means something only within its own
    // table.
    void pick(const std::string& numer) { frame.AcceptMapPoint(idOf(numer), "T1"); }
    // An empty result means that the points and the map files agree.
    std::vector<std::string> faults() { return kavro::store::testing::MapConsistencyFaults(t()); }
    // One value per map object, so the size of the result is also the number of objects.
    std::vector<kavro::db::Value> objectKinds() { return column(mapFile("o"), "Typ"); }

    MapMeasureFrame frame;
    TReportOutput output;
    int redraws = 0;
};

TEST_F(MapMeasureFrameTest, ThreePicksOnPageZeroSumBothDistances) {
    pick("A");
    pick("B");
    EXPECT_DOUBLE_EQ(frame.LastDistance, 30);
    // With both rows filled, a further pick moves the old end point up to row 1. The line goes on
    // from B to C: hypot(40, 30) = 50, and 30 + 50 = 80.
    pick("C");
    EXPECT_EQ(frame.Rows(kPageDistance)[1].number, "B");
    EXPECT_EQ(frame.Rows(kPageDistance)[2].number, "C");
    EXPECT_DOUBLE_EQ(frame.LastDistance, 50);
    EXPECT_DOUBLE_EQ(frame.DistanceSum, 80);
    frame.ResetPage(kPageDistance);
    EXPECT_DOUBLE_EQ(frame.DistanceSum, 0);
}

TEST_F(MapMeasureFrameTest, PolarPointStoredAndNothingWhenTheHeightDifferenceIsTooLarge) {
    frame.ActivePage = kPagePolar;
    pick("A");  // station
    pick("C");  // reference 1, azimuth 0
    // On this page the H of a reference row holds the reading towards it, not a height. Reading 0
    // at azimuth 0 makes the direction of 100 g point due east.
    frame.Rows(kPagePolar)[2].H = 0;
    frame.Rows(kPagePolar)[4].number = "501";
    frame.PolarDirection = 100;
    frame.PolarDistance = 10;
    frame.PolarHeightDifference = true;
    // A height difference of 11 cannot belong to a slope distance of 10. With 6 the horizontal
    // distance is sqrt(100 - 36) = 8, which puts the point at (0, 8).
    frame.PolarThird = 11;
    frame.Compute();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, kHeightAboveDistance);
    // The message alone is not enough; the table must not have gained the point either.
    for (const auto& r : rows()) EXPECT_NE(r.numer, "501");
    frame.PolarThird = 6;
    frame.Compute();
    const pointstore_test::Row p = only("501");
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 8, 1e-9);
    EXPECT_GT(redraws, 0);
    // The running log holds the block and the row.
    const std::vector<std::string> log = ReadReportFile(ProgramBinFile("pomiary.bgn"));
    EXPECT_GT(log.size(), 5u);
    EXPECT_TRUE(faults().empty());
}

// Ids and coordinates on the pages belong to one table, so rows from two tables must not mix.
// Three pages are filled from T1 first, to show that the switch also clears pages that are not
// active.
TEST_F(MapMeasureFrameTest, PointsOfAnotherTableEmptyEveryPage) {
    makeTableWithMap("T2");
    frame.ActivePage = kPageDivision;
    pick("A");
    pick("D");
    frame.ActivePage = kPageFit;
    pick("B");
    frame.ActivePage = kPageDistance;
    pick("A");
    // A point of T2 comes in: nothing of T1 stays on any page.
    std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
    {
        PointStoreSession s;
        BeginPointStore(s);
        StorePoint(s, PointRecord{"Z", 5, 5, 1e20, ""}, nullptr, t2.get());
        EndPointStore(s, t2.get());
    }
    // The id is needed for the pick, so it is taken from the first record through a separate
    // read-only opening of the points.
    kavro::db::Table p = t2->Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.first();
    const auto id = static_cast<std::int32_t>(p.rowId());
    frame.AcceptMapPoint(id, "T2");
    EXPECT_EQ(frame.Rows(kPageDistance)[1].number, "Z");
    // The distance page is left out of the loop because it now holds Z. An X above 1e15 marks an
    // empty row.
    for (int page = kPageFit; page < kMeasurePages; ++page)
        for (const PointRecord& r : frame.Rows(page)) EXPECT_GT(r.X, 1e15) << page;
    list().ReleaseTable(t2.get());
}

TEST_F(MapMeasureFrameTest, AreaClosedOnItsFirstPoint) {
    frame.ActivePage = kPageArea;
    pick("A");
    pick("B");
    pick("C");
    // Three corners do not yet make a closed ring, so the area still has its marker value.
    EXPECT_GT(frame.Area, 1e15);
    pick("A");  // back on the first vertex: computed at once
    // There is no call to Compute: the pick that repeats row 1 triggers it. The legs are 30 and
    // 40, so the area is 30 · 40 / 2 = 600.
    EXPECT_DOUBLE_EQ(frame.Area, 600);
    EXPECT_EQ(frame.Rows(kPageArea)[4].number, "A");
    EXPECT_TRUE(faults().empty());
}

TEST_F(MapMeasureFrameTest, OffsetLineIsOneObjectOnHelperPoints) {
    frame.ActivePage = kPageOffsetLine;
    // The shift is checked first, before there are any points on the page.
    frame.Compute();  // no shift
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, kNoShift);
    pick("A");
    pick("C");
    pick("D");
    pick("C");  // turns back
    frame.Shift = 2;
    // New points are appended, so this count is also the index of the first helper point.
    const std::size_t before = rows().size();
    frame.Compute();
    ASSERT_GT(frame.LastObject, 0);
    const auto kinds = objectKinds();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].asString(), "o");
    const auto all = rows();
    // Each of the four vertices gets a helper point of its own, even though C occurs twice in the
    // line. Their numbers begin with '@'.
    ASSERT_EQ(all.size(), before + 4);
    for (std::size_t i = before; i < all.size(); ++i) {
        EXPECT_EQ(all[i].numer[0], '@');
        // A vertex without a solution would carry the 1e20 marker and fail here.
        EXPECT_LT(std::fabs(all[i].x), 1e6);
    }
    // Index 2 is the vertex at D. The leg leaving it runs south, so 2 to the right is west: (100,
    // -2).
    EXPECT_NEAR(all[before + 2].x, 100, 1e-9);  // the turn-back vertex: square to the outgoing leg
    EXPECT_NEAR(all[before + 2].y, -2, 1e-9);
    EXPECT_TRUE(faults().empty());
}

TEST_F(MapMeasureFrameTest, DivisionStartsOnRowOneAndEndsOnTheLastRow) {
    // Row 1 is typed here, not picked, so the table is bound explicitly; in the other tests the
    // first pick does that.
    frame.BindTable("T1");
    frame.ActivePage = kPageDivision;
    // Row 1 typed, not in the table; the line ends on D.
    frame.Rows(kPageDivision)[1] = PointRecord{"X1", 0, 0, 5, ""};
    // The pick goes into the cursor row. Row 2 is chosen so that the typed row 1 stays as it is.
    frame.CursorRow = 2;
    pick("D");
    // Four parts of 100 give inner points at 25, 50 and 75. They take the numbers 101 to 103, and
    // AutoNumber moves on to 104.
    frame.DivisionParts = 4;
    frame.AutoNumber = 101;
    frame.DivisionSegments = true;
    frame.Compute();
    EXPECT_EQ(frame.LastDivisionPoints, 3);
    EXPECT_EQ(frame.AutoNumber, 104);
    EXPECT_NEAR(only("101").x, 25, 1e-9);
    EXPECT_NEAR(only("103").x, 75, 1e-9);
    // X1 has a height of 5, but interpolation needs both ends of the leg. A missing height may be
    // read as null or as the marker, and either is accepted.
    EXPECT_TRUE(only("102").hNull || only("102").h > 1e15);  // D has no height: none interpolated
    EXPECT_EQ(objectKinds().size(), 4u);  // X1-101, 101-102, 102-103, 103-D
    // The last segment reaches D itself.
    const auto l = column(mapFile("l"), "Id_p");
    bool endsOnD = false;
    for (const auto& v : l) endsOnD = endsOnD || v.asInteger() == idOf("D");
    EXPECT_TRUE(endsOnD);
    EXPECT_TRUE(faults().empty());
    // Numbers taken already: nothing stored.
    frame.AutoNumber = 102;
    const std::size_t before = rows().size();
    frame.Compute();
    EXPECT_EQ(rows().size(), before);
    // A part length of 0: nothing, and it ends.
    frame.DivideIntoParts = false;
    // Steps of length 0 would never reach the end of the line, so this has to be caught before the
    // division starts.
    frame.DivisionLength = 0;
    frame.AutoNumber = 0;
    frame.Compute();
    EXPECT_EQ(rows().size(), before);
}

TEST_F(MapMeasureFrameTest, AngularIntersectionWithoutCrossingStoresNothing) {
    frame.ActivePage = kPageIntersection;
    frame.LinearIntersection = false;
    pick("A");
    frame.CursorRow = 2;
    pick("D");
    // For the angular case the H cells of rows 1 and 2 hold the angles. 150 + 50 = 200 g is half a
    // circle, so the two sights are parallel and never meet.
    frame.Rows(kPageIntersection)[1].H = 150;
    frame.Rows(kPageIntersection)[2].H = 50;
    frame.Rows(kPageIntersection)[3].number = "W";
    frame.Compute();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, kBadAngles);
    for (const auto& r : rows()) EXPECT_NE(r.numer, "W");
}

TEST_F(MapMeasureFrameTest, ReportsOfThePagesAndTheirFailures) {
    pick("A");
    pick("B");
    output.ResultsJournal = true;
    const std::string tmp = ProgramBinFile("wyniki.tmp");
    ASSERT_TRUE(frame.FileReport());
    EXPECT_TRUE(output.ResultsJournal);  // the user's journal setting comes back
    const std::vector<std::string> lines = ReadReportFile(tmp);
    // At least six lines are required before the first one is decoded; an empty report would
    // otherwise be indexed out of range.
    ASSERT_GE(lines.size(), 6u);
    std::string text;
    std::uint8_t kind = 0;
    ASSERT_TRUE(DecodeReportLine(lines[0], text, kind));
    EXPECT_NE(text.find("DŁUGOŚĆ I AZYMUT"), std::string::npos);
    EXPECT_EQ(kind, 10);
    // Page 10 has no report: nothing written or filed.
    frame.ActivePage = kPageInstrument;
    // The file of the first report is removed, so that a file found later could only come from
    // page 10.
    std::filesystem::remove(tmp);
    EXPECT_FALSE(frame.HasReport());
    EXPECT_FALSE(frame.FileReport());
    EXPECT_FALSE(frame.PrintResults());
    EXPECT_FALSE(std::filesystem::exists(tmp));
    // A report file that cannot be made: said, and nothing filed.
    frame.ActivePage = kPageDistance;
    // A directory under the report's name keeps the file from being opened for writing.
    std::filesystem::create_directory(tmp);
    // Clears the earlier messages, so that the last one shown must come from this failure.
    ui_.clear();
    EXPECT_FALSE(frame.FileReport());
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, kReportFailed);
    std::filesystem::remove(tmp);
}

TEST_F(MapMeasureFrameTest, InstrumentLinesStorePointsAndStationRows) {
    pick("A");  // binds the table
    frame.ActivePage = kPageInstrument;
    // The returned text has lost its line feed and has its tags in capitals, but it keeps the
    // zeros of the number. Only the stored point is called "123".
    EXPECT_EQ(frame.TakeInstrumentLine("\n|kr 000123 |X 500.25 |Y 600.5 |Z 7.5"), "|KR 000123 |X 500.25 |Y 600.5 |Z 7.5");
    const pointstore_test::Row p = only("123");
    EXPECT_DOUBLE_EQ(p.x, 500.25);
    EXPECT_DOUBLE_EQ(p.h, 7.5);
    const std::size_t before = rows().size();
    // Neither line is storable: one has no tags, and the X of the other does not convert.
    frame.TakeInstrumentLine("READY");
    frame.TakeInstrumentLine("|KR 5 |X abc |Y 1");
    EXPECT_EQ(rows().size(), before);
    // An observation line resets no page and goes into the open station.
    frame.ActivePage = kPageDistance;
    ASSERT_TRUE(frame.NewStation("ST9", "1,5"));
    frame.TakeInstrumentLine("|KR 7 |HD 12.5 |HZ 33.3 |V1 0.5");
    EXPECT_EQ(frame.Rows(kPageDistance)[1].number, "A");
    Station back;
    // The station is still open while its file is read, so each observation must reach the disk as
    // it is taken.
    ASSERT_TRUE(ReadTchTask(project() + "/ST9.tch", back).ok());
    EXPECT_EQ(back.Rows[1].Number, "7");
    EXPECT_EQ(back.Distances, DistanceMode::Reduced);
    // A station number that is no file name is asked for again.
    ui_.queueText(std::string("ST10"));
    ASSERT_TRUE(frame.NewStation("../x", "1.5"));
    EXPECT_TRUE(std::filesystem::exists(project() + "/ST10.tch"));
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/x.tch"));
}

}  // namespace

namespace {

TEST(MapMeasureCaptionsTest, CellHintsAndThePageSelector) {
    // Two flags change the hints: linear chooses between sides and angles on page 6, and lpc sets
    // the order of the three points on page 5. An empty hint is the expected answer for a cell or
    // page without one.
    struct Case {
        int page, column, row;
        bool linear, lpc;
        const char* hint;
    };
    const Case cases[] = {
        {0, 2, 1, true, true, "Wsp X punktu początkowego"},
        {0, 0, 2, true, true, "Numer punktu końcowego"},
        {1, 4, 3, true, true, "Kierunek 2 pkt nawiązania"},
        {2, 4, 1, true, true, "Przeniesiony pkt początkowy"},
        {2, 4, 2, true, true, "Długość pomierzona"},
        {3, 4, 1, true, true, ""},
        {3, 0, 5, true, true, "Nr punktu obliczanego"},
        {4, 1, 7, true, true, "Numer punktu na obwodzie"},
        {5, 0, 2, true, false, "Nr pkt centr. (wierzchołka)"},
        {5, 0, 3, true, false, "Nr pkt na prawym ramieniu"},
        {6, 4, 1, false, true, "Kąt na lewym punkcie"},
        {6, 4, 2, true, true, "Bok prawy"},
        {7, 3, 1, true, true, "Miara bieżąca"},
        {8, 0, 3, true, true, ""},
        {8, 2, 5, true, true, "Wsp X pkt zrzutowanego na prostą"},
        {9, 0, 0, true, true, "Numer linii"},
        {10, 0, 0, true, true, ""},
        {11, 0, 0, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureCellHint(c.page, c.column, c.row, c.linear, c.lpc), c.hint) << c.page << "," << c.column;
    // Item = page for pages 0 to 6, page - 1 from 8 on; page 7 has none.
    for (int page = 0; page < kMeasurePages; ++page) {
        // The fit page has no item of its own, so the way there and back cannot be tested for it.
        if (page == kPageFit) {
            EXPECT_EQ(MeasureItemOfPage(page), -1);
            continue;
        }
        EXPECT_EQ(MeasurePageOfItem(MeasureItemOfPage(page)), page);
    }
    EXPECT_STREQ(MeasurePageItem(kPageDivision), "Podział odcinka");
    // The 1020 vertices of the line that is too long, in the test of the map objects, are one more
    // than this.
    EXPECT_EQ(MeasurePageRows(kPageOffsetLine), 1019);
}

}  // namespace

namespace {

TEST_F(MapMeasureFrameTest, MapObjectsReadIntoTheLinePages) {
    frame.BindTable("T1");
    // A line on A and D with a helper vertex between.
    std::vector<kavro::edits::DrawnVertex> v(3);
    // A vertex with an id refers to that point of the table. With id 0 the coordinates count, and
    // a helper point is made for them.
    v[0] = {idOf("A"), 0, 0, "", -1, 1e20};
    v[1] = {0, 50, 5, "", -1, 1e20};
    v[2] = {idOf("D"), 100, 0, "", -1, 1e20};
    const std::int32_t line = kavro::edits::StorePolyline(t(), 'o', 1, v, {}).IdO;
    ASSERT_GT(line, 0);
    frame.ActivePage = kPageDivision;
    ASSERT_TRUE(frame.LoadMapObject(line, 'o'));
    const auto& r = frame.Rows(kPageDivision);
    EXPECT_EQ(r[1].number, "A");
    // 10 is the height stored for A in the table.
    EXPECT_DOUBLE_EQ(r[1].H, 10);
    EXPECT_EQ(r[2].number[0], '@');
    EXPECT_DOUBLE_EQ(r[2].Y, 5);
    EXPECT_EQ(r[3].number, "D");
    EXPECT_GT(r[4].X, 1e15);
    // A ring closes on its first vertex; other kinds change nothing.
    const std::int32_t ring = kavro::edits::StorePolyline(t(), 'z', 1, v, {}).IdO;
    frame.ActivePage = kPageOffsetLine;
    ASSERT_TRUE(frame.LoadMapObject(ring, 'z'));
    EXPECT_EQ(frame.Rows(kPageOffsetLine)[4].number, "A");
    // A refused kind returns false before any row is touched, so the ring read before is still
    // there.
    EXPECT_FALSE(frame.LoadMapObject(ring, 'd'));
    EXPECT_EQ(frame.Rows(kPageOffsetLine)[4].number, "A");
    // Longer than the grid: refused, the page as it was.
    std::vector<kavro::edits::DrawnVertex> many;
    for (int i = 0; i < 1020; ++i) many.push_back({0, 1.0 * i, (i % 2) * 1.0, "", -1, 1e20});
    const std::int32_t longLine = kavro::edits::StorePolyline(t(), 'o', 1, many, {}).IdO;
    EXPECT_FALSE(frame.LoadMapObject(longLine, 'o'));
    EXPECT_EQ(ui_.shown().back().message.text, kObjectTooLong);
    // The length has to be checked before the page is cleared; otherwise the refusal would cost
    // the user the rows already there.
    EXPECT_EQ(frame.Rows(kPageOffsetLine)[4].number, "A");
}

}  // namespace
