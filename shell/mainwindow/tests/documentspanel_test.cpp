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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QCursor>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pointtable/pointdocuments.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/documentspanel.h"
#include "platform/scan/tests/scan_fixture.h"
#include "raster/window/Tscan_dlg.h"
#include "raster/window/Tview_dlg.h"
#include "raster/window/imageview.h"
#include "shell/dialogs/tests/widgettest.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "map/window/Tmapa.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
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
    // A double click on a thumbnail, as the mouse gives it: a click, then
    // the second press.
    static void doubleClick(QListWidget* list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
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
    // The sample table's window opened as the user opens it: "&Projekty",
    // a double click on the table in the project tree.
    Tfrmbaza* openTableFromTree() {
        QDockWidget* projects = kavro::mainwindow::ProjectDock(*form);
        if (!projects) return nullptr;
        if (!projects->isVisible()) CommandAction(*form, CommandId::Projekty1)->trigger();
        settle();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        if (!frame) return nullptr;
        kavro::project::ProjectTree& tree = frame->Tree();
        kavro::project::TreeRow* row = tree.FindTableRow(SampleProjectName, SampleTableName);
        if (!row) return nullptr;
        for (kavro::project::TreeRow* up = row->Parent(); up; up = up->Parent()) tree.Model.Expand(up);
        frame->View()->Sync();
        settle();
        QTreeWidgetItem* item = frame->View()->ItemOf(row);
        if (!item) return nullptr;
        frame->View()->scrollToItem(item);
        const QPoint at = frame->View()->visualItemRect(item).center();
        QCursor::setPos(frame->View()->viewport()->mapToGlobal(at));
        QTest::mouseClick(frame->View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frame->View()->viewport(), Qt::LeftButton, {}, at);
        settle();
        auto* w = dynamic_cast<kavro::mainwindow::TPointTableForm*>(form->ActiveChild());
        return w ? w->Content() : nullptr;
    }
    // "Dokumenty" flipped by its button on the main window's toolbar.
    DocumentsPanel* clickDocumentsButton() {
        QAction* action = CommandAction(*form, CommandId::TBXItem2);
        QWidget* button = nullptr;
        for (QToolBar* bar : form->findChildren<QToolBar*>())
            if (bar->isVisible())
                if (QWidget* b = bar->widgetForAction(action); b && b->isVisible()) button = b;
        if (!button) {
            ADD_FAILURE() << "no visible \"Dokumenty\" button";
            return nullptr;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        return kavro::mainwindow::DocumentsPanelOf(*form);
    }
    DocumentsPanel* showPanel() {
        CommandAction(*form, CommandId::TBXItem2)->trigger();
        settle();
        return kavro::mainwindow::DocumentsPanelOf(*form);
    }
    // The program ends; the next one starts in the same program folder.
    void restart() {
        form->close();
        form.reset();
        ProjectTableList.reset();
        ReleaseShellGlobals();
        ASSERT_TRUE(InitializeShellGlobals(program.path()));
        form = start();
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
    Tfrmbaza* table = openTableFromTree();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->TableName(), SampleTableName);
    const std::int32_t point = table->CurrentPointId();
    ASSERT_GT(point, 0);
    QDockWidget* dock = kavro::mainwindow::DockPanelOf(*form, "pnl_dok");
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isHidden());
    DocumentsPanel* panel = clickDocumentsButton();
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
    EXPECT_TRUE(scan->isEnabled());

    const std::string png = writePng("plan.png");
    panel->SetHooks({[&] { return png; }, {}});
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
    restart();
    ASSERT_TRUE(form->Usable());
    table = openTableFromTree();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->CurrentPointId(), point);
    panel = clickDocumentsButton();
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
    clickDocumentsButton();
    EXPECT_TRUE(dock->isHidden());
}

