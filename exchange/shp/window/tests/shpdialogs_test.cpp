// The shapefile dialogs over a small map: the layer grid's selection by
// click, F5, the keypad keys and the popup menu; the export range passed to
// the writer; the precinct names as file names; the import's progress form.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "exchange/shp/shpfiles.h"
#include "exchange/shp/window/shpdialogs.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::exchange::MapWindowView;
using kavro::exchange::shp::ShpContents;
using kavro::exchange::shp::ShpDialogEnvironment;
using kavro::exchange::shp::Timp_shp_dlg;
using kavro::exchange::shp::Tshp_dlg;

// Each case drives a dialog through its public widgets and then reads it back by the helpers
// below. Rows() gives the dialog's own data and the grid cells give what the user sees, so a
// change that reaches only one of the two shows up.
class ShpDialogTest : public exportmap_test::ExportMapFixture {
protected:
    // Without a view the dialog has no map window. Dialogs made within one case get the same two
    // ini paths, which is how a second dialog can check what the first one saved.
    ShpDialogEnvironment env(std::optional<MapWindowView> view = std::nullopt) const {
        ShpDialogEnvironment e;
        e.ExportIni = ProgramDir + "/bin/export.ini";
        e.ExportsIni = ProgramDir + "/bin/exporty.ini";
        e.DefaultFolder = ProgramDir + "/export";
        e.XYDecimals = 3;
        e.View = view;
        return e;
    }

