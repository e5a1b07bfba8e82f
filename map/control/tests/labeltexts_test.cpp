// Point labels written as texts: the number part, the layout of a point's
// lines below or above it, the links to the point, the three run modes over
// a second run, construction and angle labels, and the commands' refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/labeltexts.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointpick.h"
#include "map/control/texttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

// Mode 1 takes what stands before the separator, mode 2 what follows it, mode 3 drops a count of
// leading characters and mode 0 keeps the whole number. The split is at the first separator, so
// "a.b.c" gives "b.c". A separator that is 0 or not found leaves the number whole, and dropping 5
// characters from "12" gives an empty text, not an error.
TEST(NumberPart, PartsOfAPointNumber) {
    struct Case {
        const char* numer;
        int mode;
        char separator;
        int drop;
        const char* part;
    } cases[] = {
        {"12/3", 1, '/', 0, "12"}, {"12/3", 2, '/', 0, "3"},  {"12/3", 3, '/', 2, "/3"},
        {"12/3", 0, '/', 0, "12/3"}, {"123", 1, '/', 0, "123"}, {"123", 2, '/', 0, "123"},
        {"12/3", 1, 0, 0, "12/3"},  {"12", 3, 0, 5, ""},       {"12/3", 3, '/', 0, "12/3"},
        {"a.b.c", 2, '.', 0, "b.c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberPart(c.numer, c.mode, c.separator, c.drop), c.part)
            << c.numer << " mode " << c.mode << " drop " << c.drop;
}

// A copy of one text row, so tests can compare states from before and after a run. TypO holds the
// kind of a point label (p, x, y or h) and IdO the row id of its point; labels() turns nulls in
// them into "" and 0.
struct Label {
    std::int64_t Id = 0;
    std::string Text, TypO;
    std::int64_t IdO = 0, Layer = 0, Kat = 0;
    double X = 0, Y = 0, W = 0, D = 0, MinX = 0, MaxX = 0;
    std::string Font;
};

// Points go on layers 1 and 2, and the labels are written to layer 3, the one made editable here.
// The tests compare the text rows read back from the table, not what is drawn.
class LabelTextsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(3, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(3, "Edytowalna", true);
    }
    void TearDown() override {
        if (controller_) {
            const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(table());
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
        }
        // ui_ is a member of the test, so the interface installed before has to be put back before
        // the test object goes away.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // A point row; h none when 1e20.
    std::int32_t point(const std::string& numer, double x, double y, double h, std::int32_t layer,
                       bool helper = false) {
        Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString(numer);
        p.field("x").setFloat(x);
        p.field("y").setFloat(y);
        // The field is left unset, not filled with 1e20, which is how the tests get a point that
        // has no H label.
        if (h < 1e20) p.field("h").setFloat(h);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(helper ? 2147483647 : 0);
        p.field("warstwa").setInteger(layer);
        p.post();
        // Read after post, while the new row is still the current one.
        return static_cast<std::int32_t>(p.rowId());
    }
    // Reads the table afresh on each call and returns the rows in table order; tests that take
    // back() as the newest label count on that order.
    std::vector<Label> labels() {
        std::vector<Label> out;
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next())
            out.push_back({n.rowId(), n.field("Napis").asString(),
                           n.field("Typ_o").isNull() ? "" : n.field("Typ_o").asString(),
                           n.field("Id_o").isNull() ? 0 : n.field("Id_o").asInteger(), n.field("Warstwa").asInteger(),
                           n.field("Kat").asInteger(), n.field("X").asFloat(), n.field("Y").asFloat(),
                           n.field("W").asFloat(), n.field("D").asFloat(), n.field("Min_x").asFloat(),
                           n.field("Max_x").asFloat(), n.field("Font").asString()});
        return out;
    }
    // A second label of the same kind would replace the first in the map, so its size counts
    // kinds, not rows.
    std::map<std::string, Label> byKind(std::int64_t idP) {
        std::map<std::string, Label> out;
        for (const Label& l : labels())
            if (l.IdO == idP) out[l.TypO] = l;
        return out;
    }
    // Common settings for the writer. The number mode and the separator keep their defaults, with
    // which the whole point number is written.
    LabelTextOptions options() {
        LabelTextOptions o;
        o.Font = "@KAVROn";
        o.Height = 2.5;
        o.WidthFactor = 0.4;
        o.XYDecimals = 2;
        o.HDecimals = 1;
        o.Layer = 3;
        return o;
    }
    // Does what a user moving and turning a label would do, but leaves Min_x and Max_x at their
    // old values, so a later run has to bring the extent along itself.
    void moveText(std::int64_t id, double x, double y) {
        Table n = table().N.openAnother();
        ASSERT_TRUE(n.findRowId(id));
        n.edit();
        n.field("X").setFloat(x);
        n.field("Y").setFloat(y);
        n.field("Kat").setInteger(450);
        n.post();
    }

    // Collects the messages shown, which the refusal test reads back in order.
    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// X grows to the north and Y to the east, so a label below the point has a smaller X and one to
// its right a larger Y.
TEST_F(LabelTextsTest, LayerLabelsGoBelowThePointOneLinePerValue) {
    const std::int32_t a = point("12/3", 100, 200, 1e20, 1);
    const std::int32_t b = point("7", 50, 60, 81.25, 1);
    const std::int32_t at = point("@9", 10, 10, 1, 1);  // a number beginning with "@" gets no label
    point("8", 30, 30, 1, 1, true);         // helper point
    const std::int32_t other = point("5", 0, 0, 1, 2);
    MapController& c = open();
    LabelTextOptions o = options();
    o.NumberMode = 1;
    o.Separator = '/';
    // The ten are three for a, four for b and three for @9. The helper point and the point on
    // layer 2 add nothing.
    const LabelTextCount n =
        LabelTextWriter(c, o).WriteLayerPointLabels(1, kLabelsPlace, -3600, kLabelNumber | kLabelX | kLabelY | kLabelH);
    // a: number, X, Y (no H); b: all four; @9 all but its number.
    EXPECT_EQ(n.Written, 10);
    EXPECT_EQ(byKind(at).size(), 3u);
    EXPECT_FALSE(byKind(at).count("p"));
    EXPECT_TRUE(byKind(other).empty());
    const std::map<std::string, Label> la = byKind(a), lb = byKind(b);
    ASSERT_EQ(la.size(), 3u);
    ASSERT_EQ(lb.size(), 4u);
    EXPECT_EQ(la.at("p").Text, "12");
    EXPECT_EQ(la.at("x").Text, "100.00");
    EXPECT_EQ(la.at("y").Text, "200.00");
    // 81.25 is exact in binary and so a true tie at one decimal; it goes to the even digit, 81.2
    // and not 81.3.
    EXPECT_EQ(lb.at("h").Text, "81.2");
    for (const auto& [kind, l] : la) {
        EXPECT_EQ(l.Layer, 3) << kind;
        // Kat is in tenths of a degree, so -3600 is one full turn back. The labels therefore lie
        // as at angle 0, while the stored value shows that the angle is passed on as given.
        EXPECT_EQ(l.Kat, -3600) << kind;
        EXPECT_EQ(l.Font, "@KAVROn");
        EXPECT_DOUBLE_EQ(l.W, 2.5);
        // The character width is the height times the width factor: 2.5 * 0.4 = 1.0.
        EXPECT_DOUBLE_EQ(l.D, 1.0);
        EXPECT_LT(l.MinX, l.X);
        EXPECT_GT(l.MaxX, l.X);
    }
    // Line 0.5 starts 0.3 text heights below the point and to its right;
    // each next line 1.4 text heights lower.
    const double h = (la.at("p").Y - 200) / 0.3;
    // With h at 0 the distance checks below would also pass for labels all lying on the point
    // itself.
    EXPECT_GT(h, 0);
    EXPECT_NEAR(la.at("p").X, 100 - 0.3 * h, 1e-9);
    EXPECT_NEAR(la.at("x").X - la.at("p").X, -1.4 * h, 1e-9);
    EXPECT_NEAR(la.at("y").X - la.at("x").X, -1.4 * h, 1e-9);
    // Point b has all four values, so its H is the line after Y, one more step of the same size
    // down.
    EXPECT_NEAR(lb.at("h").X - lb.at("y").X, -1.4 * h, 1e-9);
    close();
}

// A value the point lacks takes no line and leaves no empty row, even when it was asked for.
TEST_F(LabelTextsTest, APointWithoutHGetsItsNumberOnTheFirstLine) {
    const std::int32_t a = point("1", 100, 200, 1e20, 1);
    MapController& c = open();
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsPlace, 0, kLabelNumber | kLabelH);
    const std::map<std::string, Label> l = byKind(a);
    ASSERT_EQ(l.size(), 1u);
    const double h = (l.at("p").Y - 200) / 0.3;
    EXPECT_NEAR(l.at("p").X, 100 - 0.3 * h, 1e-9);
    close();
}

// The runs work on the same rows one after another, so each step starts from what the one before
// left. The unchanged ids show that a repeated run edits the existing labels and does not delete
// and add them again.
TEST_F(LabelTextsTest, SecondRunsKeepMoveOrDeleteTheLabels) {
    const std::int32_t a = point("1", 100, 200, 5, 1);
    MapController& c = open();
    const int all = kLabelNumber | kLabelX | kLabelH;
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsPlace, 0, all);
    const std::map<std::string, Label> first = byKind(a);
    ASSERT_EQ(first.size(), 3u);
    // Only the number label is moved; the X label stays put and serves as the comparison.
    moveText(first.at("p").Id, 111, 222);
    {
        // The inner block ends this handle before the next run reads the points.
        Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(a));
        p.edit();
        p.field("Numer").setString("1a");
        p.post();
    }
    // "Stara": the moved label keeps its place and angle, its text follows.
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsKeep, 0, all);
    std::map<std::string, Label> l = byKind(a);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l.at("p").Id, first.at("p").Id);
    EXPECT_EQ(l.at("p").Text, "1a");
    EXPECT_DOUBLE_EQ(l.at("p").X, 111);
    EXPECT_DOUBLE_EQ(l.at("p").Y, 222);
    EXPECT_EQ(l.at("p").Kat, 450);
    // moveText did not touch the extent, so the run must compute it anew around the moved anchor,
    // even though it keeps the anchor.
    EXPECT_LT(l.at("p").MinX, 111);
    EXPECT_GT(l.at("p").MaxX, 111);
    // A label nobody moved stays where the first run put it.
    EXPECT_DOUBLE_EQ(l.at("x").X, first.at("x").X);
    // "Automatyczna": back to the computed place.
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsPlace, 0, all);
    l = byKind(a);
    EXPECT_EQ(l.at("p").Id, first.at("p").Id);
    EXPECT_DOUBLE_EQ(l.at("p").X, first.at("p").X);
    EXPECT_DOUBLE_EQ(l.at("p").Y, first.at("p").Y);
    // The angle goes back as well, from the 450 set by moveText to the 0 passed to this run.
    EXPECT_EQ(l.at("p").Kat, 0);
    // "Kasuj": only the chosen kinds go.
    const LabelTextCount d = LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsDelete, 0, kLabelX);
    EXPECT_EQ(d.Deleted, 1);
    l = byKind(a);
    EXPECT_EQ(l.size(), 2u);
    EXPECT_FALSE(l.count("x"));
    close();
}

