// "Wczytaj raster" in the map window: the raster list arranges the rasters
// found on disk under the map and its layers, describes an RCF raster from
// its own file, shifts its georeference, reports its corners and stores them
// as points; what OK leaves is the map's raster list, kept in MAPA.INI.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "map/control/tests/window_fixture.h"
#include "map/window/Tmapa.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"
#include "raster/tests/rasterfiles.h"
#include "raster/window/rasterlistwindow.h"

using namespace kavro::mapwindow;
using kavro::rasterwindow::TLista_plikow_rastrow;
using window_test::WindowFixture;

namespace {

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string.
std::string rasterFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test runs the real dialog on raster files written to disk. The same name "plan" exists in
// two folders, so the tests can tell whether a raster is identified by its folder as well as its
// name.
class RasterList : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        // The hooks are shared by the whole process, so a copy is taken before the raster ones go
        // in and is put back in TearDown; otherwise they would leak into later tests.
        savedHooks_ = kavro::store::Hooks();
        kavro::raster::InstallRasterHooks();
        // The inputs are gathered whenever this function is called, not when it is installed, so
        // they reflect the folders in use at that time.
        kavro::rasterwindow::InstallRasterListDialog([this] {
            kavro::raster::RasterListInputs in;
            in.ProgramDir = ProgramDir;
            in.ProjectsDir = std::filesystem::path(project()).parent_path().string();
            in.XYDecimals = 2;
            in.Save.projectDir = project();
            return in;
        });
        // The corner report is written to bin/wyniki.tmp under ProgramDir, so the folder has to
        // exist.
        std::filesystem::create_directories(ProgramDir + "/bin");
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin);
        programRasters_ = ProgramDir + "/raster";
        mapFolder_ = table().MapFolder();
        std::filesystem::create_directories(programRasters_);
        const auto white = [](int, int) { return TColor(0xFFFFFF); };
        // A namesake in the program's raster folder and in the map's folder.
        rastertest::writeRcf(programRasters_ + "/plan.rcf", 1, 8, 4, white, 100, 200, 10, 20);
        // The last four numbers are the top X, the left Y, the height along X and the width along
        // Y. This plan thus covers X 5512250 to 5512500 and Y 4471200 to 4471600, far from its
        // namesake, so a mix-up of the two shows in the coordinates.
        rastertest::writeRcf(mapFolder_ + "/plan.rcf", 1, 8, 4, white, 5512500, 4471200, 250, 400);
        rastertest::writeRcf(mapFolder_ + "/arkusz.rcf", 1, 8, 4, white, 5513000, 4472000, 500, 800);
        rastertest::writeRcf(mapFolder_ + "/zdjecie.rcf", 1, 8, 4, white, 5514000, 4473000, 500, 800);
    }
    // The window is destroyed while the raster hooks and the scripted interface are still in
    // place; the earlier ones return after it.
    void TearDown() override {
        window_.reset();
        kavro::store::Hooks() = savedHooks_;
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Left to the tests rather than SetUp, because one of them closes the window, reloads the
    // raster list and opens it again. The assertions here leave this helper only, not the calling
    // test.
    void openWindow() {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    // "Wczytaj raster" with `act` run on the dialog.
    void loadRaster(std::function<void(TLista_plikow_rastrow&)> act) {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TLista_plikow_rastrow*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            reached = true;
            act(*d);
            // Closes a dialog that act has left open, for instance after a failed assertion;
            // otherwise trigger() would not return.
            if (d->isVisible()) d->reject();
        });
        QAction* a = window_->findChild<QAction*>("Action_wczytaj_raster");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        // Without this a command that opened no dialog would pass unnoticed, as none of the checks
        // in act would have run.
        EXPECT_TRUE(reached);
    }
    static int rowOf(QListWidget* l, const QString& name, int nth = 0) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == name && nth-- == 0) return i;
        return -1;
    }
    // The available entry of `name` that lies in `folder`.
    static int availableIn(TLista_plikow_rastrow& d, const std::string& name, const std::string& folder) {
        const auto& a = d.Form().Available();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].DisplayName() == name && a[i].FolderPath == folder + "/") return int(i);
        return -1;
    }
    // Searches all levels for the exact text and returns the first hit, or null. It cannot tell
    // two rasters of the same name apart.
    static QTreeWidgetItem* treeItem(TLista_plikow_rastrow& d, const QString& text) {
        const auto found = d.DstTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found[0];
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Setting the row in code does not emit itemClicked, so the signal is sent by hand.
    // ClearAndSelect leaves this row as the sole selection. The row must exist.
    static void clickItem(QListWidget* l, int row) {
        l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        emit l->itemClicked(l->item(row));
    }
    // As for the list: a change of the current item alone does not count as a click.
    static void clickTreeItem(QTreeWidget* t, QTreeWidgetItem* item) {
        t->setCurrentItem(item);
        emit t->itemClicked(item, 0);
    }
    // The [Raster] lines of MAPA.INI: file, layer, folder.
    std::vector<std::tuple<std::string, int, std::string>> keptRasters() {
        std::vector<std::tuple<std::string, int, std::string>> out;
        TBigIniFile ini(kavro::fs::resolveNoCase(mapFolder_, "MAPA.INI"));
        for (int n = 1;; ++n) {
            const std::string k = std::to_string(n), name = ini.ReadString("Raster", k, "");
            if (name.empty()) break;
            out.emplace_back(name, ini.ReadInteger("Raster", k + "w", -1), ini.ReadString("Raster", k + "p", ""));
        }
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    kavro::store::TableHooks savedHooks_;
    std::unique_ptr<Tmapa> window_;
    std::string programRasters_, mapFolder_;
};

}  // namespace

