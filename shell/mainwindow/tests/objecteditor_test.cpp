// The object editor as a user reaches it from a map window: "Edycja" on a
// highlighted object opens it, a vertex typed by number is fetched, the
// object is stored and the map redrawn, the report goes to the report
// editor and into the register as "OBIEKT", and the project opened anew
// holds the object as stored. The information window and the undo panel
// of the same map.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "cadastre/window/Trenum_dlg.h"
#include "core/edits/drawedits.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/objecteditorstore.h"
#include "core/edits/layeredits.h"
#include "core/reports/register.h"
#include "core/store/Ttabele.h"
#include "map/window/Tmapa.h"
#include "map/window/objecteditorwindow.h"
#include "map/window/objectinfowindow.h"
#include "platform/db/table.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/datasetgridmodel.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mapwindow::Tfrmedob;

class ObjectEditorFromMap : public MapWindowsFixture {
protected:
    static QAction* popupItem(QMenu* popup, const QString& text) {
        QMetaObject::invokeMethod(popup, "aboutToShow");
        for (QAction* a : popup->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Four points of a 10 m square, one more point, and the square as a closed
    // object on the editable layer "Budynki".
    std::int32_t makeSquare(Ttabele& t) {
        std::vector<kavro::edits::DrawnVertex> pts;
        const double xy[5][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 15}};
        for (int i = 0; i < 5; ++i) {
            kavro::edits::DrawnVertex v;
            v.X = xy[i][0];
            v.Y = xy[i][1];
            v.Number = std::to_string(i + 1);
            v.H = 100 + i;
            pts.push_back(v);
        }
        points_ = kavro::edits::StoreDrawnPoints(t, pts);
        std::int32_t layer = 0;
        EXPECT_TRUE(AddLayer(t, "Budynki", 0, 257, layer));
        {
            kavro::db::Table opis = t.Opis.openAnother();
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
                opis.edit();
                opis.field("Edytowalna").setBool(opis.field("Nr").asInteger() == layer);
                opis.post();
            }
        }
        layer_ = layer;
        for (int i = 0; i < 4; ++i) t.Vertices[static_cast<std::size_t>(i)] = {points_[i], xy[i][0], xy[i][1], 0};
        t.VertexCount = 4;
        double area = 0;
        return t.StoreObject(-1, layer, 0, 'z', true, area);
    }
    std::vector<std::int32_t> points_;
    std::int32_t layer_ = 0;
};

