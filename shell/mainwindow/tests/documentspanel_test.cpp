// The panel "Dokumenty" in the program on the sample project: shown from
// its toolbar button, following the active window's table and current
// point, a picture added, kept over a restart, deleted; a map window of
// another table clears it; hiding it with "Baza danych" hidden frees the
// data window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>

#include "core/pointtable/pointdocuments.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/documentspanel.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "map/window/Tmapa.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/documentsdock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace documentspanel_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::pointtable::DocumentsPanel;

class DocumentsPanelTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        form.reset();
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterDocumentsPanel();
        kavro::mainwindow::UnregisterDataSetPanel();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    Tfrmbaza* openTable() {
        kavro::mainwindow::ShowTableWindows(*form, project(), SampleTableName);
        settle();
        auto* w = dynamic_cast<kavro::mainwindow::TPointTableForm*>(form->ActiveChild());
        return w ? w->Content() : nullptr;
    }
    DocumentsPanel* showPanel() {
        CommandAction(*form, CommandId::TBXItem2)->trigger();
        settle();
        return kavro::mainwindow::DocumentsPanelOf(*form);
    }
    std::string writePng(const char* name) {
        QImage p(40, 30, QImage::Format_RGB32);
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y) p.setPixel(x, y, qRgb((x / 10) * 60, 100, (y / 10) * 80));
        const std::string path = program.path() + "/" + name;
        p.save(QString::fromStdString(path), "PNG");
        return path;
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(DocumentsPanelTest, APictureOfTheCurrentPointAddedKeptOverARestartAndDeleted) {
    form = start();
    ASSERT_TRUE(form->Usable());
    Tfrmbaza* table = openTable();
    ASSERT_TRUE(table);
    table->FollowActiveRow();
    const std::int32_t point = table->CurrentPointId();
    ASSERT_GT(point, 0);
    QDockWidget* dock = kavro::mainwindow::DockPanelOf(*form, "pnl_dok");
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isHidden());
    DocumentsPanel* panel = showPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(dock->windowTitle(), "Dokumenty");
    EXPECT_EQ(form->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(panel->State().CurrentTable(), SampleTableName);
    EXPECT_EQ(panel->State().ShownId(), point);
    EXPECT_EQ(panel->Thumbnails()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt/" + SampleTableName + ".db"));
    const QAction* scan = panel->findChild<QAction*>("tbx_scan_foto");
    ASSERT_TRUE(scan);
    EXPECT_FALSE(scan->isEnabled());

    const std::string png = writePng("plan.png");
    panel->SetHooks({[&] { return png; }, {}, {}});
    panel->findChild<QAction*>("tbx_dod_foto")->trigger();
    ASSERT_EQ(panel->Thumbnails()->count(), 1);
    const QString id = panel->Thumbnails()->item(0)->text();
    EXPECT_EQ(kavro::pointtable::ReadPointDocumentThumbnails(project(), SampleTableName, 0, point).size(), 1u);
    // The table window's next row: the panel follows it, and back.
    table->Grid()->setCurrentIndex(table->Grid()->model()->index(1, 0));
    table->FollowActiveRow();
    ASSERT_NE(table->CurrentPointId(), point);
    EXPECT_EQ(panel->State().ShownId(), table->CurrentPointId());
    EXPECT_EQ(panel->Thumbnails()->count(), 0);
    table->Grid()->setCurrentIndex(table->Grid()->model()->index(0, 0));
    table->FollowActiveRow();
    ASSERT_EQ(table->CurrentPointId(), point);
    EXPECT_EQ(panel->Thumbnails()->count(), 1);

    // Restart: the point's thumbnail is there again.
    form.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    table = openTable();
    ASSERT_TRUE(table);
    table->FollowActiveRow();
    ASSERT_EQ(table->CurrentPointId(), point);
    panel = showPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->Thumbnails()->count(), 1);
    EXPECT_EQ(panel->Thumbnails()->item(0)->text(), id);

    // Deleted, with Yes: the panel is empty.
    panel->Thumbnails()->setCurrentRow(0);
    ui.queueAnswer(kavro::ui::Button::Yes);
    panel->findChild<QAction*>("tbx_del_foto")->trigger();
    EXPECT_EQ(panel->Thumbnails()->count(), 0);
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Na pewno usunąć dokument?");
    EXPECT_TRUE(kavro::pointtable::ReadPointDocumentThumbnails(project(), SampleTableName, 0, point).empty());
    // The button hides the panel again.
    dock = kavro::mainwindow::DockPanelOf(*form, "pnl_dok");
    ASSERT_TRUE(dock && !dock->isHidden());
    CommandAction(*form, CommandId::TBXItem2)->trigger();
    EXPECT_TRUE(dock->isHidden());
}

TEST_F(DocumentsPanelTest, AnotherKindOfWindowOrNoPickSaysSoAndAddsNothing) {
    form = start();
    ASSERT_TRUE(form->Usable());
    DocumentsPanel* panel = showPanel();
    ASSERT_TRUE(panel);
    const std::string png = writePng("plan.png");
    bool asked = false;
    panel->SetHooks({[&] {
                         asked = true;
                         return png;
                     },
                     {},
                     {}});
    // No window: nothing current.
    panel->findChild<QAction*>("tbx_dod_foto")->trigger();
    // A map window with nothing picked.
    auto* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map);
    settle();
    EXPECT_EQ(panel->State().CurrentTable(), SampleTableName);
    panel->findChild<QAction*>("tbx_dod_foto")->trigger();
    EXPECT_FALSE(asked);
    EXPECT_GE(ui.shown().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt/" + SampleTableName + ".db"));
    // An object picked on the map (the select tool's receivers): added for it.
    auto& receivers = map->Content()->Controller().Selecting().Receivers;
    ASSERT_TRUE(receivers.DocumentsShown && receivers.LoadDocuments);
    EXPECT_TRUE(receivers.DocumentsShown());
    receivers.LoadDocuments(3, 1);
    EXPECT_EQ(panel->State().ShownTyp(), 1);
    EXPECT_EQ(panel->State().ShownId(), 3);
    panel->findChild<QAction*>("tbx_dod_foto")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(kavro::pointtable::ReadPointDocumentThumbnails(project(), SampleTableName, 1, 3).size(), 1u);
    EXPECT_EQ(panel->Thumbnails()->count(), 1);
}

TEST_F(DocumentsPanelTest, HidingItWithTheDataPanelHiddenFreesTheDataWindow) {
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(showPanel());
    QDockWidget* data = kavro::mainwindow::DockPanelOf(*form, "pnl_dane");
    ASSERT_TRUE(data);
    kavro::mainwindow::OpenDataSetPanel(*form, SampleTableName, 0);
    settle();
    ASSERT_NE(kavro::mainwindow::CurrentDataSetFrame(), nullptr);
    // "Dokumenty" hidden while "Baza danych" shows: the data window stays.
    CommandAction(*form, CommandId::TBXItem2)->trigger();
    settle();
    EXPECT_NE(kavro::mainwindow::CurrentDataSetFrame(), nullptr);
    CommandAction(*form, CommandId::TBXItem2)->trigger();
    settle();
    // "Baza danych" hidden without its own release (its signals held), then
    // "Dokumenty" hidden: the data window goes.
    data->blockSignals(true);
    data->hide();
    data->blockSignals(false);
    ASSERT_NE(kavro::mainwindow::CurrentDataSetFrame(), nullptr);
    CommandAction(*form, CommandId::TBXItem2)->trigger();
    settle();
    EXPECT_EQ(kavro::mainwindow::CurrentDataSetFrame(), nullptr);
}

}  // namespace documentspanel_test