// Moves rasters between the list and the tree with each of the buttons, then checks the result
// twice: in the open table and in MAPA.INI.
TEST_F(RasterList, TheMovesArrangeTheRastersUnderTheLayersAndOkKeepsThemInTreeOrder) {
    openWindow();
    loadRaster([&](TLista_plikow_rastrow& d) {
        QListWidget* src = d.SrcList();
        // Three files from the map's folder and one from the program's raster folder.
        ASSERT_EQ(src->count(), 4);
        EXPECT_EQ(src->item(0)->text(), "arkusz") << "sorted by name";
        EXPECT_EQ(src->item(1)->text(), "plan");
        EXPECT_EQ(src->item(2)->text(), "plan") << "a namesake in another folder is listed again";
        EXPECT_EQ(src->item(3)->text(), "zdjecie");
        ASSERT_NE(treeItem(d, "T1"), nullptr);
        ASSERT_NE(treeItem(d, "W2 (2)"), nullptr);
        // ">" with W2 chosen: both selected rasters under W2, from the bottom up.
        d.DstTree()->setCurrentItem(treeItem(d, "W2 (2)"));
        src->clearSelection();
        src->item(0)->setSelected(true);
        src->item(3)->setSelected(true);
        click(d.findChild<QPushButton*>("IncludeBtn"));
        // Looked up again after the click, so the check does not depend on tree items surviving a
        // change of the tree.
        QTreeWidgetItem* w2 = treeItem(d, "W2 (2)");
        ASSERT_EQ(w2->childCount(), 2);
        // Row 3 is moved before row 0, so the order under the layer is the reverse of that in the
        // list.
        EXPECT_EQ(w2->child(0)->text(0), "zdjecie");
        EXPECT_EQ(w2->child(1)->text(0), "arkusz");
        // ">>" with nothing chosen: the rest under the map itself.
        d.DstTree()->clearSelection();
        // The two plans are what is left. Once they have moved the list is empty, and the button
        // for moving selected rasters has to be disabled.
        click(d.findChild<QPushButton*>("IncAllBtn"));
        EXPECT_EQ(src->count(), 0);
        EXPECT_FALSE(d.findChild<QPushButton*>("IncludeBtn")->isEnabled());
        EXPECT_EQ(treeItem(d, "T1")->childCount(), 2 + 2) << "two layers and two rasters";
        // "<" on one raster: back to the list.
        d.DstTree()->setCurrentItem(treeItem(d, "arkusz"));
        // The raster is taken from under W2, which leaves zdjecie there and the two plans under
        // the map: the three entries expected after OK.
        click(d.findChild<QPushButton*>("ExcludeBtn"));
        ASSERT_EQ(src->count(), 1);
        EXPECT_EQ(src->item(0)->text(), "arkusz");
        click(d.findChild<QPushButton*>("OKBtn"));
    });
    const auto& chain = window_->Controller().Table().RasterChain;
    ASSERT_EQ(chain.size(), 3u);
    // The chain follows the tree: the raster under the layer comes before those under the map,
    // which have layer 0.
    EXPECT_EQ(chain[0]->FileName, "zdjecie.rcf");
    EXPECT_EQ(chain[0]->Layer, 2);
    EXPECT_TRUE(chain[0]->Georeferenced);
    // The corner is the top X that SetUp wrote into the file, so the placement was read from the
    // RCF itself.
    EXPECT_DOUBLE_EQ(chain[0]->CornerX, 5514000);
    EXPECT_EQ(chain[1]->Layer, 0);
    EXPECT_EQ(chain[2]->Layer, 0);
    const auto kept = keptRasters();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], std::make_tuple(std::string("zdjecie.rcf"), 2, mapFolder_ + "/"));
    // Reopened: the list holds the map's rasters on their layers, and "<<"
    // followed by cancel leaves the map as it was.
    window_.reset();
    // Reads the raster list back into the table before a new window takes it over; what the dialog
    // shows next comes from what was stored.
    table().LoadRasterList();
    openWindow();
    loadRaster([&](TLista_plikow_rastrow& d) {
        // arkusz is the one raster not on the map; those already placed are not offered again.
        EXPECT_EQ(d.SrcList()->count(), 1);
        ASSERT_NE(treeItem(d, "zdjecie"), nullptr);
        EXPECT_EQ(treeItem(d, "zdjecie")->parent()->text(0), "W2 (2)");
        click(d.findChild<QPushButton*>("ExcAllBtn"));
        EXPECT_EQ(d.SrcList()->count(), 4);
        click(d.findChild<QPushButton*>("CancelBtn"));
    });
    // Emptying the tree changed the dialog's own arrangement. Without OK neither the chain nor
    // MAPA.INI follows it.
    EXPECT_EQ(window_->Controller().Table().RasterChain.size(), 3u);
    EXPECT_EQ(keptRasters().size(), 3u);
}

