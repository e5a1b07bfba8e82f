// The export dialog's window over a small map: every mode's caption, action
// and layout, the grid's selection by click, F5 and the keypad keys, and the
// settings stored by either button (also when cancelled, Esc too).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/datasets/layerdatasets.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "core/store/Ttabele.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::exchange::ExportDialogEnvironment;
using kavro::exchange::MapWindowView;
using kavro::exchange::Tfrmexpms;

// Adds to the map fixture the dialog's file paths, a driver for its modal file dialog and a reader
// of stored objects. Tests usually put the dialog in a block of its own, so that it is destroyed
// before the files it wrote are read.
class ExportWindowTest : public exportmap_test::ExportMapFixture {
protected:
    // The initialisers are positional and all strings, so a swapped pair would still compile;
    // their order has to follow ExportDialogEnvironment. The members after EwmapaCodeFile keep
    // their defaults, which leaves ProgramDir and DgnSeedFile empty for the "ms" test to fill.
    ExportDialogEnvironment env() const {
        const std::string bin = ProgramDir + "/bin/";
        return ExportDialogEnvironment{bin + "export.ini", bin + "linieacad.dxf", ProgramDir + "/export", bin + "ems.ini", bin + "celki.ems",
                bin + "uzytki.ini", bin + "Kody-Ewmapa.txt"};
    }

    // Clicks the action button; the file dialog that opens takes `files`
    // (none: it is cancelled) and its filters are kept.
    void runAction(Tfrmexpms& d, const QStringList& files = {}) {
        // Cleared on each run, so that a dialog seen by an earlier run cannot satisfy the check.
        // The filters are not cleared and hold the text of the last file dialog met.
        fileDialogShown = false;
        // The click below does not return while a modal file dialog is open. The timer is
        // therefore set first and fires inside that dialog's own event loop.
        QTimer::singleShot(0, [&] {
            // If another kind of modal window is active, or none, the cast gives null: the flag
            // stays false and nothing is accepted.
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            fileDialogShown = true;
            filters = f->nameFilters().join(";;").toStdString();
            if (files.isEmpty()) {
                QMetaObject::invokeMethod(f, "reject");
                return;
            }
            // Just the first name is used; runs that need several files go through MifOpenDialog
            // instead.
            f->selectFile(files.front());
            // QFileDialog's accept is protected, so it is called by name through the meta-object;
            // the slot is virtual and QFileDialog's own version runs.
            QMetaObject::invokeMethod(f, "accept");
        });
        d.BitBtn1->click();
    }

    // The closed objects of a layer as (X, Y) vertices, in stored order.
    std::vector<std::vector<std::pair<double, double>>> closedOn(std::int32_t layer, char typ) {
        // Works in two passes: the keys are gathered through a second, read-only cursor, and the
        // objects are loaded after the block has ended that cursor's life. The table's own
        // position is thus not used for the scan.
        std::vector<std::pair<std::int32_t, std::int32_t>> ids;
        {
            kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
            for (o.first(); o.hasCurrent() && !o.eof(); o.next())
                if (o["Warstwa"].asInteger() == layer && o["Typ"].asString() == std::string(1, typ))
                    ids.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()), static_cast<std::int32_t>(o["Id"].asInteger())});
        }
        std::vector<std::vector<std::pair<double, double>>> out;
        for (auto [idO, id] : ids) {
            // An object that fails to load is left out, so the size of the result counts loaded
            // objects, not matching records.
            if (!table().LoadObject(idO, id, typ)) continue;
            std::vector<std::pair<double, double>> v;
            // LoadObject fills the table's shared vertex buffer, which the next object overwrites,
            // so the vertices are copied out each time.
            for (int i = 0; i < table().VertexCount; ++i) v.push_back({table().Vertices[i].X, table().Vertices[i].Y});
            out.push_back(v);
        }
        // Leaves the table with no vertices of the last object read, so that the helper does not
        // affect what the test does next.
        table().VertexCount = 0;
        return out;
    }

    // A reference to the growing list of messages, which covers the whole test and not just the
    // last dialog. Tests that look at single messages take a copy.
    const std::vector<kavro::ui::ScriptedUi::Shown>& shown() const { return ui_.shown(); }

    bool fileDialogShown = false;
    std::string filters;
};

