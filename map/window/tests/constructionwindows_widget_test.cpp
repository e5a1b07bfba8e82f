// The select tool's label pages, fill and line-style windows, the
// side-label tool and the drawing popup's ending items on a shown map
// window, reached as the user reaches them: the button column, the page
// buttons, the tool bar and the popup menu. Every edit leaves the map
// consistent.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/window/constructionwindows.h"
#include "map/control/drawpopup.h"
#include "map/control/drawtool.h"
#include "map/control/pointpick.h"
#include "map/control/restyle.h"
#include "map/control/sidelabels.h"
#include "map/window/sidelabelswindow.h"
#include "map/window/textdialogwindow.h"
#include "map/control/texttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

// Runs the label, fill, line-style, side-label and drawing-popup controls of a shown map window
// and compares the rows they leave in the tables. The fixture opens the window on one selectable,
// editable layer and offers helpers that seed points and squares, press buttons and read labels
// and objects back. Modal choices are replaced by assigning the window's Choose hooks, whose
// return value stands for accept or cancel. Tests that edit the map finish with a consistency
// check over its tables. A few plain tests exercise a dialog, the fill preview and the popup rules
// without a window.
struct Text {
    std::string Napis, TypO, Font;
    std::int64_t IdO = 0, Kolor = 0;
    double W = 0;
};

class ConstructionWindows : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Installed before the window is created and removed after it is destroyed, so warnings
        // and progress raised during a test are recorded in ui_.
        previousUi_ = kavro::ui::install(&ui_);
        // The layer's kind comes from a virtual method, so a derived fixture can change it. That
        // works because gtest calls SetUp after construction, when the override is already in
        // force.
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin, layerKind());
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(400, 320);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    virtual std::string layerKind() const { return ""; }
    MapController& c() { return window_->Controller(); }
    // A numbered point under the image's pixel.
    std::int32_t pointAt(QPoint pixel, const std::string& number) {
        const MapPoint m = c().PixelToMap(pixel.x(), pixel.y());
        Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString(number);
        p.field("x").setFloat(m.X);
        p.field("y").setFloat(m.Y);
        p.field("h").setFloat(kavro::store::NoValue);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(0);
        p.field("warstwa").setInteger(1);
        p.post();
        return static_cast<std::int32_t>(p.rowId());
    }
    // A closed object in map metres on layer 1.
    std::int32_t square(double x0, double y0, double side) {
        Ttabele& t = table();
        const double xy[4][2] = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
        for (int i = 0; i < 4; ++i) t.Vertices[static_cast<std::size_t>(i)] = {-1, xy[i][0], xy[i][1], 0};
        t.VertexCount = 4;
        double area = 0;
        return t.StoreObject(-1, 1, 0, 'z', false, area);
    }
    // A button is reachable only through its group, so the column is unfolded and the group that
    // lists the button is clicked first. An unknown name fails the assertion, which ends this
    // helper but not the test.
    void press(const char* button) {
        ConstructionColumn* column = window_->Pnl1();
        if (column->Folded()) column->findChild<QToolButton*>("sb1")->click();
        for (const ButtonGroup& g : ButtonGroups())
            for (const char* b : g.Buttons)
                if (std::string(b) == button) column->findChild<QToolButton*>(g.Name)->click();
        auto* b = column->findChild<QToolButton*>(button);
        ASSERT_TRUE(b) << button;
        b->click();
    }
    QPushButton* pageButton(const char* name) { return window_->PanelObl()->findChild<QPushButton*>(name); }
    QLineEdit* field(const char* name) { return window_->PanelObl()->findChild<QLineEdit*>(name); }
    QAction* action(const char* name) { return window_->findChild<QAction*>(name); }
    // Copies the label table into plain records. Nulls get values of their own, so they can be
    // told from stored ones: a null Id_o reads as 0 where an unlinked label holds -1, and a null
    // kolor reads as -2 where -1 is a value a colour can take.
    std::vector<Text> texts() {
        std::vector<Text> out;
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next())
            out.push_back({n.field("Napis").asString(), n.field("Typ_o").isNull() ? "" : n.field("Typ_o").asString(),
                           n.field("Font").asString(), n.field("Id_o").isNull() ? 0 : n.field("Id_o").asInteger(),
                           n.field("kolor").isNull() ? -2 : n.field("kolor").asInteger(), n.field("W").asFloat()});
        return out;
    }
    // A null field comes back as -99, which no test expects, so a value that was never written
    // fails the comparison.
    std::int64_t objectField(std::int32_t idO, const char* name) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(idO));
        return o.field(name).isNull() ? -99 : o.field(name).asInteger();
    }
    std::vector<std::int32_t> objectsOfType(const std::string& typ) {
        std::vector<std::int32_t> out;
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); !o.eof(); o.next())
            if (o.field("Typ").asString() == typ) out.push_back(static_cast<std::int32_t>(o.rowId()));
        return out;
    }
    // Prints the first fault only, which is enough to point at the broken rule.
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // Runs what the window does when its popup is about to open, without showing the menu, which
    // would take over the input. Call it before reading an item's state, as that is when the items
    // are brought up to date.
    void openPopup() { emit window_->PopupMenu()->aboutToShow(); }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