TEST_F(ObjectEditorFromMap, EditStoreReportAndReopen) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* m = openMap(*form);
    ASSERT_NE(m, nullptr);
    kavro::mapwindow::Tmapa* map = m->Content();
    Ttabele& t = map->Controller().Table();
    const std::int32_t idO = makeSquare(t);
    ASSERT_GT(idO, 0);
    const std::string projectDir = t.ProjectFolder();

    // "Edycja" on the highlighted square opens the editor with its rows.
    map->Controller().HighlightElement(idO, 'z');
    QAction* edit = popupItem(map->PopupMenu(), "Edycja");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    Tfrmedob* ed = kavro::mapwindow::CurrentObjectEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ed->windowTitle().toStdString(), "Edytor obiektów dla mapy:t");
    QTableWidget* grid = ed->Grid();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(4, 1)->text(), "1") << "the closing row";

    // Point 5 typed as the second vertex: its coordinates are fetched.
    grid->item(1, 1)->setText("5");
    QApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(grid->item(1, 3)->text().toDouble(), 5);
    EXPECT_EQ(grid->item(1, 4)->text().toDouble(), 15);
    // The status line of the first row: its side to the second.
    grid->setCurrentCell(0, 1);
    EXPECT_EQ(ed->StatusPanel(0)->text().left(5), "Bok: ");

    // Stored: the object keeps its id, runs through point 5, the map redraws.
    const std::uint64_t redraws = map->Controller().RedrawCount();
    ed->Action(QString::fromUtf8("Zapisz obiekt"))->trigger();
    EXPECT_TRUE(ui.shown().empty()) << ui.shown().front().message.text;
    EXPECT_GT(map->Controller().RedrawCount(), redraws);
    QTest::qWait(150);
    EXPECT_EQ(grid->rowCount(), 1) << "the rows are cleared after a store";
    const kavro::edits::EditorObject stored = kavro::edits::LoadEditorObject(t, idO, 5116);
    ASSERT_EQ(stored.Vertices.size(), 4u);
    EXPECT_EQ(stored.Vertices[1].Id_p, points_[4]);

    // The report of the object again: into the report editor, and filed.
    edit = popupItem(map->PopupMenu(), "Edycja");
    edit->trigger();
    ASSERT_EQ(grid->rowCount(), 5);
    ed->Action(QString::fromUtf8("Drukuj wyniki"))->trigger();
    QApplication::processEvents();
    auto* editor = kavro::mainwindow::CurrentReportEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle().toStdString(), "Edytor raportów");
    ed->Action("Raport")->trigger();
    {
        kavro::db::Table reg = kavro::db::Table::open(ReportRegistryFile(projectDir), kavro::db::OpenMode::ReadOnly);
        bool filed = false;
        for (reg.first(); reg.hasCurrent() && !reg.eof(); reg.next())
            filed = filed || reg.field("grupa").asInteger() == 8;
        EXPECT_TRUE(filed) << "a report of group 8 (OBIEKT)";
    }

    // "Przenumerowanie punktów obiektu" asks in "Zmiana numerów" with the
    // editor's switches for the old points; the rows take the new numbers.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Trenum_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->cb2->isEnabled());
        EXPECT_TRUE(d->cb3->isEnabled());
        d->e1->setText("100");
        d->e2->setText("1");
        auto* ok = d->findChild<QPushButton*>("OKBtn");
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    ed->Action(QString::fromUtf8("Przenumerowanie punktów obiektu"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(grid->item(0, 1)->text(), "100");
    EXPECT_EQ(grid->item(1, 1)->text(), "101");

    // The information window on the highlighted square.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<kavro::mapwindow::Tinformacja_o_obiekcie*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->Memo()->toPlainText().toStdString().find("Obiekt zamknięty"), std::string::npos);
        w->accept();
    });
    map->Controller().HighlightElement(idO, 'z');
    QAction* info = popupItem(map->PopupMenu(), "Informacja");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isEnabled());
    info->trigger();

    // The undo list is there and empty; a double click on the selection
    // panel and "Cofnij usuń" change nothing.
    ASSERT_TRUE(t.UndoList);
    QLabel* panel = map->findChild<QLabel*>("mf_Panel6");
    ASSERT_NE(panel, nullptr);
    QTest::mouseDClick(panel, Qt::LeftButton);
    QAction* undo = popupItem(map->PopupMenu(), QString::fromUtf8("Cofnij usuń"));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isVisible());
    undo->trigger();
    EXPECT_EQ(kavro::edits::LoadEditorObject(t, idO, 5116).Vertices.size(), 4u);

    // The map window goes, and with it the editor of its table.
    QPointer<Tfrmedob> guard(ed);
    m->close();
    delete m;
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());

    // The project opened anew holds the object as stored.
    ProjectTableList.reset();
    Tlisttabele again(projectDir);
    std::shared_ptr<Ttabele> reopened = again.AcquireTable("t");
    ASSERT_TRUE(reopened);
    const kavro::edits::EditorObject back = kavro::edits::LoadEditorObject(*reopened, idO, 5116);
    ASSERT_EQ(back.State, kavro::edits::EditorObject::Status::Loaded);
    EXPECT_TRUE(back.Closed);
    EXPECT_EQ(back.Vertices[1].Number, "5");
}

// The data window's "Edytuj obiekt" on a row of an object layer's set
// opens the object in the editor; closing all windows closes the editor.
TEST_F(ObjectEditorFromMap, DataWindowEditsTheObjectAndClosingAllWindowsEndsTheEditor) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* m = openMap(*form);
    ASSERT_NE(m, nullptr);
    Ttabele& t = m->Content()->Controller().Table();
    const std::int32_t idO = makeSquare(t);
    ASSERT_GT(idO, 0);
    ASSERT_TRUE(CreateLayerDataSet(t, layer_, kavro::datasets::ObjectSet));
    FillObjectDataSet(t, layer_);

    kavro::mainwindow::OpenDataSetPanel(*form, "t", layer_);
    QApplication::processEvents();
    kavro::database::Tfrmgrop* frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    const int row = frame->Model()->RowOf(idO);
    ASSERT_GE(row, 0);
    frame->Grid()->setCurrentIndex(frame->Model()->index(row, 0));
    QAction* edit = frame->Action("Edytuj obiekt");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    Tfrmedob* ed = kavro::mapwindow::CurrentObjectEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->Editor().IdO, idO);
    EXPECT_EQ(ed->Grid()->rowCount(), 5);
    EXPECT_EQ(ed->Grid()->item(4, 1)->text(), "1");

    // "Zamknij wszystkie okna" (as the project's closing does): the editor goes too.
    QPointer<Tfrmedob> guard(ed);
    ASSERT_TRUE(form->CloseAllWindows());
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(kavro::mapwindow::CurrentObjectEditor(), nullptr);
}

}  // namespace