TEST_F(ExportWindowTest, EveryModeHasItsLayout) {
    // The row counts tell which modes put a points row above the layers: the map has four layer
    // rows, so "gi" and "ewi" expect 4 + 1 = 5 and the other modes listed here 4.
    struct Case {
        const char* mode;
        const char* caption;
        const char* action;
        bool enabled;
        int rows;
    } cases[] = {
        {"dxf", "Eksport do Auto Cad'a", "&Eksportuj", true, 4},
        {"ms", "Eksport do Microstation - Skala mapy 1:500", "&Eksportuj", true, 4},
        {"mi", "Eksport do Map Info", "&Eksportuj", true, 4},
        {"imi", "Import z Map Info na wybraną warstwe", "&Importuj", true, 4},
        {"gi", "Eksport do GeoInfo", "&Eksportuj", true, 5},
        {"gi26", "Eksport do GeoInfo 2.6", "&Eksportuj", true, 4},
        {"ewi", "Import z EwMapy na wybraną warstwe", "&Importuj", true, 5},
        {"etango", "Export do TANGO", "&Eksportuj", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Without a map window view the range cannot be taken from the window, so rw has to be
        // disabled; the dialog built after the loop passes a view and expects rnw enabled.
        Tfrmexpms d(c.mode, table(), std::nullopt, env());
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.BitBtn1->text(), QString::fromUtf8(c.action));
        EXPECT_EQ(d.BitBtn1->isEnabled(), c.enabled) << "only the built writers run";
        EXPECT_EQ(d.grid->rowCount(), c.rows);
        EXPECT_FALSE(d.rw->isEnabled()) << "no map window";
    }
    Tfrmexpms d("dxf", table(), MapWindowView{1000, 2000, 1, 0, 0, 100, 100}, env());
    EXPECT_TRUE(d.rnw->isEnabled());
    // Column 5 holds the target in the other program; its heading changes with the mode, and some
    // modes hide it.
    EXPECT_FALSE(d.grid->isColumnHidden(5));
    EXPECT_EQ(d.grid->horizontalHeaderItem(5)->text(), "Warstwa Auto Cad'a");
    EXPECT_TRUE(d.page1->isTabVisible(d.page1->indexOf(d.tab_par2)));
    EXPECT_TRUE(std::filesystem::is_directory(ProgramDir + "/export")) << "the export folder is made";
}

// The EWMAPA, InRoads and Nobel modes: a points row first, their file column
// and their panels.
TEST_F(ExportWindowTest, EwmapaInRoadsAndNobelLayouts) {
    // A null fileHeading means that the mode has no target column, and column 5 must then be
    // hidden.
    struct Case {
        const char* mode;
        const char* caption;
        const char* action;
        const char* fileHeading;
        bool panel, codeFile, importGroup;
    };
    for (const Case& c : {Case{"ew", "Eksport do EwMapy", "&Eksportuj", "Plik EwMapy", true, true, false},
                          Case{"inroads", "Eksport do InRoads", "&Eksportuj", "Plik InRoads", true, false, false},
                          Case{"nobel", "Eksport do Nobla", "&Eksportuj", "Plik Nobla", false, false, false},
                          Case{"ewi", "Import z EwMapy na wybraną warstwe", "&Importuj", nullptr, false, false, true}}) {
        SCOPED_TRACE(c.mode);
        Tfrmexpms d(c.mode, table(), std::nullopt, env());
        // isVisible is true just when the widget and its parents are all shown, so the panel
        // checks below would fail on a dialog that was built but not shown.
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.BitBtn1->text(), QString::fromUtf8(c.action));
        EXPECT_TRUE(d.BitBtn1->isEnabled());
        // Asserted, not expected: with an empty grid the item read on the next line would be a
        // null pointer. More than one row means the points row and at least one layer.
        ASSERT_GT(d.grid->rowCount(), 1);
        EXPECT_EQ(d.grid->item(0, 1)->text(), "Punkty");
        if (c.fileHeading) {
            EXPECT_FALSE(d.grid->isColumnHidden(5));
            EXPECT_EQ(d.grid->horizontalHeaderItem(5)->text(), QString::fromUtf8(c.fileHeading));
        } else {
            EXPECT_TRUE(d.grid->isColumnHidden(5));
        }
        EXPECT_EQ(d.pewmapa->isVisible(), c.panel);
        // "ew" and "inroads" share the panel, but the code table's box appears in "ew" alone; this
        // check tells the two apart.
        EXPECT_EQ(d.chkkodyewmapa->isVisible(), c.codeFile);
        EXPECT_EQ(d.grup_import_ew->isVisible(), c.importGroup);
        EXPECT_EQ(d.chkoperat->isVisible(), c.importGroup);
    }
}

