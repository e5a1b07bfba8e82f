// "Kopiuj" of the map window: the points of the highlighted and marked
// elements go to the point clipboard with the role each had in its element,
// a point met again in the same command flagged, pointless vertices and box
// corners as records without a number.
#include "map/window/viewcopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pointstore/TPolStr.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// A copied point reduced to what most comparisons here need: Numer and Id_p, which holds the role.
// Coordinates are left out and are checked in the test of bare vertices.
struct Record {
    std::string number;
    std::int32_t role;
    friend bool operator==(const Record&, const Record&) = default;
};

std::ostream& operator<<(std::ostream& os, const Record& r) { return os << "{" << r.number << "," << r.role << "}"; }

class ViewCopy : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        // Points 1..5 at the corners of a square and one beside it.
        ids_ = addPoints({{20, 20}, {100, 20}, {100, 100}, {20, 100}, {150, 60}}, 1);
    }
    // Runs one copy command on a selection set up afresh: the marked set is replaced, and a
    // highlightKind of 0 means no highlight. HasHighlight is cleared at the end, so one controller
    // serves several calls in a test.
    std::vector<Record> copy(MapController& c, std::vector<kavro::interact::MarkedEntry> marked,
                             char highlightKind = 0, std::int32_t highlightId = 0) {
        kavro::interact::Selection& s = c.Selection();
        s.SetMarked(c.MarkContext(), std::move(marked));
        s.HasHighlight = highlightKind != 0;
        s.HighlightedKind = highlightKind;
        s.HighlightedId = highlightId;
        TPolStr clipboard(project() + "/kody.q");
        // The clipboard starts with an unrelated point. A copy that appended would return one
        // record too many with OLD in front, so the exact lists also prove that the old content is
        // dropped, even when nothing is copied.
        clipboard.AddPoint({"OLD", "", 0, 0, 0, "", 0});
        const std::size_t n = CopySelectionToPointClipboard(c, clipboard);
        std::vector<Record> out;
        for (std::size_t i = 0; i < clipboard.Count(); ++i) out.push_back({clipboard.Point(i).Numer, clipboard.Point(i).Id_p});
        EXPECT_EQ(n, out.size());
        s.HasHighlight = false;
        return out;
    }
    std::int32_t id(int k) const { return ids_[static_cast<std::size_t>(k - 1)]; }
    std::vector<std::int32_t> ids_;
};

}  // namespace

// Role 1 is a vertex with another after it, 2 the end of an open chain, 3 the end of a closed one.
// A point met again gets 256 added: 1 becomes 257, 2 becomes 258. The highlighted element is
// copied before the marked ones, which fixes the order of the records.
TEST_F(ViewCopy, ChainsGiveTheirVertexRoles) {
    const std::int32_t closed =
        addObject('z', 1, {{20, 20}, {100, 20}, {100, 100}, {20, 100}}, -1, 0, {id(1), id(2), id(3), id(4)});
    const std::int32_t open3 = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}}, -1, 0, {id(1), id(2), id(3)});
    MapController& c = open();
    EXPECT_EQ(copy(c, {}, 'z', closed), (std::vector<Record>{{"1", 1}, {"2", 1}, {"3", 1}, {"4", 3}}));
    EXPECT_EQ(copy(c, {}, 'O', open3), (std::vector<Record>{{"1", 1}, {"2", 1}, {"3", 2}}));
    // The second chain meets points the first copied already.
    EXPECT_EQ(copy(c, {{'o', open3}}, 'z', closed),
              (std::vector<Record>{{"1", 1}, {"2", 1}, {"3", 1}, {"4", 3}, {"1", 257}, {"2", 257}, {"3", 258}}));
}

// A point copied for itself has role 0. The order decides about repeats: point first and chain
// second keeps both records, the vertex as 257; chain first and point second drops the point, as
// it is already copied.
TEST_F(ViewCopy, APointCopiedForItselfAndAsAVertex) {
    const std::int32_t open3 = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}}, -1, 0, {id(1), id(2), id(3)});
    MapController& c = open();
    EXPECT_EQ(copy(c, {{'o', open3}}, 'p', id(1)), (std::vector<Record>{{"1", 0}, {"1", 257}, {"2", 1}, {"3", 2}}));
    EXPECT_EQ(copy(c, {{'p', id(1)}}, 'o', open3), (std::vector<Record>{{"1", 1}, {"2", 1}, {"3", 2}}));
    EXPECT_EQ(copy(c, {{'p', id(5)}, {'p', id(5)}}), (std::vector<Record>{{"5", 0}}));
    EXPECT_EQ(copy(c, {}, 'p', id(5)), (std::vector<Record>{{"5", 0}})) << "the set lives for one command";
    EXPECT_EQ(copy(c, {}, 'p', 99999), std::vector<Record>{}) << "a missing point copies nothing";
    EXPECT_EQ(copy(c, {}, 'n', 1), std::vector<Record>{}) << "texts copy nothing";
}