// The chosen raster has a namesake, so both the description and the edit must go by the folder,
// and the other file must stay as it is.
TEST_F(RasterList, TheDescriptionAndTheGeoreferenceEditUseTheChosenRastersOwnFile) {
    const std::string programPlan = rasterFileBytes(programRasters_ + "/plan.rcf");
    openWindow();
    loadRaster([&](TLista_plikow_rastrow& d) {
        // The index is found by folder because the list shows "plan" twice with the same text.
        const int mine = availableIn(d, "plan", mapFolder_);
        ASSERT_GE(mine, 0);
        clickItem(d.SrcList(), mine);
        const QString left = d.findChild<QLabel*>("L_opis1")->text();
        EXPECT_TRUE(left.contains("X: (5512250.00 , 5512500.00)")) << left.toStdString();
        EXPECT_TRUE(left.contains("Y: (4471200.00 , 4471600.00)")) << left.toStdString();
        EXPECT_TRUE(left.contains("Dwa kolory")) << left.toStdString();
        // Dx 10, Dy refused as no number, Rx 2, Ry 20 out of range.
        for (const char* answer : {"10", "abc", "2", "20"}) ui_.queueText(std::string(answer));
        QTest::mouseDClick(d.findChild<QLabel*>("L_opis1"), Qt::LeftButton);
        const QString after = d.findChild<QLabel*>("L_opis1")->text();
        // Dx moves the top from 5512500 to 5512510. Rx doubles the height from 250 to 500 with the
        // top held, so the bottom is 5512010. The refused Dy and Ry leave Y as it was, without
        // undoing the accepted answers.
        EXPECT_TRUE(after.contains("X: (5512010.00 , 5512510.00)")) << after.toStdString();
        EXPECT_TRUE(after.contains("Y: (4471200.00 , 4471600.00)")) << after.toStdString();
        click(d.findChild<QPushButton*>("CancelBtn"));
    });
    // The dialog was cancelled, yet the header has the new placement: this edit is written to the
    // raster's file at once and does not wait for OK.
    const auto mapPlan = ReadRcfHeader(mapFolder_ + "/plan.rcf");
    ASSERT_TRUE(mapPlan && mapPlan->HasPlacement);
    EXPECT_DOUBLE_EQ(mapPlan->Placement.XTop, 5512510);
    EXPECT_DOUBLE_EQ(mapPlan->Placement.Height, 500);
    EXPECT_EQ(rasterFileBytes(programRasters_ + "/plan.rcf"), programPlan) << "the namesake is untouched";
}

