// The drawing popup's constructions on a pending object through the
// controller: the next point straight on, right or left, the perpendicular
// closing and the closing to fronts, with the values the dialogs would give;
// the stored object keeps the map consistent. Also the line to a
// construction's graphic end point (tool 26).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/drawtool.h"
#include "map/control/fronts.h"
#include "map/window/frontsdialog.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

struct Vertex {
    std::int64_t idp = 0;
    double x = 0, y = 0;
};

// Each test clicks vertices into a controller, sets the dialog answers on fronts_, runs a command
// and then reads the stored object back from the tables. The fixture itself holds no expected
// values, so every test states its own geometry in map units.
class FrontsCommandsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // install hands back the interface that was active, which TearDown needs to put back.
        // Until then messages land in ui_, where a test can read them through shown().
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        // fronts_ was built over the controller, so it goes before the base fixture is torn down.
        fronts_.reset();
        // ui_ is a member and dies with the fixture, so the earlier interface has to be active
        // again before that.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // 1 px = 1 cm: pixel (col, row) is map X = -row / 100, Y = col / 100.
    MapController& openView(int tool = tool::ClosedObject) {
        MapController& c = open();
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = true;
        c.SetTool(static_cast<std::uint16_t>(tool));
        // A repeated call replaces the commands object and with it the dialog answers set on it.
        // Tests that loop over cases therefore set their answers after openView, inside the loop.
        fronts_ = std::make_unique<FrontsCommands>(c);
        return c;
    }
    static void click(MapController& c, int col, int row) {
        // The move comes first, so the controller already has the pixel as its mouse position when
        // the button goes down. Press and release share the pixel, which makes this a click and
        // not a drag.
        c.MouseMove({MouseButton::Left, 0, col, row});
        c.MouseDown({MouseButton::Left, 0, col, row});
        c.MouseUp({MouseButton::Left, 0, col, row});
    }
    // The chain of the object stored last.
    std::vector<Vertex> storedChain(std::string* typ = nullptr) {
        // A second handle keeps this walk from moving the cursor of the table the controller works
        // with.
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("");
        std::vector<Vertex> out;
        std::int64_t first = 0;
        // The loop runs to the end on purpose: typ and first keep the values of the last record.
        // With no objects first stays 0, typ is left untouched and the result is empty.
        for (o.first(); !o.eof(); o.next()) {
            if (typ) *typ = o.field("Typ").asString();
            first = o.field("Id").asInteger();
        }
        if (first == 0) return out;
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        // Follows Next from the first row, so it reads both kinds of object: a closed chain ends
        // on coming back to first, an open one on a Next of 0. The limit of 100 stops a damaged
        // chain that circles without passing its start.
        for (std::int64_t id = first; id != 0 && out.size() < 100 && l.findRowId(id);) {
            out.push_back({l.field("Id_p").asInteger(), l.field("x").asFloat(), l.field("y").asFloat()});
            id = l.field("Next").asInteger();
            if (id == first) break;
        }
        return out;
    }
    std::int64_t objectCount() {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        return o.recordCount();
    }
    std::string numberOf(std::int64_t idp) {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        // A missing point gives "?", which shows up in a failed comparison instead of passing as
        // an empty number.
        return p.findRowId(idp) ? p.field("Numer").asString() : "?";
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        // Just the first fault is printed; the check itself fails on any.
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // The next-point dialog confirmed with these values.
    void answerNextPoint(double length, bool rightAngle = true, double angle = 90, std::string number = {}) {
        // The values are captured by copy, so one answer serves several commands in a row after
        // this method has returned. Returning true stands for OK; Cumulative and Code stay as the
        // command proposed them.
        fronts_->ShowNextPointDialog = [=](NextPointRecord& r) {
            r.Length = length;
            r.RightAngle = rightAngle;
            r.Angle = angle;
            r.Number = number;
            return true;
        };
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<FrontsCommands> fronts_;
};

// The side from (50, 150) to (50, 50) runs 1 m north.
TEST_F(FrontsCommandsTest, NextPointGoesStraightRightOrLeftOfTheLastSide) {
    struct Case {
        // 0 goes straight on, 1 turns right and 2 turns left of the last side.
        int direction;
        bool rightAngle;
        // The angle is measured from the direction of the last side. For 30 to the left of north a
        // length of 0.5 gives dX = 0.5 * cos 30 = 0.433 and dY = -0.5 * sin 30 = -0.25.
        double angle;
        double dX, dY;  // from the last vertex
    } cases[] = {
        {0, true, 90, 0.5, 0},   {1, true, 90, 0, 0.5},   {2, true, 90, 0, -0.5},
        {1, false, 90, 0, 0.5},  {2, false, 30, 0.5 * std::cos(M_PI / 6), -0.25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.direction << " " << k.angle);
        MapController& c = openView();
        click(c, 50, 150);
        click(c, 50, 50);
        // Must follow openView, which has just created a new fronts_ without an answer.
        answerNextPoint(0.5, k.rightAngle, k.angle);
        fronts_->NextPointCommand(k.direction);
        ASSERT_EQ(c.VertexCount, 3);
        // The cursor counts the vertices in front of the insertion spot, so 3 of 3 means the next
        // vertex is appended.
        EXPECT_EQ(c.VertexCursor, 3);
        // Vertex counts from zero: 1 is the second click, 2 the vertex the command added.
        const VertexRecord &last = c.Drawing().Vertex(1), &added = c.Drawing().Vertex(2);
        EXPECT_NEAR(added.X - last.X, k.dX, 1e-9);
        EXPECT_NEAR(added.Y - last.Y, k.dY, 1e-9);
        // Without a number there is no stored point yet. The id appears on storing, which the
        // check on l[2].idp below confirms.
        EXPECT_EQ(added.Id_p, 0);
        EXPECT_EQ(added.Number, "") << "an unnumbered vertex becomes a helper point";
        // The mouse position moves onto the new vertex, exactly and not just within a tolerance.
        EXPECT_EQ(c.MouseX, added.X);
        EXPECT_EQ(c.MouseY, added.Y);
        c.Drawing().StoreDrawnObject('z', c.CurrentTool());
        std::string typ;
        // Earlier passes may have left their objects in the table; storedChain reads the last one,
        // so they do not disturb this case.
        const std::vector<Vertex> l = storedChain(&typ);
        EXPECT_EQ(typ, "z");
        ASSERT_EQ(l.size(), 3u);
        EXPECT_NEAR(l[2].x, added.X, 1e-9);
        EXPECT_NEAR(l[2].y, added.Y, 1e-9);
        EXPECT_GT(l[2].idp, 0);
        expectConsistent();
    }
}

TEST_F(FrontsCommandsTest, NextPointInsideThePolylineAndItsRefusals) {
    MapController& c = openView(tool::OpenObject);
    click(c, 50, 150);
    click(c, 50, 50);
    click(c, 150, 50);
    // Cursor back behind the second vertex: the new vertex goes in between.
    c.KeyDown({MapKey::PageDown, 0, 0, 0});
    // Three clicks put the cursor at 3 and PageDown takes it one back.
    ASSERT_EQ(c.VertexCursor, 2);
    answerNextPoint(0.5);
    // Straight on is taken from the side before the cursor, (-1.5, 0.5) to (-0.5, 0.5), so the new
    // vertex lands at (0, 0.5) with index 2 and the third click moves up to index 3.
    fronts_->NextPointCommand(0);
    ASSERT_EQ(c.VertexCount, 4);
    EXPECT_NEAR(c.Drawing().Vertex(2).X, c.Drawing().Vertex(1).X + 0.5, 1e-9);
    EXPECT_NEAR(c.Drawing().Vertex(3).Y, 1.5, 1e-9);
    // Back to the end of the polyline, so that the commands below append again.
    c.KeyDown({MapKey::End, 0, 0, 0});
    const int n = c.VertexCount;
    // A cancelled dialog changes nothing.
    fronts_->ShowNextPointDialog = [](NextPointRecord&) { return false; };
    fronts_->NextPointCommand(1);
    EXPECT_EQ(c.VertexCount, n);
    // Cumulative: 10 to 10.5 is a side of 0.5.
    fronts_->ShowNextPointDialog = [](NextPointRecord& r) {
        r.Cumulative = true;
        r.Start = 10;
        r.Length = 10.5;
        return true;
    };
    fronts_->NextPointCommand(0);
    ASSERT_EQ(c.VertexCount, n + 1);
    // The last side now runs slantwise from (0, 0.5) to (-0.5, 1.5), so the distance is compared
    // and not the single coordinates.
    EXPECT_NEAR(std::hypot(c.Drawing().Vertex(n).X - c.Drawing().Vertex(n - 1).X,
                           c.Drawing().Vertex(n).Y - c.Drawing().Vertex(n - 1).Y),
                0.5, 1e-9);
    // Changing the tool finishes the pending polyline and stores it as an open object: three
    // clicks, one inserted and one appended vertex make the 5 expected below.
    c.SetTool(tool::Select);
    std::string typ;
    EXPECT_EQ(storedChain(&typ).size(), 5u);
    EXPECT_EQ(typ, "o");
    expectConsistent();
}

TEST_F(FrontsCommandsTest, NextPointOntoTheFirstVertexFinishesTheClosedObject) {
    MapController& c = openView();
    click(c, 50, 150);
    click(c, 50, 50);
    click(c, 150, 50);
    // One answer of 1 m serves both commands below.
    answerNextPoint(1.0);
    // The last side runs east, so right of it is south.
    fronts_->NextPointCommand(1);  // (-1.5, 1.5)
    ASSERT_EQ(c.VertexCount, 4);
    // Now the last side runs south and right of it is west, which leads back to the start.
    fronts_->NextPointCommand(1);  // (-1.5, 0.5): the first vertex
    // Meeting the first vertex ends the input and stores the object. The chain below has 4
    // vertices, so the start is not stored a second time as a fifth.
    EXPECT_EQ(c.VertexCount, 0);
    const std::vector<Vertex> l = storedChain();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(l[3].x, -1.5, 1e-9);
    EXPECT_NEAR(l[3].y, 1.5, 1e-9);
    expectConsistent();
}

TEST_F(FrontsCommandsTest, NumberedNextPointIsStoredAtOnce) {
    MapController& c = openView();
    click(c, 50, 150);
    click(c, 50, 50);
    answerNextPoint(0.5, true, 90, "N7");
    fronts_->NextPointCommand(1);
    ASSERT_EQ(c.VertexCount, 3);
    const VertexRecord& v = c.Drawing().Vertex(2);
    // Unlike an unnumbered vertex, this one has its point before the object is stored.
    ASSERT_GT(v.Id_p, 0);
    EXPECT_EQ(numberOf(v.Id_p), "N7");
    c.Drawing().StoreDrawnObject('z', c.CurrentTool());
    const std::vector<Vertex> l = storedChain();
    ASSERT_EQ(l.size(), 3u);
    // Storing the object takes over the existing point and does not create another at the same
    // place.
    EXPECT_EQ(l[2].idp, v.Id_p);
    expectConsistent();
}

TEST_F(FrontsCommandsTest, PerpendicularClosingAddsTheFourthCorner) {
    MapController& c = openView();
    click(c, 50, 150);   // (-1.5, 0.5)
    click(c, 50, 50);    // (-0.5, 0.5)
    click(c, 150, 50);   // (-0.5, 1.5)
    ASSERT_TRUE(fronts_->PerpendicularOffered());
    // The perpendicular to the last side at (-0.5, 1.5) is the line Y = 1.5, the one to the first
    // side at (-1.5, 0.5) is X = -1.5. They meet at (-1.5, 1.5), the fourth corner of the square.
    fronts_->FinishPerpendicularCommand();
    EXPECT_EQ(c.VertexCount, 0);
    std::string typ;
    const std::vector<Vertex> l = storedChain(&typ);
    EXPECT_EQ(typ, "z");
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(l[3].x, -1.5, 1e-9);
    EXPECT_NEAR(l[3].y, 1.5, 1e-9);
    EXPECT_GT(l[3].idp, 0);
    expectConsistent();
}

TEST_F(FrontsCommandsTest, PerpendicularClosingOfParallelSidesDropsTheInput) {
    MapController& c = openView();
    click(c, 50, 150);
    click(c, 50, 50);
    click(c, 150, 50);
    click(c, 150, 150);  // last side parallel to the first
    // Perpendiculars to parallel sides are parallel too, so no single corner exists. The command
    // then ends the input without storing it and without a message.
    fronts_->FinishPerpendicularCommand();
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(FrontsCommandsTest, ClosingToFrontsOnEitherSideOfTheBase) {
    for (const bool side : {true, false}) {
        SCOPED_TRACE(side);
        MapController& c = openView();
        click(c, 50, 150);  // (-1.5, 0.5)
        click(c, 50, 50);   // (-0.5, 0.5): the base runs 1 m north
        ASSERT_TRUE(fronts_->FrontsOffered());
        FrontsRecord seen;
        fronts_->ShowCloseToFrontsDialog = [&](FrontsRecord& r) {
            // Copies what the command proposes before the answer overwrites it; the expectations
            // below are about the proposal.
            seen = r;
            r.First = 1;
            r.Second = 1;
            r.Side = side;
            return true;
        };
        // Base and both fronts of 1 m make an equilateral triangle. Its corner lies half way along
        // the base, at X = -1.0, and sqrt(0.75) = 0.866 to the side: east for true, west for
        // false.
        fronts_->CloseToFrontsCommand();
        // The second pass sees 0 again although the first answered 1, because openView has made a
        // new fronts_.
        EXPECT_EQ(seen.First, 0);
        EXPECT_NEAR(seen.Base, 1, 1e-9);
        EXPECT_TRUE(seen.Side);
        EXPECT_EQ(c.VertexCount, 0);
        const std::vector<Vertex> l = storedChain();
        ASSERT_EQ(l.size(), 3u);
        EXPECT_NEAR(l[2].x, -1.0, 1e-9);
        EXPECT_NEAR(l[2].y, 0.5 + (side ? 1 : -1) * std::sqrt(0.75), 1e-9);
        expectConsistent();
    }
}

TEST_F(FrontsCommandsTest, ClosingToFrontsRefusesWhatMakesNoTriangle) {
    MapController& c = openView();
    click(c, 50, 150);
    click(c, 50, 50);
    click(c, 150, 50);
    fronts_->Fronts = {0.2, 0.2, 0, 0, 0, 0, 0, true};  // base 1.414: too short
    // Called directly, without the dialog, so the refusal tested here is that of the command and
    // not of the form. 0.2 + 0.2 = 0.4 cannot span the base, and the drawn vertices stay pending.
    fronts_->CloseToFronts();
    EXPECT_EQ(c.VertexCount, 3) << "nothing happens";
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(FrontsCommandsTest, ClosingToFrontsOnlyFinishesTheClosedObjectTool) {
    MapController& c = openView(tool::Masking);
    click(c, 50, 150);
    click(c, 50, 50);
    // The command is offered for this tool too; what differs is the outcome after OK.
    ASSERT_TRUE(fronts_->FrontsOffered());
    fronts_->ShowCloseToFrontsDialog = [](FrontsRecord& r) {
        r.First = r.Second = 1;
        return true;
    };
    fronts_->CloseToFrontsCommand();
    // The input is neither extended by a corner nor dropped.
    EXPECT_EQ(c.VertexCount, 2);
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(FrontsCommandsTest, CornerOverPointsGoesThroughTheNewPointDialog) {
    // The points lie at the pixels clicked below, so the clicks take these points as vertices
    // instead of making free ones.
    const std::vector<std::int32_t> ids = addPoints({{50, 150}, {50, 50}, {150, 50}}, 1);
    MapController& c = openView();
    for (auto [col, row] : std::vector<std::pair<int, int>>{{50, 150}, {50, 50}, {150, 50}}) click(c, col, row);
    // Precondition of the test: the last vertex really hangs on its point.
    ASSERT_EQ(c.Drawing().Vertex(2).Id_p, ids[2]);
    // Cancelled in the perpendicular case: the corner is still added.
    int asked = 0;
    c.Points().NewPointDialog = [&](NewPointForm&, bool) {
        ++asked;
        return false;
    };
    fronts_->FinishPerpendicularCommand();
    // One question for the one new corner; the clicked vertices already have their points.
    EXPECT_EQ(asked, 1);
    std::vector<Vertex> l = storedChain();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(l[3].x, -1.5, 1e-9);
    expectConsistent();
}

TEST_F(FrontsCommandsTest, CancelledCornerOverPointsIsLeftOutOfTheFronts) {
    addPoints({{50, 150}, {50, 50}, {150, 50}}, 1);
    MapController& c = openView();
    for (auto [col, row] : std::vector<std::pair<int, int>>{{50, 150}, {50, 50}, {150, 50}}) click(c, col, row);
    c.Points().NewPointDialog = [](NewPointForm&, bool) { return false; };
    fronts_->ShowCloseToFrontsDialog = [](FrontsRecord& r) {
        r.First = r.Second = 1;
        return true;
    };
    // Fronts of 1 and 1 do span the base of 1.414, so a corner exists and its absence below comes
    // from the cancelled point dialog. The perpendicular closing keeps its corner in the same
    // situation.
    fronts_->CloseToFrontsCommand();
    const std::vector<Vertex> l = storedChain();
    EXPECT_EQ(l.size(), 3u) << "closes from the last vertex to the first";
    expectConsistent();
}

TEST(FrontsDialogs, NextPointFormProposesTheLastLengthAndRefusesZero) {
    NextPointRecord r;
    r.Length = 25;
    r.Code = "BUD";
    NextPointForm f(r);
    // The last length, 25, turns up as the proposed start of a cumulative reading, while the
    // length itself begins at "0" and has to be typed.
    EXPECT_EQ(f.Start, "25");
    EXPECT_EQ(f.Length, "0");
    EXPECT_EQ(f.Number, "");
    EXPECT_EQ(f.Code, "BUD");
    // The untouched length of "0" is what gets refused here.
    EXPECT_FALSE(f.Accept());
    EXPECT_EQ(r.Length, 25) << "a refused OK leaves the record";
    // A decimal comma is read like a point.
    f.Length = "12,5";
    f.Cumulative = true;
    f.RightAngle = false;
    f.Angle = "45";
    // 19 characters typed, of which the record gets the first 15.
    f.Number = "1234567890123456789";
    ASSERT_TRUE(f.Accept());
    EXPECT_EQ(r.Length, 12.5);
    EXPECT_EQ(r.Start, 25);
    EXPECT_TRUE(r.Cumulative);
    EXPECT_EQ(r.Angle, 45);
    EXPECT_EQ(r.Number, "123456789012345");
    // The right angle wins over the typed text: Angle still reads "45", yet the record gets 90.
    f.RightAngle = true;
    ASSERT_TRUE(f.Accept());
    EXPECT_EQ(r.Angle, 90);
}

TEST(FrontsDialogs, FrontsFormRefusesWithTheMessage) {
    using F = FrontsForm::Field;
    struct Case {
        const char *first, *second;
        // The base is 10. 3 + 4 = 7 is too short; 16 exceeds 5 + 10 = 15; 5 + 10 = 15 is not more
        // than 15, so equality is refused here although it passes for the sum.
        const char* message;  // empty: accepted
        F focus;
    } cases[] = {
        {"3", "4", "Za mała suma dlugości czołowek.", F::First},
        {"4", "6", "", F::None},  // a + b equal to the base passes
        {"16", "5", "Za duża różnica czołówek (pierwsza - druga).", F::First},
        {"5", "15", "Za duża różnica czołówek (druga - pierwsza).", F::Second},  // a + c equal to b
        {"10", "10", "", F::None},
        {"x", "10", "", F::First},  // no number: the field, no message
    };
    for (const Case& k : cases) {
        // A fresh interface for each case, so shown() holds the messages of that case alone.
        kavro::ui::ScriptedUi ui;
        kavro::ui::UserInterface* before = kavro::ui::install(&ui);
        // First and Second start at 0 and Side at true, so both a written front and the change
        // made by the left OK can be told from an untouched record.
        FrontsRecord r{0, 0, 10, 0, 0, 10, 0, true};
        FrontsForm f(r);
        f.First = k.first;
        f.Second = k.second;
        const bool ok = f.Accept(0);
        // Put back before the checks: a failing ASSERT leaves the test at once and would otherwise
        // leave the destroyed local ui installed.
        kavro::ui::install(before);
        const bool accepted = std::string(k.message).empty() && k.focus == F::None;
        EXPECT_EQ(ok, accepted) << k.first << " " << k.second;
        EXPECT_EQ(f.Focus, k.focus) << k.first << " " << k.second;
        if (ok) {
            EXPECT_TRUE(ui.shown().empty());
            EXPECT_EQ(r.First, std::stod(k.first));
            EXPECT_FALSE(r.Side) << "the left OK";
        } else {
            // A text that is no number gets the focus but no message, hence the count of 0 for
            // that case.
            ASSERT_EQ(ui.shown().size(), std::string(k.message).empty() ? 0u : 1u);
            if (!ui.shown().empty()) {
                EXPECT_EQ(ui.shown()[0].message.text, k.message);
            }
            EXPECT_EQ(r.First, 0) << "a refusal leaves the record";
            EXPECT_TRUE(r.Side);
        }
    }
    // Side starts at false this time, so the right OK has something to change.
    FrontsRecord r{0, 0, 10, 0, 0, 10, 0, false};
    FrontsForm f(r, 3);
    EXPECT_EQ(f.First, "0.000") << "the fields with the options' decimals";
    f.First = f.Second = "10";
    ASSERT_TRUE(f.Accept(1));
    EXPECT_TRUE(r.Side) << "the right OK";
}

// The corner of each preview: at the first front from the last vertex and
// the second from the first one, left and right of the base; the typed
// fronts reduced to the plane first.
TEST(FrontsDialogs, PreviewCornersOnEitherSide) {
    MapPoint c;
    // With 6 and 8 over 10 the foot lies (36 + 100 - 64) / 20 = 3.6 along the base and the height
    // is sqrt(36 - 12.96) = 4.8. X runs north and Y east, so left of the base is negative Y.
    ASSERT_TRUE(CornerLeftOf({0, 0}, 6, {10, 0}, 8, c));
    EXPECT_NEAR(c.X, 3.6, 1e-12);
    EXPECT_NEAR(c.Y, -4.8, 1e-12);
    // 4 + 6 only just reaches along the base of 10. The form lets these lengths pass, but there is
    // no corner to show for them.
    EXPECT_FALSE(CornerLeftOf({0, 0}, 4, {10, 0}, 6, c)) << "no triangle";
    EXPECT_FALSE(CornerLeftOf({0, 0}, 1, {10, 0}, 20, c));

    FrontsRecord r{0, 0, 10, 0, 0, 10, 0, true};
    FrontsForm f(r);
    // Huge coordinates mark a corner that is not there; PreviewOf turns them into an empty
    // picture.
    EXPECT_GT(f.Corners[0].X, 1e15) << "blank until a field changes";
    EXPECT_GT(f.Corners[1].X, 1e15);
    f.First = "6";
    f.Second = "8";
    // The first front starts at the end of the base, so 6 and 8 put the foot at 10 - 3.6 = 6.4 and
    // not at 3.6.
    f.Compute();
    // Left of north is west; each corner is what the closing adds.
    EXPECT_NEAR(f.Corners[0].X, 6.4, 1e-12);
    EXPECT_NEAR(f.Corners[0].Y, -4.8, 1e-12);
    EXPECT_NEAR(f.Corners[1].X, 6.4, 1e-12);
    EXPECT_NEAR(f.Corners[1].Y, 4.8, 1e-12);
    // The flag doubles as index: Corners[0] is the left corner and Corners[1] the right one.
    for (bool side : {false, true}) {
        FrontsRecord closing = r;
        closing.First = 6, closing.Second = 8, closing.Side = side;
        ASSERT_TRUE(FrontsCorner(closing, c));
        EXPECT_NEAR(c.X, f.Corners[side].X, 1e-9);
        EXPECT_NEAR(c.Y, f.Corners[side].Y, 1e-9);
    }
    // Swapped lengths keep each corner on its side.
    f.First = "8";
    f.Second = "6";
    f.Compute();
    EXPECT_LT(f.Corners[0].Y, 0);
    EXPECT_GT(f.Corners[1].Y, 0);

    // A reduction that halves every length: 3 and 4 over the base of 5 is
    // a right angle at the corner.
    FrontsRecord b{0, 0, 5, 0, 0, 5, 0, true};
    std::vector<MapPoint> at;
    FrontsForm reduced(b, 2, [&](double x, double y, double l) {
        // Records where each reduction is asked for. Two previews with two fronts make 4 calls,
        // the left preview's first.
        at.push_back({x, y});
        return l / 2;
    });
    reduced.First = "8";
    reduced.Second = "6";
    reduced.Compute();
    // The first front, 8 halved to 4, is measured from point 2 at X = 5; the second, 6 halved to
    // 3, from point 1.
    EXPECT_NEAR(std::hypot(reduced.Corners[1].X - 5, reduced.Corners[1].Y), 4, 1e-9);
    EXPECT_NEAR(std::hypot(reduced.Corners[1].X, reduced.Corners[1].Y), 3, 1e-9);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0].X, 0) << "the left preview reduces at point 1";
    EXPECT_EQ(at[2].X, 5) << "the right one at point 2";
    reduced.Second = "";
    reduced.Compute();
    EXPECT_GT(reduced.Corners[0].X, 1e15) << "an empty field: no corner";
}

TEST(FrontsDialogs, PreviewFitsTheFigure) {
    const FrontsRecord r{0, 0, 10, 0, 0, 10, 0, true};
    EXPECT_TRUE(PreviewOf(r, {1e20, 1e20}, 139, 109).Empty);
    // Extent 10 north by 5 east: k = min(129 / 5, 99 / 10) = 9.9.
    const FrontsPreview p = PreviewOf(r, {4, 5}, 139, 109);
    ASSERT_FALSE(p.Empty);
    // Five pixels stay free at each edge of the tighter direction: rowOff = (109 - 99) / 2 = 5.
    // The other direction is centred with colOff = (139 - 49.5) / 2 = 44.75, so the base starts at
    // column 45, row 104, and ends at row 5.
    const double k = 9.9, rowOff = (109 - 10 * k) / 2, colOff = (139 - 5 * k) / 2;
    EXPECT_EQ(p.FirstCol, std::lround(colOff));
    EXPECT_EQ(p.FirstRow, 109 - std::lround(rowOff));
    EXPECT_EQ(p.LastRow, 109 - std::lround(10 * k + rowOff)) << "north is up";
    EXPECT_EQ(p.CornerCol, std::lround(5 * k + colOff)) << "east is right";
    EXPECT_EQ(p.CornerRow, 109 - std::lround(4 * k + rowOff));
    // A figure of no width east-west is widened, not divided by zero.
    const FrontsPreview line = PreviewOf(r, {5, 0}, 139, 109);
    EXPECT_FALSE(line.Empty);
    // The height alone sets the scale: 10 units fill the 99 usable rows.
    EXPECT_EQ(line.FirstRow - line.LastRow, 99);
}

}  // namespace

namespace {

// The status text of the rubber band: the length from the last vertex,
// for tool 26 signed by the side of the start point.
TEST_F(FrontsCommandsTest, LengthStatusFollowsTheRubberBand) {
    // The status takes its decimals from the window options, so this test creates the controller
    // itself with 2 decimals instead of calling openView. fronts_ stays empty here.
    MapWindowOptions options = windowOptions();
    options.Renderer.XYDecimals = 2;
    controller_ = MapController::Create(list(), "T1", project(), options, geometry());
    ASSERT_TRUE(controller_);
    MapController& c = *controller_;
    c.SetView({0.01, 0, 0, 0});
    c.Settings().SnapFreeClicks = true;
    c.SetTool(tool::ClosedObject);
    // No vertex yet, so there is nothing to measure from.
    EXPECT_EQ(c.Drawing().LengthStatus(), "");
    click(c, 50, 150);
    // Row 100 is X = -1.0, half a metre from the vertex at -1.5.
    c.MouseMove({MouseButton::Left, 0, 50, 100});
    EXPECT_EQ(c.Drawing().LengthStatus(), "Długość : 0.50");
    click(c, 50, 100);
    // Takes the cursor from behind the second vertex to between the two.
    c.KeyDown({MapKey::PageDown, 0, 0, 0});
    EXPECT_EQ(c.Drawing().LengthStatus(), "") << "the cursor inside the polyline";
    // Drops the two vertices, so that they are not stored when the tool changes next.
    c.Drawing().CancelPolylineInput();
    // A computed line northwards from (-1.5, 0.5).
    c.Drawing().StartGraphicEndPoint(0, "S", -1.5, 0.5, "E", 1, 0);
    ASSERT_EQ(c.CurrentTool(), tool::ComputedLine);
    // X = -1.0 lies 0.5 ahead of the start in the direction of the line, hence the positive sign.
    c.MouseMove({MouseButton::Left, 0, 50, 100});
    EXPECT_EQ(c.Drawing().LengthStatus(), "Długość : 0.50");
    // Row 175 is X = -1.75, which is 0.25 behind the start.
    c.MouseMove({MouseButton::Left, 0, 50, 175});
    EXPECT_EQ(c.Drawing().LengthStatus(), "Długość : -0.25");
    c.SetTool(tool::Select);
    EXPECT_EQ(objectCount(), 0) << "no end point taken";
}

}  // namespace