    static std::vector<bool> selected(const Tshp_dlg& d) {
        std::vector<bool> out;
        for (const auto& r : d.Rows()) out.push_back(r.Selected);
        return out;
    }
    // Column 0 carries the check box of a row. This is read from the grid, unlike selected(), so
    // comparing both proves that the display follows the data.
    static std::vector<bool> checked(const Tshp_dlg& d) {
        std::vector<bool> out;
        for (int r = 0; r < d.LayerGrid()->rowCount(); ++r)
            out.push_back(d.LayerGrid()->item(r, 0)->checkState() == Qt::Checked);
        return out;
    }
    // Column 1 is the file name as the grid shows it, not yet the Target held in Rows().
    static std::vector<std::string> targets(const Tshp_dlg& d) {
        std::vector<std::string> out;
        for (int r = 0; r < d.LayerGrid()->rowCount(); ++r)
            out.push_back(d.LayerGrid()->item(r, 1)->text().toStdString());
        return out;
    }
    // The text is compared whole, with its "&" mnemonic, so "Zaznacz" would not match "&Zaznacz".
    // Null when nothing matches; the caller has to test it before trigger().
    static QAction* menuItem(const Tshp_dlg& d, const QString& text) {
        for (QAction* a : d.SelectionMenu()->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Plain file names for every row ("L1" ..): some layer names hold a "/".
    static void nameTargets(Tshp_dlg& d) {
        // Row 0 becomes "L1", so layer 1's points are looked for in L1_POINT.shp.
        for (int r = 0; r < d.LayerGrid()->rowCount(); ++r)
            d.LayerGrid()->item(r, 1)->setText(QString("L%1").arg(r + 1));
    }
    // EXPECT_TRUE does not stop the case: a failed read is reported and the count is still
    // returned. An expected count of 0 therefore also demands that the file could be read.
    static int shapes(const std::string& file) {
        ShpContents c;
        std::string error;
        EXPECT_TRUE(kavro::exchange::shp::ReadShapefile(file, c, error)) << file << ": " << error;
        return static_cast<int>(c.Shapes.size());
    }
};

TEST_F(ShpDialogTest, GridKeysClickAndMenuSelectRows) {
    fillMap();
    Tshp_dlg d(nullptr, table(), env());
    QTableWidget* g = d.LayerGrid();
    ASSERT_EQ(g->rowCount(), 4);
    ASSERT_EQ(selected(d), std::vector<bool>(4, true));
    g->setFocus();
    // F5 works on the current row, so the case fixes it at 0 before the first key.
    g->setCurrentCell(0, 0);

    QTest::keyClick(g, Qt::Key_F5);
    EXPECT_EQ(selected(d), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(g->currentRow(), 1) << "F5 moves on";
    EXPECT_EQ(g->item(0, 0)->background().color(), g->palette().color(QPalette::Button)) << "unselected row";
    EXPECT_EQ(g->item(1, 0)->background().style(), Qt::NoBrush);

    // Row 3 has no row below it: F5 must still toggle it while the current row stays.
    g->setCurrentCell(3, 0);
    QTest::keyClick(g, Qt::Key_F5);
    EXPECT_EQ(g->currentRow(), 3) << "the last row stays";
    EXPECT_EQ(selected(d), (std::vector<bool>{false, true, true, false}));

    // The keypad asterisk inverts every row: off, on, on, off becomes on, off, off, on.
    QTest::keyClick(g, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(selected(d), (std::vector<bool>{true, false, false, true}));
    QTest::keyClick(g, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(selected(d), std::vector<bool>(4, false));
    QTest::keyClick(g, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(selected(d), std::vector<bool>(4, true));
    QTest::keyClick(g, Qt::Key_Minus);  // not the keypad: an ordinary key
    EXPECT_EQ(selected(d), std::vector<bool>(4, true));

    // A click within the first 26 pixels of a data row toggles it.
    const QRect cell = g->visualItemRect(g->item(2, 0));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // grid. Ten pixels from the left is within the toggling strip; the click also makes row 2
    // current, which the menu cases below rely on.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_EQ(selected(d), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(g->currentRow(), 2);

    // The cases run in this order on one dialog, each starting from the state the one before left.
    // "&Zaznacz" toggles the active row both times without moving on: row 2 goes on in the first
    // case and off in the fourth, and the last case inverts that.
    struct Case {
        const char* item;
        std::vector<bool> after;
    } cases[] = {
        {"&Zaznacz", {true, true, true, true}},  // the active row, 2
        {"&Odznacz wszystkie", {false, false, false, false}},
        {"Zaznacz &wszystkie", {true, true, true, true}},
        {"&Zaznacz", {true, true, false, true}},
        {"Z&aznacz odwrotnie", {false, false, true, false}},
    };
    for (const Case& c : cases) {
        QAction* a = menuItem(d, QString::fromUtf8(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        a->trigger();
        EXPECT_EQ(selected(d), c.after) << c.item;
        EXPECT_EQ(checked(d), c.after) << c.item << ": the grid shows it";
    }
    EXPECT_EQ(menuItem(d, "&Zaznacz")->shortcut(), QKeySequence(Qt::Key_F5));

    // The selection reaches the settings.
    d.SaveShpSettings();
    // A fresh dialog reads the settings just saved, so it must show the state after the last menu
    // case, row 2 alone.
    Tshp_dlg again(nullptr, table(), env());
    EXPECT_EQ(selected(again), (std::vector<bool>{false, false, true, false}));
}

TEST_F(ShpDialogTest, RangeChoicesNeedAMapWindow) {
    fillMap();
    // With no view "whole map" is checked but disabled, so the user has no range to choose.
    Tshp_dlg none(nullptr, table(), env());
    EXPECT_TRUE(none.WholeMapButton()->isChecked());
    EXPECT_FALSE(none.WholeMapButton()->isEnabled());
    EXPECT_FALSE(none.WindowOnlyButton()->isEnabled());
    EXPECT_FALSE(none.WhollyInsideBox()->isEnabled());
    EXPECT_FALSE(none.ExportRange()) << "no window: the whole map";

    // A default view will do, because its presence enables the choices, whatever its numbers are.
    Tshp_dlg d(nullptr, table(), env(MapWindowView{}));
    EXPECT_TRUE(d.WindowOnlyButton()->isEnabled());
    EXPECT_FALSE(d.WhollyInsideBox()->isEnabled());
    // The wholly-inside box only has a meaning for the window range, so it must follow the radio
    // buttons in both directions.
    d.WindowOnlyButton()->setChecked(true);
    EXPECT_TRUE(d.WhollyInsideBox()->isEnabled());
    EXPECT_TRUE(d.ExportRange());
    d.WholeMapButton()->setChecked(true);
    EXPECT_FALSE(d.WhollyInsideBox()->isEnabled());
    EXPECT_FALSE(d.ExportRange());
}

// The window shows X 995 .. 1015, Y 1995 .. 2015: the parcel of layer 2 and
// the points 1 .. 5, not the line of layer 1 at X 1020 nor its helper point.
TEST_F(ShpDialogTest, WindowRangeReachesTheWriter) {
    fillMap();
    // X0 is the upper X and falls down the window's height, while Y0 is the left Y and grows along
    // its width. With k at 1 the 20 pixels of height reach from X 1015 down to 995, the 20 of
    // width from Y 1995 up to 2015.
    MapWindowView view;
    view.X0 = 1015;
    view.Y0 = 1995;
    view.k = 1;
    view.ClientHeight = 20;
    view.ClientWidth = 20;
    const std::string out = ProgramDir + "/wynik";
    // The window takes away the line of layer 1 (1 to 0) and its helper point (2 to 1); the other
    // counts must stay equal.
    struct Case {
        bool window;
        int layer1Points, layer1Lines, layer2Points, layer2Areas, layer4Points;
    } cases[] = {{false, 2, 1, 3, 1, 1}, {true, 1, 0, 3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Files of the pass before would satisfy the counts even if this export wrote nothing.
        std::filesystem::remove_all(out);
        Tshp_dlg d(nullptr, table(), env(view));
        nameTargets(d);
        d.FolderEdit()->setText(QString::fromStdString(out));
        (c.window ? static_cast<QRadioButton*>(d.WindowOnlyButton()) : d.WholeMapButton())->setChecked(true);
        d.ExportButton()->click();
        // One layer is spread over a file for each kind of shape, the row's target followed by
        // _POINT, _ARC or _POLYGON.
        EXPECT_EQ(shapes(out + "/L1_POINT.shp"), c.layer1Points);
        EXPECT_EQ(shapes(out + "/L1_ARC.shp"), c.layer1Lines);
        EXPECT_EQ(shapes(out + "/L2_POINT.shp"), c.layer2Points);
        EXPECT_EQ(shapes(out + "/L2_POLYGON.shp"), c.layer2Areas);
        EXPECT_EQ(shapes(out + "/L4_POINT.shp"), c.layer4Points);
    }
}

// Wholly inside: a parcel crossing the window's edge is left out.
TEST_F(ShpDialogTest, WhollyInsideLeavesOutObjectsOnTheEdge) {
    fillMap();
    MapWindowView view;
    view.X0 = 1015;
    view.Y0 = 1995;
    view.k = 1;
    view.ClientHeight = 20;
    view.ClientWidth = 10;  // Y up to 2005: the parcel reaches 2010
    const std::string out = ProgramDir + "/wynik";
    // The parcel runs from Y 2000 to 2010 and the window ends at 2005. Touching is enough while
    // the box is off (1 polygon), but not when it is on (0). The point file is the same in both
    // passes.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        std::filesystem::remove_all(out);
        Tshp_dlg d(nullptr, table(), env(view));
        nameTargets(d);
        d.FolderEdit()->setText(QString::fromStdString(out));
        d.WindowOnlyButton()->setChecked(true);
        d.WhollyInsideBox()->setChecked(whole);
        d.ExportButton()->click();
        EXPECT_EQ(shapes(out + "/L2_POLYGON.shp"), whole ? 0 : 1);
        EXPECT_EQ(shapes(out + "/L2_POINT.shp"), 1) << "point 1 only, at Y 2000";
    }
}

TEST_F(ShpDialogTest, PrecinctButtonsNameTheFiles) {
    fillMap();
    Tshp_dlg d(nullptr, table(), env());
    const std::vector<std::string> before = targets(d);
    EXPECT_EQ(d.PrecinctNameButton()->toolTip(),
              QString::fromUtf8("Jako nazwę pliku wstaw nazwę obrębu (dla map importowanych menagerem GEO, SWDE)"));
    EXPECT_EQ(d.PrecinctNumberButton()->toolTip(),
              QString::fromUtf8("Jako nazwę pliku wstaw numer obrębu (dla map importowanych menagerem GEO, SWDE)"));

    // No geo.ini, then one without the keys: nothing changes.
    d.PrecinctNameButton()->click();
    EXPECT_EQ(targets(d), before);
    {
        // The name stands under the wrong section, is empty in [T1], and NR_OBR is absent
        // altogether, so both buttons must leave the targets alone. The temporary stream closes
        // the file at the end of the statement, before the click reads it.
        std::ofstream(project() + "/geo.ini") << "[T2]\nNAZWA_OBR=Inny\n[T1]\nNAZWA_OBR=\n";
    }
    d.PrecinctNameButton()->click();
    d.PrecinctNumberButton()->click();
    EXPECT_EQ(targets(d), before);

    {
        std::ofstream(project() + "/geo.ini") << "[T1]\nNAZWA_OBR=Wola\nNR_OBR=0012\n";
    }
    d.PrecinctNumberButton()->click();
    // The row at index 1 takes the bare number; the others add "_" and their index from 0. The
    // leading zeros of "0012" survive, so the number is handled as text. The name below follows
    // the same pattern without the "_".
    EXPECT_EQ(targets(d), (std::vector<std::string>{"0012_0", "0012", "0012_2", "0012_3"}));
    d.PrecinctNameButton()->click();
    EXPECT_EQ(targets(d), (std::vector<std::string>{"Wola0", "Wola", "Wola2", "Wola3"}));
    d.SaveShpSettings();
    Tshp_dlg again(nullptr, table(), env());
    EXPECT_EQ(again.Rows().at(2).Target, "Wola2") << "the rows took them";
}

TEST_F(ShpDialogTest, SeveralFilesImportIsAFixedProgressForm) {
    // The files need not exist: the import starts only after the form is shown, and this one never
    // is.
    Timp_shp_dlg several(nullptr, {"a.shp", "b.shp"}, table());
    EXPECT_EQ(several.minimumHeight(), 100);
    EXPECT_EQ(several.maximumHeight(), 100);
    EXPECT_FALSE(several.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(several.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    // isVisibleTo() tells whether the button would appear if the form were shown; isVisible()
    // would be false for any button of a hidden form.
    EXPECT_FALSE(several.ImportButton()->isVisibleTo(&several));

    Timp_shp_dlg one(nullptr, {"a.shp"}, table());
    EXPECT_NE(one.maximumHeight(), 100) << "one file: the layer list, sized freely";
}

// Each file of several goes onto a layer named after it, made in the
// file's own import when the map has none.
TEST_F(ShpDialogTest, SeveralFilesGoOntoLayersNamedAfterThem) {
    const std::string folder = root_ + "/shp";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Drogi", "Rowy"}) {
        SHPHandle h = SHPCreate((folder + "/" + name).c_str(), SHPT_ARC);
        double x[] = {5000, 5010}, y[] = {6000, 6010};
        // A shapefile's X is the easting, which is the map's Y, so the two arrays are passed
        // swapped.
        SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 2, y, x, nullptr);
        // Index -1 appends a new shape. The library does not take over the object, hence the
        // destroy call, and SHPClose has to come before the import so that the headers are on
        // disk.
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
        SHPClose(h);
    }
    Timp_shp_dlg several(nullptr, {folder + "/Drogi.shp", folder + "/Rowy.shp"}, table());
    several.show();
    // The wait runs the event loop, which the form's timer needs, until the form hides itself.
    // ASSERT keeps the results of an unfinished import from being read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !several.isVisible(); }, 10000));
    ASSERT_EQ(several.Results().size(), 2u);
    for (const auto& r : several.Results()) {
        EXPECT_TRUE(r.Imported) << r.Error;
        EXPECT_EQ(r.Objects, 1);
    }
    // Counts the objects on the named layer through a cursor of its own; the comparison adds 1 for
    // a match and 0 otherwise.
    const auto layerOf = [&](const std::string& name) {
        const std::int32_t nr = kavro::layers::FindLayerNr(table(), name);
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        int objects = 0;
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) objects += o["Warstwa"].asInteger() == nr;
        return std::pair{nr, objects};
    };
    const auto [drogi, onDrogi] = layerOf("Drogi");
    const auto [rowy, onRowy] = layerOf("Rowy");
    EXPECT_GT(drogi, 0);
    // Consecutive numbers show that the second layer was made right after the first, in the order
    // of the files.
    EXPECT_EQ(rowy, drogi + 1);
    EXPECT_EQ(onDrogi, 1);
    EXPECT_EQ(onRowy, 1);
}

}  // namespace