// Dodaj "pod" / "obok": a label that exists keeps its place and angle and
// gets the value on a new line or after a space; a missing one is placed as
// by "Automatyczna". The commands reach it through the dialog's position 3.
TEST_F(LabelTextsTest, AddBelowOrBesideAppendsToTheLabelInItsPlace) {
    const std::int32_t a = point("7", 100, 200, 5, 1);
    MapController& c = open();
    // Only the number is written, so the next run meets one label that exists and one that is
    // missing.
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsPlace, 0, kLabelNumber);
    const Label first = byKind(a).at("p");
    moveText(first.Id, 111, 222);
    LabelTextOptions below = options();
    below.Beside = false;
    const LabelTextCount n =
        LabelTextWriter(c, below).WriteLayerPointLabels(1, kLabelsAppend, 0, kLabelNumber | kLabelH);
    // The count takes in both the label that was extended and the one newly placed.
    EXPECT_EQ(n.Written, 2);
    std::map<std::string, Label> l = byKind(a);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l.at("p").Id, first.Id);
    // The value is appended without asking whether the label already holds it, so running this
    // mode twice repeats it.
    EXPECT_EQ(l.at("p").Text, "7\r\n7");
    EXPECT_DOUBLE_EQ(l.at("p").X, 111);
    EXPECT_DOUBLE_EQ(l.at("p").Y, 222);
    EXPECT_EQ(l.at("p").Kat, 450);
    EXPECT_EQ(l.at("h").Text, "5.0");
    // The H label was new: on its computed line, the second one.
    LabelTextWriter(c, options()).WriteLayerPointLabels(1, kLabelsPlace, 0, kLabelNumber | kLabelH);
    // The map l was copied before this run, so it still holds where the append run put H. Equal
    // places mean that the new label was laid out from the point, not from the number label moved
    // to (111, 222). The run also leaves H as a plain "5.0" for the steps below.
    const Label placedH = byKind(a).at("h");
    EXPECT_DOUBLE_EQ(l.at("h").X, placedH.X);
    EXPECT_DOUBLE_EQ(l.at("h").Y, placedH.Y);

    LabelTextCommands commands(c);
    // The commands keep their own decimals and know nothing of options(); one decimal is set to
    // match the 5.0 written before.
    commands.HDecimals = 1;
    commands.ShowFontDialog = [](LabelTextParameters& p) {
        p.FontName = "@KAVRO";
        p.Position = 3;
        p.Beside = true;
        return true;
    };
    // Answers the choice of values with H alone, so the number label is left out of this run.
    commands.ChooseFlags = [](int, int*, int*) { return kLabelH; };
    c.HighlightElement(a, 'p');
    commands.InsertPointLabelsOfSelection();
    EXPECT_EQ(byKind(a).at("h").Text, "5.0 5.0");
    EXPECT_EQ(byKind(a).at("h").Id, placedH.Id);
    close();
}