// The report and the corner points both need a raster whose description is shown; the test tries
// them first without one, then with one.
TEST_F(RasterList, TheReportAndTheCornerPointsAreRefusedWithoutADescribedRaster) {
    // The table is opened afresh for each count, so it reflects what has been stored by then.
    const auto pointCount = [&] {
        kavro::db::Table p = kavro::db::Table::open(table().PointTablePath(), kavro::db::OpenMode::ReadOnly);
        return p.recordCount();
    };
    const std::int64_t before = pointCount();
    // Removes a report left from before, so that finding no file later proves that none was
    // written.
    std::filesystem::remove(ProgramDir + "/bin/wyniki.tmp");
    openWindow();
    loadRaster([&](TLista_plikow_rastrow& d) {
        click(d.findChild<QPushButton*>("rap_btn"));
        click(d.findChild<QToolButton*>("sb_do_tab"));
        // A folder node describes nothing either.
        clickTreeItem(d.DstTree(), treeItem(d, "T1"));
        click(d.findChild<QPushButton*>("rap_btn"));
        // One refusal each for the report, the corner points, and the report again after the click
        // on the map's node.
        EXPECT_EQ(ui_.shown().size(), 3u);
        for (const auto& s : ui_.shown())
            EXPECT_EQ(s.message.text, kavro::raster::RasterListForm::kNoRasterMessage);
        EXPECT_FALSE(std::filesystem::exists(ProgramDir + "/bin/wyniki.tmp"));
        EXPECT_EQ(pointCount(), before);

        // Described: the corners of the map folder's plan.
        clickItem(d.SrcList(), availableIn(d, "plan", mapFolder_));
        click(d.findChild<QPushButton*>("rap_btn"));
        // The report is read while the dialog is still open, so it must be complete on disk when
        // the click returns.
        const std::string report = rasterFileBytes(ProgramDir + "/bin/wyniki.tmp");
        EXPECT_NE(report.find("PARAMETRY RASTRA plan"), std::string::npos);
        // Cuts out the line from the label to its end, so a number found there belongs to that
        // corner. A missing label gives an empty string, and the searches below then fail.
        const auto lineOf = [&](const std::string& label) {
            const std::size_t at = report.find(label);
            return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
        };
        EXPECT_NE(lineOf("Lewy dolny").find("5512250.00|"), std::string::npos) << report;
        EXPECT_NE(lineOf("Lewy dolny").find("4471200.00|"), std::string::npos) << report;
        // X grows upwards and Y to the right: the two lower corners share X 5512250 and differ in
        // Y by the width of 400.
        EXPECT_NE(lineOf("Prawy dolny").find("5512250.00|"), std::string::npos) << report;
        EXPECT_NE(lineOf("Prawy dolny").find("4471600.00|"), std::string::npos) << report;
        // One point number for each corner, queued before the click that asks for them.
        for (const char* n : {"101", "102", "103", "104"}) ui_.queueText(std::string(n));
        click(d.findChild<QToolButton*>("sb_do_tab"));
        // Cancel does not take the points back; they are stored by the button itself, as the count
        // below shows.
        click(d.findChild<QPushButton*>("CancelBtn"));
    });
    // Reopened from its file: the four corners are points of the table.
    kavro::db::Table p = kavro::db::Table::open(table().PointTablePath(), kavro::db::OpenMode::ReadOnly);
    EXPECT_EQ(p.recordCount(), before + 4);
    // findKey looks the value up in the chosen index, so this has to come before the searches by
    // point number.
    p.setIndex("Numer");
    // The numbers go round the raster from the lower left corner: upper left, upper right, lower
    // right.
    const struct {
        const char* number;
        double x, y;
    } corners[] = {{"101", 5512250, 4471200}, {"102", 5512500, 4471200}, {"103", 5512500, 4471600},
                   {"104", 5512250, 4471600}};
    for (const auto& c : corners) {
        // Stops the test when a number is missing, since the fields read next would come from some
        // other record.
        ASSERT_TRUE(p.findKey({kavro::db::Value(std::string(c.number))})) << c.number;
        EXPECT_DOUBLE_EQ(p.field("x").asFloat(), c.x) << c.number;
        EXPECT_DOUBLE_EQ(p.field("y").asFloat(), c.y) << c.number;
    }
}