// "Czołówki" on the tool bar: the settings dialog without the insert modes,
// then each pair of clicks on points labels the side between them with an
// unlinked label in the dialog's colour; cancelled, the select tool.
TEST_F(ConstructionWindows, SideLabelToolLabelsTheClickedSide) {
    const QPoint a(60, 60), b(200, 60);
    pointAt(a, "1");
    pointAt(b, "2");
    // Starts as true so that the later check for false also proves that the hook was called.
    bool insertModes = true;
    window_->ChooseSideLabelSettings = [&](bool enabled, SideLabelDialogValues& v) {
        insertModes = enabled;
        v.Whiskers = true;
        v.Colour = 0x0000FF;
        v.Position = 0;
        return true;
    };
    QAction* button = action("SpeedButton17");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QString::fromUtf8("Czołówki"));
    button->trigger();
    EXPECT_FALSE(insertModes);
    EXPECT_EQ(c().CurrentTool(), tool::SideLabels);
    EXPECT_TRUE(button->isChecked());

    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, a);
    EXPECT_TRUE(window_->SideLabelPicks().Pending());
    // Moving the pointer between the clicks must neither end the pair nor store a label.
    QTest::mouseMove(window_->Im(), QPoint(150, 100));
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, b);
    EXPECT_FALSE(window_->SideLabelPicks().Pending());
    double xa = 0, ya = 0, xb = 0, yb = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "1", xa, ya));
    ASSERT_TRUE(LookupPanelPoint(table(), "2", xb, yb));
    std::vector<Text> t = texts();
    ASSERT_EQ(t.size(), 1u);
    // The label's text is the distance between the stored points, written with the map's own
    // decimals and with the whiskers chosen in the hook.
    EXPECT_EQ(t[0].Napis, SideLabelText(std::hypot(xb - xa, yb - ya), c().Options().Renderer.XYDecimals, true));
    EXPECT_EQ(t[0].TypO, "");
    // An id of -1 with an empty type is a label that belongs to no element.
    EXPECT_EQ(t[0].IdO, -1);
    EXPECT_EQ(t[0].Kolor, 0x0000FF);
    expectConsistent();

    // The next click starts a new pair; a tool change forgets it.
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, a);
    EXPECT_TRUE(window_->SideLabelPicks().Pending());
    window_->SetTool(tool::Select);
    EXPECT_FALSE(window_->SideLabelPicks().Pending());
    // The half-finished pair left nothing behind.
    EXPECT_EQ(texts().size(), 1u);

    window_->ChooseSideLabelSettings = [](bool, SideLabelDialogValues&) { return false; };
    button->trigger();
    EXPECT_EQ(c().CurrentTool(), tool::Select);

    // Without an editable layer: the warning and the select tool.
    setLayerFlag(1, "Edytowalna", false);
    // Earlier messages are dropped so that the count below covers this one press.
    ui_.clear();
    button->trigger();
    EXPECT_EQ(c().CurrentTool(), tool::Select);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
}