// Both points share one position but lie on different layers, so the two ways of writing can be
// compared without their labels mixing.
TEST_F(LabelTextsTest, SinglePointLabelsStartAboveThePoint) {
    const std::int32_t a = point("1", 100, 200, 1e20, 1);
    const std::int32_t b = point("2", 100, 200, 1e20, 2);
    MapController& c = open();
    LabelTextWriter(c, options()).WritePointLabels({a}, kLabelsPlace, kLabelNumber);
    LabelTextWriter(c, options()).WriteLayerPointLabels(2, kLabelsPlace, 0, kLabelNumber);
    const Label above = byKind(a).at("p"), below = byKind(b).at("p");
    // The shift to the right is the same 0.3 text heights as below the point, so it again yields
    // h. With h at 2.5 the anchor stands at X 102.75.
    const double h = (above.Y - 200) / 0.3;
    // Line 1.5: the first line's top 1.1 text heights above the point.
    EXPECT_NEAR(above.X, 100 + 1.1 * h, 1e-9);
    EXPECT_LT(below.X, 100);
    close();
}

TEST_F(LabelTextsTest, ConstructionLabelsSitBesideThePointOnTheirSide) {
    MapController& c = open();
    LabelTextWriter w(c, options());
    struct Case {
        int side;
        // A dx of 0 means that the shift in X is not checked, not that there is none. Sides 0 and
        // 1 put the anchor left and right of the point, 2 and 3 above and below it, both starting
        // to its left.
        int dx, dy;  // sign of the anchor's shift from the point
    } cases[] = {{0, 0, -1}, {1, 0, 1}, {2, 1, -1}, {3, -1, -1}};
    for (const Case& k : cases) {
        const std::int32_t id = w.WriteConstructionLabel("12.34", 0, k.side, 100, 200);
        ASSERT_GT(id, 0);
        const std::vector<Label> all = labels();
        const Label& l = all.back();
        EXPECT_EQ(l.Text, "12.34");
        // Such a label belongs to no point and says so with -1. A null would have been read as 0
        // by labels().
        EXPECT_EQ(l.IdO, -1);
        EXPECT_EQ(l.TypO, "");
        EXPECT_EQ(l.Layer, 3);
        // Differences within 1e-9 count as zero, so rounding can't pass for a shift.
        const auto sign = [](double v) { return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0; };
        if (k.dx) {
            EXPECT_EQ(sign(l.X - 100), k.dx) << "side " << k.side;
        }
        EXPECT_EQ(sign(l.Y - 200), k.dy) << "side " << k.side;
    }
    close();
}