// Every shown heading of the layer grid is whole ("Warstwa Auto Cad'a" too)
// and the grid shows all its columns without scrolling sideways.
TEST_F(ExportWindowTest, LayerGridHeadingsAreWhole) {
    for (const char* mode : {"dxf", "ms", "mi", "imi", "gi", "gi26", "ew", "ewi", "etango"}) {
        SCOPED_TRACE(mode);
        Tfrmexpms d(mode, table(), std::nullopt, env());
        d.show();
        // Lets the layout settle, since section widths and the viewport's width are final only
        // after the show events have been handled.
        QApplication::processEvents();
        const QHeaderView* h = d.grid->horizontalHeader();
        const QFontMetrics fm(h->font());
        // Starts at 1 because column 0 carries the tick.
        for (int c = 1; c < d.grid->columnCount(); ++c) {
            if (d.grid->isColumnHidden(c)) continue;
            const QString head = d.grid->horizontalHeaderItem(c)->text();
            // The size hint includes the style's margins, while the next check compares with the
            // bare text; together they catch a heading that is cut off or touches the edge.
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << head.toStdString();
            EXPECT_GT(h->sectionSize(c), fm.horizontalAdvance(head)) << head.toStdString();
        }
        // If the sections together are no wider than the viewport, no horizontal scroll bar is
        // needed.
        EXPECT_LE(h->length(), d.grid->viewport()->width());
        for (int r = 0; r < d.grid->rowCount(); ++r)
            EXPECT_LT(d.grid->fontMetrics().horizontalAdvance(d.grid->item(r, 1)->text()), d.grid->columnWidth(1))
                << d.grid->item(r, 1)->text().toStdString();
        EXPECT_LE(d.frameGeometry().width(), 1366);
    }
}

// The MicroStation parameters are read on the first change of page and
// written when the dialog closes only then; the land-use table of "ewi" is
// kept by either button.
TEST_F(ExportWindowTest, ParameterFilesOfTheOtherModes) {
    const std::string ems = ProgramDir + "/bin/ems.ini";
    {
        // Closing without a change of page leaves the optional parameters empty, and the save then
        // has nothing to write.
        Tfrmexpms d("ms", table(), std::nullopt, env());
        d.CancelBtn->click();
    }
    EXPECT_FALSE(std::filesystem::exists(ems)) << "never read, never written";
    {
        Tfrmexpms d("ms", table(), std::nullopt, env());
        EXPECT_FALSE(d.MicroStation());
        // Any change of page loads the parameters; the range page is used here to show that it
        // need not be the parameters page.
        d.page1->setCurrentWidget(d.tab_obszar);
        ASSERT_TRUE(d.MicroStation());
        EXPECT_FALSE(d.MicroStation()->Cells.empty()) << "a cell row per code";
        d.CancelBtn->click();
    }
    EXPECT_TRUE(std::filesystem::exists(ems));
    {
        Tfrmexpms d("ewi", table(), std::nullopt, env());
        // Unlike the "ms" parameters, this table is present as soon as the dialog is built, with
        // no change of page.
        EXPECT_EQ(d.LandUse().size(), 1u);
        d.CancelBtn->click();
    }
    EXPECT_TRUE(std::filesystem::exists(ProgramDir + "/bin/uzytki.ini"));
}