// "Zapisz": the selected document under the chosen name; its own kind as
// stored, another kind converted; cancelled, nothing; a folder that does not
// exist, an error and no file.
TEST_F(DocumentsPanelTest, ZapiszWritesTheSelectedDocumentUnderTheChosenName) {
    form = start();
    ASSERT_TRUE(form->Usable());
    Tfrmbaza* table = openTableFromTree();
    ASSERT_TRUE(table);
    const std::int32_t point = table->CurrentPointId();
    ASSERT_GT(point, 0);
    DocumentsPanel* panel = clickDocumentsButton();
    ASSERT_TRUE(panel);
    // A drawing of 12 colours is kept as PNG, a photograph as JPEG.
    const std::string png = writePng("plan.png");
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 48; ++y) photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    const std::string jpg = program.path() + "/photo.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(jpg), "PNG"));
    std::string chosen;
    std::vector<std::string> suggested;
    const auto add = [&](const std::string& file) {
        panel->SetHooks({[file] { return file; },
                         [&](const std::string& name) {
                             suggested.push_back(name);
                             return chosen;
                         }});
        panel->findChild<QAction*>("tbx_dod_foto")->trigger();
    };
    add(png);
    add(jpg);
    ASSERT_EQ(panel->Thumbnails()->count(), 2);
    QAction* save = panel->findChild<QAction*>("tbx_save_foto");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), "Zapisz");

    // Nothing selected: nothing asked.
    panel->Thumbnails()->clearSelection();
    save->trigger();
    EXPECT_TRUE(suggested.empty());

    struct Case {
        int row;
        const char* name;     // under the program folder; "" cancels
        const char* header;   // the file's first bytes; nullptr: no file
        bool asStored;        // the stored bytes themselves
        const char* error;    // the start of the error shown
    };
    const Case cases[] = {
        {0, "", nullptr, false, nullptr},
        {0, "kopia.png", "\x89PNG", true, nullptr},
        {0, "kopia.bmp", "BM", false, nullptr},
        {1, "foto.jpeg", "\xFF\xD8", true, nullptr},
        {1, "foto.png", "\x89PNG", false, nullptr},
        {0, "brak/kopia.bmp", nullptr, false, "Nie można zapisać pliku "},
        {0, "brak/kopia.png", nullptr, false, ""},
    };
    const std::string extensions[] = {"png", "jpg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        suggested.clear();
        panel->Thumbnails()->setCurrentRow(c.row);
        const std::int32_t id = panel->Thumbnails()->item(c.row)->data(Qt::UserRole).toInt();
        const std::string path = program.path() + "/" + c.name;
        chosen = *c.name ? path : std::string();
        save->trigger();
        ASSERT_EQ(suggested.size(), 1u);
        EXPECT_EQ(suggested[0], std::to_string(id) + "." + extensions[c.row]);
        if (c.error) {
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error);
            EXPECT_EQ(ui.shown()[0].message.text.rfind(c.error, 0), 0u) << ui.shown()[0].message.text;
        } else {
            EXPECT_TRUE(ui.shown().empty());
        }
        if (!c.header) {
            if (*c.name) EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const std::string bytes = program.read(c.name);
        EXPECT_EQ(bytes.rfind(c.header, 0), 0u);
        const std::optional<std::string> stored = panel->State().Picture(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(bytes == *stored, c.asStored);
        // The drawing comes back pixel for pixel; the photograph as JPEG keeps its size.
        const QImage back(QString::fromStdString(path));
        ASSERT_FALSE(back.isNull());
        if (c.row == 0)
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32));
        else
            EXPECT_EQ(back.size(), photo.size());
    }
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