TEST_F(LabelTextsTest, AngleLabelsGiveTheAngleFromTheRightArmToTheLeftOne) {
    MapController& c = open();
    struct Case {
        // The order is left arm, apex, right arm, with x to the north and y to the east.
        std::array<double, 3> x, y;
        bool grads;
        int decimals;
        const char* text;
        // The direction of the bisector in tenths of a degree, counterclockwise from east. For the
        // reflex case the right arm points north at 90 degrees, the angle is 270 (300 grads), and
        // 90 + 135 = 225 gives 2250.
        std::int64_t kat;
    } cases[] = {
        // Left arm north, right arm east of the apex (0, 0).
        {{10, 0, 0}, {0, 0, 10}, true, 4, "100.0000", 450},
        {{10, 0, 0}, {0, 0, 10}, false, 1, "90.0", 450},
        // The other way round: the reflex angle.
        {{0, 0, 10}, {10, 0, 0}, true, 2, "300.00", 2250},
        // A straight angle: the bisector runs east.
        {{10, 0, -10}, {0, 0, 0}, false, 0, "180", 0},
    };
    for (const Case& k : cases) {
        const AngleLabelResult a = LabelTextWriter(c, options()).WriteAngleLabel(k.x, k.y, k.grads, k.decimals);
        ASSERT_GT(a.IdN, 0);
        EXPECT_GT(a.TextHeight, 0);
        const Label l = labels().back();
        EXPECT_EQ(l.Text, k.text);
        EXPECT_EQ(l.Kat, k.kat) << k.text;
    }
    close();
}