// "wstaw opis dla czołówek" runs the gauge over each chosen layer's objects.
TEST_F(ConstructionWindows, LayerLabelsRunTheGauge) {
    square(0, 0, 10);
    square(20, 0, 10);
    window_->ChooseLayers = [](bool sideLabels) -> std::optional<std::vector<std::int32_t>> {
        // The hook is told that layers are being chosen for side labels, and the settings hook
        // below must get the insert modes enabled, unlike on the tool bar.
        EXPECT_TRUE(sideLabels);
        return std::vector<std::int32_t>{1};
    };
    window_->ChooseSideLabelSettings = [](bool enabled, SideLabelDialogValues& v) {
        EXPECT_TRUE(enabled);
        v.Whiskers = false;
        v.InsertMode = 0;
        return true;
    };
    // The starts are compared as a difference, so progress shown earlier in the test does not
    // matter.
    const int starts = ui_.progressStarts();
    window_->InsertSideLengthLabels();
    EXPECT_EQ(ui_.progressStarts() - starts, 1);
    // The gauge counts objects, not sides: two squares make a maximum of 2, while their four sides
    // each give the 8 labels below.
    EXPECT_EQ(ui_.progressMaximum(), 2);
    EXPECT_EQ(ui_.progressPosition(), 2);
    EXPECT_FALSE(ui_.progressVisible());
    EXPECT_EQ(texts().size(), 8u);
    expectConsistent();
}

// "Wstaw" of the side page takes the text settings' font, "pod linią" and
// the whiskers for the highlighted object; "Czcionka" edits those settings.
TEST_F(ConstructionWindows, SidePageWritesWithTheTextFont) {
    const std::int32_t z = square(0, 0, 10);
    press("sbt22");
    ASSERT_TRUE(pageButton("sb22_w"));
    window_->ChooseLabelFont = [](std::string& font, char& style, double& height) {
        font = "@TEST";
        style = 'b';  // bold
        height = 4;
        return true;
    };
    pageButton("sb7")->click();
    const TextSettingsRecord& s = c().Texting().TextSettings;
    EXPECT_EQ(s.FontName, "@TEST");
    EXPECT_EQ(s.Height, 4);
    // The hook gives no width. For the chosen height of 4 the settings end up with a width of 2.
    EXPECT_EQ(s.Width, 2);
    EXPECT_TRUE(s.Bold);
    EXPECT_FALSE(s.Italic);
    // The chosen height must also reach the controller's general settings, not just the text tool.
    EXPECT_EQ(c().Settings().Text.Height, 4);

    // These choices are made before the first press of the insert button, so that press writes
    // nothing for want of a highlight and not for want of settings.
    window_->PanelObl()->findChild<QRadioButton*>("rg22_2")->click();
    window_->PanelObl()->findChild<QCheckBox*>("cb7")->setChecked(true);
    // Nothing without a highlighted element.
    pageButton("sb22_w")->click();
    EXPECT_TRUE(texts().empty());
    c().HighlightElement(z, 'z');
    pageButton("sb22_w")->click();
    const std::vector<Text> t = texts();
    ASSERT_EQ(t.size(), 4u);
    for (const Text& x : t) {
        EXPECT_EQ(x.Napis, SideLabelText(10, c().Options().Renderer.XYDecimals, true));
        // Labels made for a highlighted object carry the type "L", where the tool bar's labels
        // have none.
        EXPECT_EQ(x.TypO, "L");
        // The stored font is the name with the style letter appended: "@TEST" and 'b' give
        // "@TESTb".
        EXPECT_EQ(x.Font, "@TESTb");
        // W holds the height of 4, not the width of 2.
        EXPECT_EQ(x.W, 4);
    }
    // The page's choices are kept in the settings: the button rg22_2 gives position 2 and the
    // ticked box gives the whiskers.
    EXPECT_EQ(c().Settings().SideLabels.Position, 2);
    EXPECT_TRUE(c().Settings().SideLabels.Whiskers);
    EXPECT_EQ(c().Settings().SideLabels.InsertMode, 0);
    expectConsistent();
}

