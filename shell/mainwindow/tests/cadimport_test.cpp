// The legend's "Importuj z ... > CAD" on the sample project: a new table's
// map opened, its legend shown, the root's menu entry run with the file
// chosen in the open dialog and every layer taken in the chooser; first a
// DXF drawing of nested, scaled and rotated blocks, then an HPGL/2 plot,
// an SVG picture and a DWG drawing.
// The map holds both and stays sound once the program starts again.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/dxfimport/Tfrmwybwar.h"
#include "map/control/mapcontroller.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/window/Tmapa.h"
#include "platform/db/query.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace cadimport_e2e_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

class CadImportWindowTest : public MapWindowsFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    static std::int64_t count(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        return q.next() ? q.asInteger(0) : -1;
    }
    static QAction* find(QMenu& menu, const QString& caption) {
        for (QAction* a : menu.actions()) {
            if (a->text() == caption) return a;
            if (a->menu())
                if (QAction* inner = find(*a->menu(), caption)) return inner;
        }
        return nullptr;
    }
};

TEST_F(CadImportWindowTest, TheLegendsCadEntryImportsADrawingOfBlocksAndAPlot) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    CommandAction(*form, CommandId::Projekt1)->trigger();
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    frame->SetDialogs(&dialogs);
    kavro::project::ProjectTree& tree = frame->Tree();
    tree.Root()->Refresh();
    kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
    ASSERT_NE(p, nullptr);
    tree.FocusRow(p);
    dialogs.table("rysunek");
    tree.AddTable();
    tree.OpenFocused();
    CommandAction(*form, CommandId::itm_mapa_tab)->trigger();
    QApplication::processEvents();
    TMapForm* map = nullptr;
    for (const auto& sub : form->ChildWindows())
        if (auto* m = qobject_cast<TMapForm*>(sub->widget()); m && m->TableName() == "rysunek") map = m;
    ASSERT_NE(map, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();

    CommandAction(*form, CommandId::itm_leg)->trigger();
    QApplication::processEvents();
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);

    // "WARSTWY" > "Importuj z ... " > "CAD", the open dialog answered with
    // `file`, the chooser with every layer.
    QStringList filters;
    bool chooserSeen = false;
    const auto importCad = [&](const std::string& file) {
        chooserSeen = false;
        std::function<void(int)> answerChooser = [&](int tries) {
            auto* c = qobject_cast<Tfrmwybwar*>(QApplication::activeModalWidget());
            if (!c) {
                if (tries > 0) QTimer::singleShot(10, [&, tries] { answerChooser(tries - 1); });
                return;
            }
            chooserSeen = true;
            c->list->setFocus();
            QTest::keyClick(c->list, Qt::Key_A, Qt::ControlModifier);
            c->OKBtn->click();
        };
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            filters = d->nameFilters();
            d->selectFile(QString::fromStdString(file));
            QTimer::singleShot(0, [&] { answerChooser(200); });
            QMetaObject::invokeMethod(d, "accept");
        });
        kavro::legend::TTreeViewLayer& layers = legend->Tree();
        layers.Model().SetFocused(layers.LayersRoot());
        QMenu menu;
        legend->FillActionMenu(menu);
        QAction* header = find(menu, QString::fromUtf8("Importuj z ... "));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->menu(), nullptr);
        QAction* cad = find(*header->menu(), "CAD");
        ASSERT_NE(cad, nullptr);
        cad->trigger();
        QApplication::processEvents();
    };

    importCad(std::string(KAVRO_SOURCE_DIR) + "/exchange/dxfimport/tests/data/blocks.dxf");
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.front().startsWith("Rysunki CAD (*.dxf *.DXF *.plt *.PLT")) << filters.front().toStdString();
    ASSERT_TRUE(chooserSeen);
    // Six texts "B" (OUTER's INNER, the mirror, the grid of four), the
    // lines of each INNER and the last one, OUTER's ring, circle and arc.
    const auto checkDrawing = [&] {
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/n.db\" WHERE Napis = 'B'"), 6);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'o'"), 7);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'z'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'e'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'a'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/opis.db\" WHERE Nazwa IN ('bloki', 'lustro', 'siatka')"), 3);
    };
    checkDrawing();
    // The legend shows the new layers.
    EXPECT_GE(legend->Tree().LayerNodesBelow(legend->Tree().LayersRoot()).size(), 3u);

    importCad(std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/plot.plt");
    ASSERT_TRUE(chooserSeen);
    const std::int64_t plotted = count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ IN ('o', 'z')");
    EXPECT_GT(plotted, 8);

    // An SVG picture of eight outlines and a DWG drawing of three circles.
    importCad(std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/svg/rysunek.svg");
    ASSERT_TRUE(chooserSeen);
    const std::int64_t open = count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ IN ('o', 'z')");
    EXPECT_EQ(open, plotted + 8);
    importCad(std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/dwg/triple_circles.dwg");
    ASSERT_TRUE(chooserSeen);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'e'"), 1 + 3);

    // Started again, the map reopened: the same objects, consistent.
    form.reset();
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), "rysunek");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ IN ('o', 'z')"), open);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/n.db\" WHERE Napis = 'B'"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'e'"), 1 + 3);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()),
              std::vector<std::string>{});
}

}  // namespace cadimport_e2e_test