// Goes through the refusals in turn, then through a run that succeeds with the same commands
// object, so the refusals are shown to come from the input alone.
TEST_F(LabelTextsTest, CommandsRefuseWithoutALayerOrValues) {
    point("1", 100, 200, 1e20, 1);
    // SetUp made layer 3 editable; taking that away before the view opens leaves no layer to write
    // to.
    setLayerFlag(3, "Edytowalna", false);
    MapController& c = open();
    LabelTextCommands commands(c);
    bool asked = false;
    commands.ChooseLayers = [&] {
        // Records that the question was put, which tells a refusal made before asking for layers
        // from one made after.
        asked = true;
        return std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{1});
    };
    PointLabelValues v;
    v.Content = kLabelNumber;
    commands.InsertPointLabelsByLayers(v);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
    close();

    setLayerFlag(3, "Edytowalna", true);
    MapController& d = open();
    LabelTextCommands more(d);
    // The copied callback still refers to the same asked variable, so the check below covers both
    // commands objects.
    more.ChooseLayers = commands.ChooseLayers;
    v.Content = kLabelCode;  // the code alone is nothing to write
    more.InsertPointLabelsByLayers(v);
    // The messages pile up over both views, so the second refusal is at index 1.
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].message.text, "Nie wybrano pol do wstawienia.");
    // Neither refusal got as far as asking for layers.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(labels().empty());

    // With values the chosen layers get their labels in the dialog's decimals.
    v.Content = kLabelNumber | kLabelX;
    v.XYDecimals = 3;
    v.Text.Position = 1;
    more.InsertPointLabelsByLayers(v);
    EXPECT_TRUE(asked);
    const std::vector<Label> l = labels();
    ASSERT_EQ(l.size(), 2u);
    // The number is written before X, so the second row is the X of 100 with the three decimals
    // set above.
    EXPECT_EQ(l[1].Text, "100.000");
    close();
}