// Without a font hook the map's own dialog opens; cancelled, nothing changes.
TEST_F(ConstructionWindows, LabelFontButtonOpensTheFontDialog) {
    press("sbt21");
    const double before = c().Texting().TextSettings.Height;
    bool seen = false;
    // Queued before the click because the dialog blocks the click until it is closed; the timer
    // then fires inside the dialog's own event loop. Any other modal window is closed too, so a
    // wrong dialog fails the test instead of hanging it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TLabelFont*>(QApplication::activeModalWidget());
        seen = d != nullptr;
        if (seen) {
            EXPECT_EQ(d->windowTitle(), "Czcionka");
            d->reject();
        } else if (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    pageButton("sb6")->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(c().Texting().TextSettings.Height, before);
}

// sbt33: the fill window; its preview chooses the fill, "Zastosuj" gives it
// to the highlighted object.
TEST_F(ConstructionWindows, FillWindowChoosesAndAppliesTheFill) {
    const std::int32_t z = square(0, 0, 10);
    press("sbt33");
    Tfw_wypel* w = window_->FillWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Wypełnienie"));
    EXPECT_EQ(c().CurrentTool(), tool::Select);
    // This button opens a window of its own and starts no pick, so the sub-mode stays 0.
    EXPECT_EQ(c().SelectSubMode(), 0);
    // One number carries both pattern and colour. Applying it splits them again into the fields
    // wzor, 3, and wzor_kolor, 0x00FF00.
    const std::int32_t chosen = FillValue(3, 0x00FF00);
    window_->ChooseFill = [&](std::int32_t& v) {
        v = chosen;
        return true;
    };
    QTest::mouseClick(w->Preview(), Qt::LeftButton);
    EXPECT_EQ(w->Fill(), chosen);
    // Without a highlight: the warning, no change.
    w->ApplyButton()->click();
    // Asserted first because back() on an empty list is undefined.
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Nie wybrano obiektu.");
    c().HighlightElement(z, 'z');
    w->ApplyButton()->click();
    EXPECT_EQ(objectField(z, "wzor"), 3);
    EXPECT_EQ(objectField(z, "wzor_kolor"), 0x00FF00);
    expectConsistent();
}

// The side-label dialog shows and gives back the labels' colour.
TEST(SideLabelDialog, KeepsTheColour) {
    SideLabelDialogValues v;
    v.Colour = 0x00FF00;
    TCzo2Map d(v, false);
    ASSERT_TRUE(d.ColourBox());
    EXPECT_EQ(d.ColourBox()->colour(), 0x00FF00);
    EXPECT_EQ(d.Values().Colour, 0x00FF00);
    // The value -1 must pass through the colour box unchanged and not be turned into a real
    // colour.
    d.ColourBox()->setColour(-1);
    EXPECT_EQ(d.Values().Colour, -1);
    // The dialog was built with false, so the insert modes are shown but cannot be chosen.
    EXPECT_FALSE(d.InsertGroup()->isEnabled());
}

TEST(FillPreview, PatternsAndTheMaskingFill) {
    const auto centre = [](std::int32_t value) {
        return FillPreviewImage(40, 20, value, 0xC0C0C0).pixelColor(20, 10);
    };
    // Map colours keep red in the lowest byte, so 0x0000FF is QColor(0xFF, 0, 0).
    EXPECT_EQ(centre(FillValue(1, 0x0000FF)), QColor(0xFF, 0, 0));  // solid, the colour
    EXPECT_EQ(centre(FillValue(8, 0x0000FF)), QColor(Qt::white));   // masking: white
    EXPECT_EQ(centre(FillValue(0, 0x0000FF)), QColor(0xC0, 0xC0, 0xC0));  // none: the page
    const QImage hatch = FillPreviewImage(40, 20, FillValue(2, 0x0000FF), 0xC0C0C0);
    int coloured = 0;
    // Walks the 18 rows from 1 to 18 of the middle column. A hatch must colour some of them but
    // not all, which tells it from both an empty and a solid fill.
    for (int y = 1; y < 19; ++y) coloured += hatch.pixelColor(20, y) == QColor(0xFF, 0, 0);
    EXPECT_GT(coloured, 0);
    EXPECT_LT(coloured, 18);
}

// sbt34: the line-style window; while shown, new objects take its line type
// and colour; "Zmień styl" sets them and the palette; "Zastosuj" gives them
// to the highlighted object; hidden, the drawing's own come back.
TEST_F(ConstructionWindows, LineStyleWindowGivesItsStyle) {
    const std::int32_t z = square(0, 0, 10);
    DrawInput& d = c().Drawing();
    // Saved before the window opens, because showing it replaces the drawing's type and colour.
    // The reference d goes on reading the live values.
    const std::int32_t ownType = d.CurrentLineType, ownColour = d.CurrentColour;
    // Created before the button is pressed, so signals sent on opening are counted as well. The
    // checks therefore look at the last one.
    QSignalSpy palette(window_.get(), &Tmapa::paletteColourChanged);
    press("sbt34");
    Tfw_styl_linii* w = window_->LineStyleWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(d.CurrentLineType, w->LineType());
    window_->ChooseLineStyle = [](std::int32_t& type, std::int32_t& colour) {
        type = 258;
        colour = 0x0000FF;
        return true;
    };
    w->ChangeButton()->click();
    EXPECT_EQ(w->LineType(), 258);
    EXPECT_EQ(w->Colour(), 0x0000FF);
    EXPECT_EQ(d.CurrentLineType, 258);
    EXPECT_EQ(d.CurrentColour, 0x0000FF);
    ASSERT_FALSE(palette.isEmpty());
    EXPECT_EQ(palette.last().at(0).toInt(), 0x0000FF);
    c().HighlightElement(z, 'z');
    w->ApplyButton()->click();
    EXPECT_EQ(objectField(z, "Typ_l"), 258);
    EXPECT_EQ(objectField(z, "kolor"), 0x0000FF);
    expectConsistent();
    w->hide();
    EXPECT_EQ(d.CurrentLineType, ownType);
    EXPECT_EQ(d.CurrentColour, ownColour);
    // On hiding, the palette is sent -1, whatever the drawing's own colour is.
    EXPECT_EQ(palette.last().at(0).toInt(), -1);
}

// "Oblicz" of the perpendicular with "czołówka": the end point and the line
// from the existing start point are one edit.
TEST_F(ConstructionWindows, ComputeStoresTheEndPointAndTheLine) {
    pointAt({60, 60}, "1");
    pointAt({200, 60}, "2");
    // The id is kept to show that the new line uses point 3 itself and not a copy of it.
    const std::int32_t start = pointAt({130, 60}, "3");
    press("sbt12");
    QTest::keyClicks(field("p_p1"), "1");
    QTest::keyClicks(field("p_k1"), "2");
    QTest::keyClicks(field("nr1"), "3");
    window_->PanelObl()->findChild<QRadioButton*>("rb14")->click();
    QTest::keyClicks(field("p_c1"), "0.5");
    QTest::keyClicks(field("nrk1"), "K1");
    auto* compute = window_->PanelObl()->findChild<QPushButton*>("obl_btn");
    ASSERT_TRUE(compute->isEnabled());
    compute->click();
    double x = 0, y = 0;
    std::int32_t end = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "K1", x, y, &end));
    const std::vector<std::int32_t> lines = objectsOfType("o");
    ASSERT_EQ(lines.size(), 1u);
    Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
    // The object's Id field names its first row in L, and Next leads from there to the following
    // one. Each row's Id_p is the point at that vertex, so the line must run from point 3 to K1.
    ASSERT_TRUE(l.findRowId(objectField(lines[0], "Id")));
    EXPECT_EQ(l.field("Id_p").asInteger(), start);
    // The value of Next is read from the current row before the search moves the cursor.
    ASSERT_TRUE(l.findRowId(l.field("Next").asInteger()));
    EXPECT_EQ(l.field("Id_p").asInteger(), end);
    expectConsistent();
}