// GEO-INFO: the field grid shows the active row's fields; EWMAPA: the code
// table's page while its box is ticked.
TEST_F(ExportWindowTest, FieldGridAndEwmapaCodes) {
    {
        Tfrmexpms d("gi", table(), std::nullopt, env());
        ASSERT_GT(d.gridgeo->rowCount(), 1) << "the points row's fields, one row more";
        EXPECT_EQ(d.gridgeo->item(0, 1)->text(), "Stary_Nr");
        // Moving the current cell of the layer grid refills the field grid; the click on a tick is
        // not needed for it.
        d.grid->setCurrentCell(2, 1);
        EXPECT_EQ(d.gridgeo->rowCount(), 0) << "a layer without a data set";
        EXPECT_FALSE(d.grid->item(0, 4)->flags() & Qt::ItemIsEditable) << "the points row's code";
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the dialog reads it. The first line is a heading and gives no row: "1=10" becomes row 0 with
    // "1" in column 1, and "X", having no equals sign, becomes row 1 with its text in column 2.
    std::ofstream(ProgramDir + "/bin/Kody-Ewmapa.txt", std::ios::binary) << "naglowek\r\n1=10\r\nX\r\n";
    Tfrmexpms d("ew", table(), std::nullopt, env());
    d.show();
    EXPECT_TRUE(d.page1->isTabVisible(d.page1->indexOf(d.tab_plik)));
    EXPECT_EQ(d.gridkody_ew->item(0, 1)->text(), "1");
    EXPECT_EQ(d.gridkody_ew->item(1, 2)->text(), "X");
    d.chkkodyewmapa->setChecked(false);
    EXPECT_FALSE(d.page1->isTabVisible(d.page1->indexOf(d.tab_plik)));
}

TEST_F(ExportWindowTest, GridSelectionAndCancelKeepsTheSettings) {
    // Gives the layers objects with coordinates, which the range check below depends on.
    fillMap();
    {
        Tfrmexpms d("dxf", table(), std::nullopt, env());
        d.show();
        QTableWidget* g = d.grid;
        g->setFocus();
        // Row 1 is "Budynki/ściany:1" and row 2 is "Działki"; the steps that follow leave the
        // first ticked and the second not, so that both forms of the stored line can be checked.
        g->setCurrentCell(1, 1);
        QTest::keyClick(g, Qt::Key_F5);
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(g->currentRow(), 2) << "F5 moves on";
        // The keypad modifier is sent with the key; the keypad's minus clears the tick of every
        // row, whichever row is current.
        QTest::keyClick(g, Qt::Key_Minus, Qt::KeypadModifier);
        for (int r = 0; r < g->rowCount(); ++r) EXPECT_EQ(g->item(r, 0)->checkState(), Qt::Unchecked);
        // x = 5 falls in the tick column and y is taken from the row's own rectangle, so the click
        // does not depend on the row height.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, g->visualItemRect(g->item(1, 0)).center().y()));
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Checked);
        // Row 1 is now the one layer ticked, so the smallest X comes from its objects.
        EXPECT_EQ(d.minx->text(), "1000.000") << "the range follows the selected layers";
        g->item(1, 5)->setText("Mury");
        g->item(1, 3)->setText("12");
        d.chk3d->setChecked(true);
        // Sent to the dialog and not to the grid, so it arrives as reject, which must save just as
        // the cancel button does.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.State().Cancelled);
    }
    TBigIniFile ini(ProgramDir + "/bin/export.ini");
    // The leading letter is the tick: "t" for row 1, ticked again by the click, and "n" for row 2,
    // cleared by the keypad's minus. The target name from column 5 and the value of column 3
    // follow, so "Mury" and "12" give "tMury|12|...".
    EXPECT_EQ(ini.ReadString("warstwy_dxf", "Budynki/ściany:1", ""), "tMury|12|2");
    EXPECT_EQ(ini.ReadString("warstwy_dxf", "Działki", ""), "nDziałki|3|3");
    // A new dialog must read back what the cancelled one stored, both the edited text and the
    // missing tick.
    Tfrmexpms again("dxf", table(), std::nullopt, env());
    EXPECT_EQ(again.grid->item(1, 5)->text(), "Mury");
    EXPECT_EQ(again.grid->item(2, 0)->checkState(), Qt::Unchecked);
}