// One point is highlighted and another only marked, and both have to be labelled; the third is
// neither and must stay bare.
TEST_F(LabelTextsTest, ThePopupCommandLabelsTheHighlightedAndMarkedPoints) {
    const std::int32_t a = point("1", 100, 200, 1e20, 1), b = point("2", 10, 20, 3, 1), other = point("3", 0, 0, 1, 1);
    MapController& c = open();
    LabelTextCommands commands(c);
    commands.ShowFontDialog = [](LabelTextParameters& p) {
        p.FontName = "@KAVRO";
        p.Height = 3.5;
        p.Style = 1;
        p.Position = 1;
        return true;
    };
    int askedFlags = -1;
    commands.ChooseFlags = [&](int flags, int* xy, int* h) {
        // Keeps what the command offered, to compare it with the items set on the renderer.
        askedFlags = flags;
        EXPECT_TRUE(xy && h);
        *h = 3;
        // The answer may differ from the offer: H was not offered as set, yet choosing it writes
        // it.
        return kLabelNumber | kLabelH;
    };
    c.Renderer().LabelItems = kLabelNumber | kLabelCode | kLabelX;
    c.HighlightElement(a, 'p');
    c.Selection().SetMarked(c.MarkContext(), {{'p', b}});
    commands.InsertPointLabelsOfSelection();
    EXPECT_EQ(askedFlags, kLabelNumber | kLabelX) << "the code is never offered";
    // Point a has no H, so of the two chosen values it gets just the number.
    EXPECT_EQ(byKind(a).size(), 1u);
    ASSERT_EQ(byKind(b).size(), 2u);
    // The three decimals come through the h pointer filled in by the callback.
    EXPECT_EQ(byKind(b).at("h").Text, "3.000");
    // Style 1 becomes the letter b after the font name from the dialog.
    EXPECT_EQ(byKind(b).at("p").Font, "@KAVROb");
    EXPECT_DOUBLE_EQ(byKind(b).at("p").W, 3.5);
    EXPECT_TRUE(byKind(other).empty());
    // The height from the dialog also stays in the controller's text settings after the command.
    EXPECT_DOUBLE_EQ(c.Texting().TextSettings.Height, 3.5);
    close();
}

TEST_F(LabelTextsTest, AngleLabelPicksInAnyOrderAndTheArcAcrossTheAngle) {
    // The apex with one arm north and one east, the same right angle as in the first cases of the
    // angle test, so 90.0 and 450 are expected again.
    point("C", 0, 0, 1e20, 1);
    point("L", 10, 0, 1e20, 1);
    point("P", 0, 10, 1e20, 1);
    setLayerFlag(1, "Wybieralna", true);
    MapController& c = open();
    LabelTextCommands commands(c);
    commands.AnglesInGrads = false;
    commands.AngleDecimals = 1;
    // A quarter of the search tolerance is off the point but well within reach, so an exact angle
    // is possible only if the picks snap.
    const double near = c.SearchTolerance() / 4;
    // "C L P": the apex first.
    EXPECT_TRUE(commands.PickAngleLabelPoint(3, near, -near));
    // A refused pick must not be collected, or the two good picks would already make three.
    EXPECT_FALSE(commands.PickAngleLabelPoint(3, 0, 0)) << "the same point again";
    EXPECT_FALSE(commands.PickAngleLabelPoint(3, 5, 5)) << "nothing to snap to";
    EXPECT_TRUE(commands.PickAngleLabelPoint(3, 10, near));
    // Writing too early does nothing and keeps the two picks, so the third one below can still
    // complete the angle.
    commands.WriteCollectedAngleLabel(true);
    EXPECT_TRUE(labels().empty()) << "two picks are no angle";
    EXPECT_TRUE(commands.PickAngleLabelPoint(3, -near, 10));
    commands.WriteCollectedAngleLabel(true);
    const std::vector<Label> l = labels();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].Text, "90.0");
    EXPECT_EQ(l[0].Kat, 450);
    // A written label uses up the picks, and the next angle starts from none.
    EXPECT_EQ(commands.AnglePicks(), 0);
    // The arc: three vertices 1.5 text heights from the apex.
    Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    int arcs = 0;
    // Adds 1 for each object of type a and 0 for any other.
    for (o.first(); !o.eof(); o.next()) arcs += o.field("Typ").asString() == "a";
    EXPECT_EQ(arcs, 1);
    close();
}

}  // namespace