// Repeats the window setup with only the layer's kind changed to "d", so the same input can be
// compared on both kinds of layer.
class ParcelLayerConstructions : public ConstructionWindows {
    std::string layerKind() const override { return "d"; }
};

// On a parcel layer the point is stored, no line.
TEST_F(ParcelLayerConstructions, ComputeStoresNoLine) {
    pointAt({60, 60}, "1");
    pointAt({200, 60}, "2");
    pointAt({130, 60}, "3");
    press("sbt12");
    QTest::keyClicks(field("p_p1"), "1");
    QTest::keyClicks(field("p_k1"), "2");
    QTest::keyClicks(field("nr1"), "3");
    window_->PanelObl()->findChild<QRadioButton*>("rb14")->click();
    QTest::keyClicks(field("p_c1"), "0.5");
    QTest::keyClicks(field("nrk1"), "K1");
    window_->PanelObl()->findChild<QPushButton*>("obl_btn")->click();
    double x = 0, y = 0;
    // The point must be there, which shows that the computation ran and that only the line was
    // left out.
    EXPECT_TRUE(LookupPanelPoint(table(), "K1", x, y));
    EXPECT_TRUE(objectsOfType("o").empty());
    expectConsistent();
}

TEST(DrawingPopup, WhenTheEndingItemsAreOffered) {
    // Each row holds a tool, the number of vertices placed so far and whether finishing is
    // offered. A closed object needs 3 vertices and an open one 2, so their rows stand on both
    // sides of the limit; Circle is refused even with 3.
    struct Case {
        int tool, count;
        bool finish;
    } cases[] = {
        {tool::ClosedObject, 2, false}, {tool::ClosedObject, 3, true}, {tool::Masking, 3, true},
        {tool::OpenObject, 1, false},   {tool::OpenObject, 2, true},   {tool::ContourLinks, 2, true},
        {tool::Curve, 2, true},         {tool::MarkByArea, 2, false},  {tool::PrintArea, 3, true},
        {tool::Lasso, 3, true},         {tool::Select, 5, false},      {tool::Circle, 3, false},
    };
    for (const Case& k : cases) {
        // Adds the tool and the count to a failure, since every case shares the same check line.
        SCOPED_TRACE(testing::Message() << k.tool << " " << k.count);
        EXPECT_EQ(FinishOffered(k.tool, k.count), k.finish);
    }
    for (int t : {4, 7, 30}) EXPECT_TRUE(PerpendicularItemShown(t));
    for (int t : {6, 19, 20, 26}) EXPECT_FALSE(PerpendicularItemShown(t));
}

