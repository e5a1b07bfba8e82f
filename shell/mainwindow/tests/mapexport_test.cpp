// The raster export and the copy of the active map window as a user reaches
// them: the main window's "Eksport do pliku rastrowego" opens the dialog on
// the map's extent, "Eksportuj" writes the raster and its world file, a
// raster that cannot be saved leaves no world file and no success message;
// "Kopiuj zaznaczone punkty" fills the point clipboard.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/pointstore/TPolStr.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/window/Tmapa.h"
#include "map/window/mapcontroller.h"
#include "map/window/rasterexportwindow.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "core/pointtable/window/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mapwindow::Texp_raster_dlg;

class MapExportTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::pointtable::RegisterPointTableCommand("OpenMapWindow", {});
        kavro::pointtable::RegisterPointTableCommand("ShowPointOnMap", {});
        kavro::pointtable::RegisterPointTableCommand("HighlightPointOnMap", {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
    TMapForm* openMap(TMainForm& form) {
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        trigger(form, CommandId::itm_mapa_tab);
        auto maps = windows<TMapForm>(form);
        return maps.size() == 1 ? maps[0] : nullptr;
    }
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(MapExportTest, TheMenuItemExportsTheActiveMapWithItsWorldFile) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    const MapExtent extent = c.Table().GetMapExtent();
    const std::string good = program / "out/view.png", bad = program / "none/view.tif";
    std::filesystem::create_directories(program / "out");

    bool seen = false;
    QString width, xMax;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Texp_raster_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        xMax = d->ExtentEdit(2)->text();
        // 1:scale at 200 dpi over a rectangle typed in.
        const char* values[4] = {"100", "200", "110,5", "230"};
        for (int i = 0; i < 4; ++i) {
            d->ExtentEdit(i)->setText(values[i]);
            emit d->ExtentEdit(i)->textEdited(values[i]);
        }
        d->DpiEdit()->setText("200");
        emit d->DpiEdit()->textEdited("200");
        width = d->WidthLabel()->text();
        d->FileNameEdit()->setText(QString::fromStdString(bad));
        d->ExportButton()->click();  // the folder does not exist
        d->FormatButton(2)->click();
        d->FileNameEdit()->setText(QString::fromStdString(good.substr(0, good.size() - 4)));
        d->ExportButton()->click();
        d->reject();
    });
    trigger(*form, CommandId::TBItem1);
    ASSERT_TRUE(seen) << "the dialog did not open";
    EXPECT_EQ(xMax.toStdString(), FloatToText(3, extent.MaxX)) << "opens on the map's extent";
    const double scale = c.Table().MapScale;
    EXPECT_EQ(width.toLongLong(), std::llround(30 / (scale * 0.0254) * 200));

    const std::vector<std::string> texts = shownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.caption, "ERROR");
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(std::filesystem::exists(program / "none/view.tfw"));
    EXPECT_EQ(texts[1], "Eksport do pliku rastrowego zakończony!");
    EXPECT_TRUE(std::filesystem::exists(good)) << "the name got the format's extension";
    std::ifstream world(program / "out/view.pgw");
    std::vector<double> v(6);
    for (double& x : v) world >> x;
    ASSERT_TRUE(world || world.eof());
    const double w = static_cast<double>(std::llround(30 / (scale * 0.0254) * 200));
    const double h = static_cast<double>(std::llround(10.5 / (scale * 0.0254) * 200));
    EXPECT_NEAR(v[0], 30 / w, 1e-12);
    EXPECT_NEAR(v[3], -10.5 / h, 1e-12);
    EXPECT_NEAR(v[4], 200 + 15 / w, 1e-9);
    EXPECT_NEAR(v[5], 110.5 - 5.25 / h, 1e-9);
}

// "Kopiuj zaznaczone punkty" copies the highlighted point of the active map.
TEST_F(MapExportTest, TheCopyItemFillsThePointClipboard) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    std::int64_t idP = 0;
    {
        kavro::db::Table p = c.Table().Points.openAnother();
        p.append();
        p.field("Numer").setString("K7");
        p.field("x").setFloat(12.5);
        p.field("y").setFloat(30.25);
        p.field("h").setFloat(101.5);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(0);
        p.post();
        idP = p.rowId();
    }
    ASSERT_NE(PointClipboard, nullptr);
    PointClipboard->AddPoint({"OLD", "", 0, 0, 0, "", 0});
    c.HighlightElement(static_cast<std::int32_t>(idP), 'p');
    trigger(*form, CommandId::itm_copy2);
    ASSERT_EQ(PointClipboard->Count(), 1u);
    const ClipboardPoint& k = PointClipboard->Point(0);
    EXPECT_EQ(k.Numer, "K7");
    EXPECT_EQ(k.X, 12.5);
    EXPECT_EQ(k.Y, 30.25);
    EXPECT_EQ(k.H, 101.5);
    EXPECT_EQ(k.Id_p, 0);
}

// "Meta&file (WMF)" asks for the file, then writes the active map's view;
// a cancelled dialog writes nothing.
TEST_F(MapExportTest, TheMetafileItemWritesTheViewOfTheActiveMap) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    const std::string file = program / "view.wmf";
    int asked = 0;
    std::optional<std::string> answer;
    kavro::mapwindow::MetafileNameChooser saved = kavro::mapwindow::MetafileSaveDialog();
    kavro::mapwindow::MetafileSaveDialog() = [&](QWidget*) {
        ++asked;
        return answer;
    };
    trigger(*form, CommandId::MetafileWMF1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    answer = file;
    trigger(*form, CommandId::MetafileWMF1);
    EXPECT_EQ(asked, 2);
    kavro::mapwindow::MetafileSaveDialog() = saved;
    std::ifstream in(file, std::ios::binary);
    unsigned char key[4] = {};
    in.read(reinterpret_cast<char*>(key), 4);
    EXPECT_EQ(key[0] | key[1] << 8 | key[2] << 16 | static_cast<unsigned>(key[3]) << 24, 0x9AC6CDD7u);
    EXPECT_TRUE(shownTexts().empty());
}

}  // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