// End to end with SANE's test backend: "Skanuj" stores the scanned page for
// the current point, "Podgląd/drukowanie" and a double click open the viewer,
// the description typed there is there after a restart, and the point-table
// window's own documents panel opens the same viewer.
TEST_F(DocumentsPanelTest, AScannedPageIsStoredViewedAndDescribed) {
    kavro::testing::configureSaneTestBackend({{"test-picture", "\"Grid\""}});
    form = start();
    ASSERT_TRUE(form->Usable());
    Tfrmbaza* table = openTableFromTree();
    ASSERT_TRUE(table);
    const std::int32_t point = table->CurrentPointId();
    ASSERT_GT(point, 0);
    DocumentsPanel* panel = clickDocumentsButton();
    ASSERT_TRUE(panel);
    const auto clickTool = [&](const char* name) {
        QAction* a = panel->findChild<QAction*>(name);
        ASSERT_TRUE(a) << name;
        QWidget* b = panel->Tools()->widgetForAction(a);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };

    // "Skanuj": the dialog, its own "Skanuj", the picture stored.
    bool scanned = false;
    kavro::testing::onModal<Tscan_dlg>([&](Tscan_dlg* d) {
        EXPECT_EQ(d->ColourMode(), QString::fromUtf8("Odcienie szarości"));
        QTest::mouseClick(d->button1, Qt::LeftButton);
        scanned = true;
    });
    clickTool("tbx_scan_foto");
    settle();
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(ui.shown().empty()) << ui.shown()[0].message.text;
    ASSERT_EQ(panel->Thumbnails()->count(), 1);
    const std::int32_t doc = panel->Thumbnails()->item(0)->text().toInt();
    EXPECT_FALSE(panel->Thumbnails()->item(0)->icon().isNull());
    // 150 dpi, the settings' default, of the 80 x 100 mm grid.
    auto record = kavro::pointtable::ReadPointDocumentRecord(project(), SampleTableName, doc);
    ASSERT_TRUE(record);
    EXPECT_EQ(kavro::pointtable::DocumentFileExtension(record->Big), "tif");  // two colours: group 4
    const QImage big = kavro::pointtable::DecodeDocumentPicture(record->Big);
    EXPECT_EQ(big.size(), QSize(472, 590));
    const auto thumbs = kavro::pointtable::ReadPointDocumentThumbnails(project(), SampleTableName, 0, point);
    ASSERT_EQ(thumbs.size(), 1u);
    EXPECT_EQ(kavro::pointtable::DocumentFileExtension(thumbs[0].Mini), "jpg");

    // "Zapisz" as PNG: the stored group-4 page converted, pixel for pixel.
    panel->Thumbnails()->setCurrentRow(0);
    const std::string saved = program.path() + "/skan.png";
    panel->SetHooks({{}, [&](const std::string&) { return saved; }});
    clickTool("tbx_save_foto");
    EXPECT_EQ(program.read("skan.png").rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(QImage(QString::fromStdString(saved)).convertToFormat(QImage::Format_RGB32),
              big.convertToFormat(QImage::Format_RGB32));

    // "Podgląd/drukowanie" with the thumbnail selected: the viewer.
    panel->Thumbnails()->setCurrentRow(0);
    std::vector<std::int32_t> viewed;
    kavro::testing::onModal<Tview_dlg>([&](Tview_dlg* d) {
        viewed.push_back(d->DocumentId());
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Podgląd"));
        EXPECT_EQ(d->ImageEnView1->Image().size(), QSize(472, 590));
        QTest::mouseClick(d->sb4, Qt::LeftButton);
    });
    clickTool("tbx_view_foto");
    ASSERT_EQ(viewed, std::vector<std::int32_t>{doc});

    // A double click: the description typed into "Opis", the viewer closed.
    kavro::testing::onModal<Tview_dlg>([&](Tview_dlg* d) {
        viewed.push_back(d->DocumentId());
        QTest::keyClicks(d->DBMemo1, "Szkic polowy 12/3");
        QTest::mouseClick(d->sb4, Qt::LeftButton);
    });
    doubleClick(panel->Thumbnails(), 0);
    ASSERT_EQ(viewed.size(), 2u);
    EXPECT_EQ(kavro::pointtable::ReadPointDocumentRecord(project(), SampleTableName, doc)->Opis, "Szkic polowy 12/3");

    // The program again: the same document with its description.
    restart();
    ASSERT_TRUE(form->Usable());
    table = openTableFromTree();
    ASSERT_TRUE(table);
    panel = clickDocumentsButton();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->Thumbnails()->count(), 1);
    QString described;
    kavro::testing::onModal<Tview_dlg>([&](Tview_dlg* d) {
        described = d->DBMemo1->toPlainText();
        d->close();
    });
    doubleClick(panel->Thumbnails(), 0);
    EXPECT_EQ(described, "Szkic polowy 12/3");

    // The point-table window's own panel: the same viewer.
    auto* button = table->findChild<QToolButton*>("sb_doc");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    QListWidget* own = table->findChild<QListWidget*>("img_panel2");
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->count(), 1);
    described.clear();
    std::int32_t ownDoc = -1;
    kavro::testing::onModal<Tview_dlg>([&](Tview_dlg* d) {
        ownDoc = d->DocumentId();
        described = d->DBMemo1->toPlainText();
        d->close();
    });
    doubleClick(own, 0);
    EXPECT_EQ(ownDoc, doc);
    EXPECT_EQ(described, "Szkic polowy 12/3");
}

// A jammed feeder: said, and nothing is stored.
TEST_F(DocumentsPanelTest, AFailedScanStoresNothing) {
    if (kavro::testing::saneStatusCasesHang()) GTEST_SKIP() << "the test backend's reader cannot be killed under ASan";
    kavro::testing::configureSaneTestBackend({{"read-status-code", "\"SANE_STATUS_JAMMED\""}});
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(openTableFromTree());
    DocumentsPanel* panel = clickDocumentsButton();
    ASSERT_TRUE(panel);
    kavro::testing::onModal<Tscan_dlg>([&](Tscan_dlg* d) {
        QTest::mouseClick(d->button1, Qt::LeftButton);
        // The message comes when the transfer ends; then the user gives up.
        QTimer::singleShot(1500, d, [d] { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    });
    QTest::mouseClick(panel->Tools()->widgetForAction(panel->findChild<QAction*>("tbx_scan_foto")), Qt::LeftButton);
    settle();
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("zaciął"), std::string::npos) << ui.shown().back().message.text;
    EXPECT_EQ(panel->Thumbnails()->count(), 0);
    EXPECT_TRUE(kavro::pointtable::ReadPointDocumentThumbnails(project(), SampleTableName, 0,
                                                               panel->State().ShownId()).empty());
}

}  // namespace documentspanel_test