// "zakończ" stores the closed object being drawn; "rysuj prostopadle"
// switches the pointer's constraint and shows it checked.
TEST_F(ConstructionWindows, PopupFinishesTheObjectAndDrawsPerpendicular) {
    // The map has no points in this test, so the clicks land on free places.
    c().Settings().SnapFreeClicks = true;
    window_->SetTool(tool::ClosedObject);
    QAction* finish = action("zakocz1");
    QAction* perpendicular = action("rysujprostopadle1");
    ASSERT_TRUE(finish);
    ASSERT_TRUE(perpendicular);
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(160, 60));
    openPopup();
    EXPECT_TRUE(finish->isVisible());
    // With two vertices the item is shown for the tool but stays off; the third click further down
    // turns it on.
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_TRUE(perpendicular->isVisible());
    EXPECT_FALSE(perpendicular->isChecked());
    perpendicular->trigger();
    EXPECT_TRUE(c().PerpendicularMode);
    openPopup();
    EXPECT_TRUE(perpendicular->isChecked());
    // Switched off again before the third click, so that vertex is placed without the constraint.
    perpendicular->trigger();
    EXPECT_FALSE(c().PerpendicularMode);

    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(160, 160));
    openPopup();
    ASSERT_TRUE(finish->isEnabled());
    finish->trigger();
    // Finishing empties the list of vertices being drawn, and exactly one closed object is stored.
    EXPECT_EQ(c().VertexCount, 0);
    EXPECT_EQ(objectsOfType("z").size(), 1u);
    expectConsistent();

    // With the select tool both items are hidden, not just disabled.
    window_->SetTool(tool::Select);
    openPopup();
    EXPECT_FALSE(finish->isVisible());
    EXPECT_FALSE(perpendicular->isVisible());
}

}  // namespace