// "gi26": the field grid's GEO-INFO names typed by keys (Enter stores and
// moves on) head the section of the file chosen; "gi" writes its batch
// files into the export folder.
TEST_F(ExportWindowTest, GeoInfoFilesWithTheTypedFieldNames) {
    fillMap();
    // Gives the parcels' layer a data set; without one its field grid would be empty and there
    // would be no names to type.
    ASSERT_TRUE(CreateLayerDataSet(table(), 3, 2));
    const std::string out = ProgramDir + "/export/wymiana.txt";
    {
        Tfrmexpms d("gi26", table(), std::nullopt, env());
        d.show();
        // The row is looked up by the layer's name, as its number depends on whether the mode has
        // a points row.
        int parcels = -1;
        for (int r = 0; r < d.grid->rowCount(); ++r)
            if (d.grid->item(r, 1)->text() == QString::fromUtf8("Działki")) parcels = r;
        ASSERT_GE(parcels, 0);
        d.grid->setCurrentCell(parcels, 1);
        ASSERT_GT(d.gridgeo->rowCount(), 2);
        QTableWidget* g = d.gridgeo;
        g->setFocus();
        g->setCurrentCell(0, 2);
        QApplication::processEvents();
        // The first key goes to the grid and opens a cell editor, and later keys must go to that
        // editor. The target is therefore looked up again for each key, and editors already closed
        // but not yet deleted are skipped as hidden.
        const auto editor = [g]() -> QWidget* {
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return g;
        };
        // The current cell is set just once, at row 0. Enter has to carry the second name to row 1
        // and leave row 2 current.
        for (const QString name : {QString("NUMER"), QString("KOD")}) {
            for (QChar ch : name) QTest::keyClicks(editor(), QString(ch));
            QTest::keyClick(editor(), Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(g->currentRow(), 2) << "Enter moves to the next row's name";
        EXPECT_EQ(g->item(0, 2)->text(), "NUMER");
        EXPECT_EQ(g->item(1, 2)->text(), "KOD");
        runAction(d, {QString::fromStdString(out)});
        EXPECT_TRUE(fileDialogShown);
        EXPECT_EQ(filters, "Pliki WSD (*.wsd);;Pliki TXT (*.TXT)");
    }
    EXPECT_TRUE(shown().empty());
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "Działki" in code page 852: ł is 0x88.
    EXPECT_NE(text.find("\r\n#Dzia\x88ki=NUMER;KOD;"), std::string::npos) << text.substr(0, 300);

    {
        Tfrmexpms d("gi", table(), std::nullopt, env());
        // Clicked directly and not through runAction, because "gi" asks for no file name and
        // writes straight into the export folder.
        d.BitBtn1->click();
    }
    EXPECT_TRUE(shown().empty()) << shown().front().message.text;
    EXPECT_TRUE(std::filesystem::exists(ProgramDir + "/export/T1.wsp"));
    // The file name is in UTF-8, with ł as C5 82, although the text inside the exchange files uses
    // code page 852.
    EXPECT_TRUE(std::filesystem::exists(ProgramDir + "/export/Dzia\xc5\x82ki.dzi"));
}

// "mi": the selected layers' open and closed objects into the file chosen
// in the save dialog; "imi": its regions onto the one layer selected, as
// closed objects of the layer's kind. Unwritable and unreadable files
// say "Błąd pliku".
TEST_F(ExportWindowTest, MapInfoOutAndBackOntoTheChosenLayer) {
    fillMap();
    const std::string out = ProgramDir + "/export/mapa.MIF";
    {
        Tfrmexpms d("mi", table(), std::nullopt, env());
        runAction(d, {QString::fromStdString(out)});
        EXPECT_TRUE(fileDialogShown);
        EXPECT_EQ(filters, "Pliki MIF (*.MIF *.mif)");
        // The path is kept as chosen; its upper-case extension is neither changed nor doubled.
        EXPECT_EQ(d.State().OutputFile, out);
    }
    EXPECT_TRUE(shown().empty());
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Version 300\r\n", 0), 0u);
    // The file has the map's Y before X: the corner written as 2000 1000 is read back below as X
    // 1000, Y 2000.
    EXPECT_NE(text.find("Pline 2\r\n2000.000000 1020.000000\r\n2030.000000 1020.000000\r\n"), std::string::npos);
    // A square has 5 points here because the first corner is repeated to close the ring; after the
    // import it is stored with 4 vertices.
    EXPECT_NE(text.find("Region 1\r\n  5\r\n2000.000000 1000.000000\r\n"), std::string::npos);
    std::size_t regions = 0;
    for (std::size_t p = text.find("Region 1"); p != std::string::npos; p = text.find("Region 1", p + 1)) ++regions;
    EXPECT_EQ(regions, 1u) << "the circle and the arc are not written";

    // Cancelling the save dialog writes nothing.
    {
        Tfrmexpms d("mi", table(), std::nullopt, env());
        // An empty list makes runAction reject the file dialog; cancelling is no error, so no
        // message may follow.
        runAction(d, {});
        EXPECT_TRUE(fileDialogShown);
    }
    EXPECT_TRUE(shown().empty());

    // "imi": the parcels' layer selected (the last selected row wins, single selection).
    {
        Tfrmexpms d("imi", table(), std::nullopt, env());
        d.show();
        QTableWidget* g = d.grid;
        for (int r = 0; r < g->rowCount(); ++r) EXPECT_EQ(g->item(r, 0)->checkState(), Qt::Unchecked);
        g->setFocus();
        g->setCurrentCell(0, 1);
        QTest::keyClick(g, Qt::Key_F5);
        g->setCurrentCell(2, 1);
        QTest::keyClick(g, Qt::Key_F5);
        EXPECT_EQ(g->item(0, 0)->checkState(), Qt::Unchecked) << "one row at a time";
        // One run gets a good and a missing file, to show that the failure of one does not undo
        // the import of the other.
        const std::string missing = ProgramDir + "/brak.mif";
        std::string filter;
        // The chooser is global and this lambda refers to local variables, so it has to be reset
        // right after the click; otherwise a later import would call it with dead references.
        kavro::exchange::MifOpenDialog() = [&](QWidget*, const std::string& f) {
            filter = f;
            return std::vector<std::string>{out, missing};
        };
        d.BitBtn1->click();
        kavro::exchange::MifOpenDialog() = nullptr;
        EXPECT_EQ(filter, "Pliki MIF|*.mif");
    }
    const auto said = shown();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front().message.text.rfind("Błąd pliku", 0), 0u) << said.front().message.text;
    const auto parcels = closedOn(3, 'd');
    ASSERT_EQ(parcels.size(), 1u) << "one Region, the Pline left";
    // The store may begin the ring at another vertex.
    std::vector<std::pair<double, double>> read = parcels.front();
    // Sorting by X and then Y makes the comparison independent of the vertex at which the ring
    // starts.
    std::sort(read.begin(), read.end());
    const std::vector<std::pair<double, double>> square{{1000, 2000}, {1000, 2010}, {1010, 2000}, {1010, 2010}};
    EXPECT_EQ(read, square);

    // No row selected: no file dialog, nothing read.
    {
        Tfrmexpms d("imi", table(), std::nullopt, env());
        bool asked = false;
        kavro::exchange::MifOpenDialog() = [&](QWidget*, const std::string&) {
            asked = true;
            return std::vector<std::string>{out};
        };
        d.BitBtn1->click();
        kavro::exchange::MifOpenDialog() = nullptr;
        EXPECT_FALSE(asked);
    }
    // The parcel imported above is still the only one, so the click without a ticked row added
    // nothing.
    EXPECT_EQ(closedOn(3, 'd').size(), 1u);
}

// A region the import does not take (GDAL's polygon with a hole) is named
// in a warning; the square beside it is read.
TEST_F(ExportWindowTest, MapInfoImportSaysWhichRegionItSkipped) {
    fillMap();
    Tfrmexpms d("imi", table(), std::nullopt, env());
    d.show();
    QTableWidget* g = d.grid;
    g->setFocus();
    // Row 2 is the parcels' row, whose layer number is 3 in the check below.
    g->setCurrentCell(2, 1);
    QTest::keyClick(g, Qt::Key_F5);
    const std::string file = std::string(KAVRO_SOURCE_DIR) + "/exchange/mif/tests/data/hole.mif";
    kavro::exchange::MifOpenDialog() = [&](QWidget*, const std::string&) { return std::vector<std::string>{file}; };
    d.BitBtn1->click();
    kavro::exchange::MifOpenDialog() = nullptr;
    EXPECT_EQ(closedOn(3, 'd').size(), 1u);
    const auto said = shown();
    ASSERT_EQ(said.size(), 1u);
    // The text is compared whole: one object read, one region skipped, then the line in the file
    // and the number of the region with the reason, so the user can find it.
    EXPECT_EQ(said.front().message.text, "Plik " + file + ": wczytano obiektów 1, pominięto obszarów 1:\r\n"
                                          "wiersz 9: Region 2 (obszar z kilku wielokątów lub z otworem)");
}

// The export into a file that cannot be made: the file error, no file.
TEST_F(ExportWindowTest, MapInfoExportIntoAnUnwritablePlace) {
    fillMap();
    // The folders in this path do not exist and the export does not make them, so opening the file
    // fails.
    const std::string out = ProgramDir + "/brak/katalog/mapa.MIF";
    Tfrmexpms d("mi", table(), std::nullopt, env());
    runAction(d, {QString::fromStdString(out)});
    const auto said = shown();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front().message.text.rfind("Błąd pliku", 0), 0u) << said.front().message.text;
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

// "ms": direct export is off with a hint; the "Parametry" page's grids typed
// by keys (Enter stores and moves to the next row) reach the script and are
// kept in ems.ini; "DGN" writes a design of the same layers.
TEST_F(ExportWindowTest, MicroStationScriptAndDesignWithTypedParameters) {
    fillMap();
    // The program's line-style sets and symbol libraries: rows of the line-code grids.
    for (const auto& f : std::filesystem::directory_iterator(std::string(KAVRO_SOURCE_DIR) + "/data/bin")) {
        const std::string name = f.path().filename().string();
        if (name.rfind("linie", 0) == 0 || name.rfind("sr_", 0) == 0)
            std::filesystem::copy_file(f.path(), ProgramDir + "/bin/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The base environment leaves both of these empty; "ms" needs the program folder and the seed
    // of the design file.
    ExportDialogEnvironment e = env();
    e.ProgramDir = ProgramDir;
    e.DgnSeedFile = std::string(KAVRO_SOURCE_DIR) + "/data/dgn/szablon.dgn";
    const std::string scr = ProgramDir + "/export/mapa.scr", dgnFile = ProgramDir + "/export/mapa.dgn";
    // Types into one cell as a user would. The assertion inside leaves just this lambda, not the
    // test, so the checks after each call still run.
    const auto type = [](QTableWidget* g, int row, int col, const QString& text) {
        g->setFocus();
        g->setCurrentCell(row, col);
        QApplication::processEvents();
        const auto editor = [g]() -> QWidget* {
            for (QLineEdit* l : g->viewport()->findChildren<QLineEdit*>())
                if (l->isVisible()) return l;
            return g;
        };
        for (QChar ch : text) QTest::keyClicks(editor(), QString(ch));
        ASSERT_NE(editor(), g) << "typing opens the cell's editor";
        QTest::keyClick(editor(), Qt::Key_Return);
        QApplication::processEvents();
    };
    {
        Tfrmexpms d("ms", table(), std::nullopt, e);
        d.show();
        EXPECT_FALSE(d.dde->isEnabled());
        EXPECT_FALSE(d.dde->toolTip().isEmpty());
        EXPECT_TRUE(d.page1->isTabVisible(d.page1->indexOf(d.tab_par)));
        // The page is opened before anything is typed, because this change of page is what reads
        // the parameters into the grids.
        d.page1->setCurrentWidget(d.tab_par);
        QApplication::processEvents();
        ASSERT_TRUE(d.MicroStation().has_value()) << "read on the change of page";
        EXPECT_TRUE(d.pms->isVisible());
        EXPECT_FALSE(d.pew->isVisible());
        EXPECT_LE(d.frameGeometry().height(), 768);
        EXPECT_LE(d.frameGeometry().width(), 1366);
        // Line style 2 at 1:500 becomes code 5, width class 0 weight 3.
        type(d.msLineCodes[0], 1, 0, "5");
        EXPECT_EQ(d.msLineCodes[0]->currentRow(), 2) << "Enter moves to the next row";
        EXPECT_EQ(d.msLineCodes[0]->item(1, 0)->text(), "5");
        type(d.msWeights, 0, 1, "3");
        EXPECT_EQ(d.msWeights->currentRow(), 1);
        d.chkwsp->setChecked(false);
        d.rsym->setChecked(true);
        d.scr->setChecked(true);
        runAction(d, {QString::fromStdString(scr)});
        EXPECT_TRUE(fileDialogShown);
        EXPECT_EQ(filters, "Pliki SCR (*.SCR *.scr)");
        // The pointer is null until an export has run, so it is asserted before its fields are
        // read.
        ASSERT_NE(d.LastMicroStation(), nullptr);
        EXPECT_TRUE(d.LastMicroStation()->Written);
    }
    EXPECT_TRUE(shown().empty()) << shown().front().message.text;
    std::ifstream in(scr, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both typed values must stand ahead of the shape they apply to: wt=3 from the weights' row 0
    // and lc=5 from the line codes' row 1. The coordinates again have Y first.
    EXPECT_NE(text.find("wt=3\r\nlc=5\r\nPLace Shape\r\nxy=2000.000,1000.000\r\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.find("Place point"), std::string::npos) << "points not exported";
    {
        TBigIniFile ini(ProgramDir + "/bin/ems.ini");
        // The keys are the grid's row numbers counted from 0, so the code typed for line style 2
        // is stored under "1".
        EXPECT_EQ(ini.ReadString("typy_lini", "1", ""), "5");
        EXPECT_EQ(ini.ReadString("grubosci_lini", "0", ""), "3");
    }
    {
        Tfrmexpms d("ms", table(), std::nullopt, e);
        d.show();
        EXPECT_TRUE(d.scr->isChecked()) << "the output type is kept";
        // Switches the restored script output to a design, so the same layers and stored
        // parameters now go through the element writer.
        d.dgn->setChecked(true);
        runAction(d, {QString::fromStdString(dgnFile)});
        ASSERT_NE(d.LastMicroStation(), nullptr);
        EXPECT_TRUE(d.LastMicroStation()->Written) << d.LastMicroStation()->Error;
        EXPECT_GT(d.LastMicroStation()->Elements, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dgnFile));
}