TEST_F(ViewCopy, VerticesWithoutPointsAndBoxCorners) {
    const std::int32_t bare = addObject('o', 1, {{20, 20}, {100, 20}});
    Ttabele& t = table();
    std::int32_t boxes[2] = {};
    // The two rows differ only in Id, which picks the diagonal: Id 0 gives (5, 2) and (1, 7), Id 1
    // gives (5, 7) and (1, 2). Two corners per box and the chain's two vertices make the six
    // records.
    for (int k = 0; k < 2; ++k) {
        kavro::db::Table o = t.O.openAnother();
        o.append();
        o.field("Typ").setString("l");
        o.field("Warstwa").setInteger(1);
        o.field("Id").setInteger(k);
        o.field("Max_x").setFloat(5);
        o.field("Max_y").setFloat(7);
        o.field("Min_x").setFloat(1);
        o.field("Min_y").setFloat(2);
        o.post();
        boxes[k] = static_cast<std::int32_t>(o.rowId());
    }
    MapController& c = open();
    TPolStr clipboard(project() + "/kody.q");
    c.Selection().SetMarked(c.MarkContext(), {{'o', bare}, {'l', boxes[0]}, {'l', boxes[1]}});
    ASSERT_EQ(CopySelectionToPointClipboard(c, clipboard), 6u);
    struct Want {
        double x, y;
        std::int32_t role;
    };
    // The positions given to addObject are centimetres, the second one counted downwards: {100,
    // 20} becomes X = -0.2, Y = 1.0.
    const Want want[6] = {{-0.2, 0.2, 1}, {-0.2, 1.0, 2}, {5, 2, -1}, {1, 7, -1}, {5, 7, -1}, {1, 2, -1}};
    for (std::size_t i = 0; i < 6; ++i) {
        const ClipboardPoint& p = clipboard.Point(i);
        EXPECT_EQ(p.Numer, "") << i;
        EXPECT_EQ(p.Code, "") << i;
        EXPECT_NEAR(p.X, want[i].x, 1e-9) << i;
        EXPECT_NEAR(p.Y, want[i].y, 1e-9) << i;
        EXPECT_EQ(p.H, 1e20) << i;
        EXPECT_EQ(p.Id_p, want[i].role) << i;
    }
}

TEST_F(ViewCopy, ParcelRingsAndSegments) {
    const std::int32_t parcel =
        addObject('d', 1, {{20, 20}, {100, 20}, {100, 100}, {20, 100}}, -1, 0, {id(1), id(2), id(3), id(4)});
    ASSERT_GT(parcel, 0);
    MapController& c = open();
    // Segments (1,2), (2,3), (3,4), (4,1): 3, 4, 1 as corners, 2 closing.
    EXPECT_EQ(copy(c, {}, 'd', parcel), (std::vector<Record>{{"3", 1}, {"4", 1}, {"1", 1}, {"2", 3}}));
    kavro::db::Table cz = table().CZ.openAnother(kavro::db::OpenMode::ReadOnly);
    cz.setIndex("");
    cz.first();
    ASSERT_TRUE(cz.hasCurrent());
    const auto seg = static_cast<std::int32_t>(cz.rowId());
    // Turns a point id back into its number, so the expectation holds whichever segment comes
    // first in the table. Two unknown ids would both give "?" and fail the inequality below.
    const auto numberOf = [&](std::int64_t idP) {
        for (int k = 1; k <= 5; ++k)
            if (id(k) == idP) return std::to_string(k);
        return std::string("?");
    };
    const std::string p1 = numberOf(cz.field("Id_p1").asInteger()), p2 = numberOf(cz.field("Id_p2").asInteger());
    EXPECT_NE(p1, p2);
    // Kind C names a single segment by its row id in CZ; its two ends get the roles of an open
    // chain, 1 and 2.
    EXPECT_EQ(copy(c, {}, 'C', seg), (std::vector<Record>{{p1, 1}, {p2, 2}}));
}

// A gauge left showing by earlier work is reset and hidden by the copy,
// also by a copy that finds nothing to copy.
TEST_F(ViewCopy, TheCopyResetsAndHidesTheProgressGauge) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    MapController& c = open();
    for (const char kind : {'p', 'x'}) {
        SCOPED_TRACE(kind);
        ui.progressStart(10);
        // Position 7 makes the reset to 0 visible. Kind p copies a point and kind x copies
        // nothing, and the gauge must be cleared on both paths.
        ui.progressSet(7);
        ASSERT_TRUE(ui.progressVisible());
        copy(c, {}, kind, id(1));
        EXPECT_FALSE(ui.progressVisible());
        EXPECT_EQ(ui.progressPosition(), 0);
    }
    EXPECT_TRUE(ui.shown().empty());
}
