// The volume window in the program on the sample project: opened from
// "Obliczenia > Obliczanie objętości, warstwice", filled by point numbers
// and by pasting, a triangle model built, its volume computed through the
// dialogs, the report in the report editor and the register, the task saved
// and reopened from the project tree giving the same volume.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/terrain/modelfile.h"
#include "compute/terrain/window/Tobjfrm.h"
#include "compute/terrain/window/Trys_NMT.h"
#include "core/services/window/Trys_frm.h"
#include "compute/terrain/window/volumedialogs.h"
#include "compute/terrain/window/Trys_frm_model_tr.h"
#include "core/pointstore/TPolStr.h"
#include "core/store/Ttabele.h"
#include "platform/ini/inifile.h"
#include "settings/paths.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"

namespace volumeform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::terrain;

class VolumeFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> volumeWindows() const { return calcWindows(kVolumeModuleKind); }
    static Tobjfrm& content(TCalcForm* w) { return *static_cast<Tobjfrm*>(w->Content()); }
    static void type(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel* m = grid->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    // Runs `fill` on the next modal dialog of type D, then accepts it.
    template <class D>
    static void answerDialog(std::function<void(D&)> fill, bool* seen) {
        QTimer::singleShot(0, [fill, seen] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) return;
            *seen = true;
            fill(*d);
            d->accept();
        });
    }
    static PointRecord tablePoint(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!table || !FindPoint(p, nullptr, table.get())) ADD_FAILURE() << number;
        return p;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    // As answerDialog, for a dialog that opens after another one closes:
    // looks for it until it shows.
    template <class D>
    static void answerWhenShown(std::function<void(D&)> fill, bool* seen, int tries = 300) {
        QTimer::singleShot(10, [fill, seen, tries] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) {
                if (tries > 0) answerWhenShown<D>(fill, seen, tries - 1);
                return;
            }
            *seen = true;
            fill(*d);
            d->accept();
        });
    }
    double computeVolume(Tobjfrm& w, double level) {
        ui.clear();
        w.b2->trigger();
        bool seen = false;
        answerDialog<Tobj2_dlg>([level](Tobj2_dlg& d) {
            d.cb_name->setCurrentText("teren");
            d.pozioma->setChecked(true);
            d.h_odn->setValue(level);
        }, &seen);
        w.Frame().ComputeAction->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "the volume dialog";
        return w.Controller().Result.V1;
    }
};

TEST_F(VolumeFormTest, ATriangleModelFromTypedAndPastedPointsGivesItsVolumeAgainAfterReopening) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Ob&liczanie objętości, warstwice");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(volumeWindows().size(), 1u);
    TCalcForm* win = volumeWindows().front();
    EXPECT_EQ(win->windowTitle(), "Obliczenie objętości");
    Tobjfrm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);

    // The parcel corners by number, the house corners pasted.
    const char* corners[] = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < 6; ++i) type(w.tabela0, i, 1, corners[i]);
    EXPECT_DOUBLE_EQ(w.Controller().Terrain[3].Values[VX], tablePoint("104").X);
    EXPECT_DOUBLE_EQ(w.Controller().Terrain[3].Values[VH], 113.15);
    ASSERT_NE(PointClipboard, nullptr);
    PointClipboard->ClearPoints();
    for (const char* n : {"201", "203", "401"}) {
        const PointRecord p = tablePoint(n);
        PointClipboard->AddPoint({n, "", p.X, p.Y, p.H, "", 0});
    }
    w.Frame().SetPage(0);
    w.Frame().PasteAction->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.Controller().CountRows(w.Controller().Terrain), 9);
    EXPECT_EQ(w.Controller().Terrain[8].Number, "401");
    // The outline: the parcel's corners.
    for (int i = 0; i < 6; ++i) type(w.tabela1, i, 1, corners[i]);
    EXPECT_EQ(w.Controller().CountRows(w.Controller().Outline), 6);

    // The triangle model "teren".
    w.b1->trigger();
    w.sb_pr_tr->setChecked(true);
    bool seen = false;
    answerDialog<Tobj1_dlg>([](Tobj1_dlg& d) {
        EXPECT_FALSE(d.ico->isEnabled()) << "only the name in triangle mode";
        d.nazwa->setText("teren");
    }, &seen);
    // "Rysunek" shows the triangles before they are written: a breakline
    // drawn there from 101 to 103 goes into the fixed connections.
    bool drawing = false;
    answerWhenShown<Trys_frm_model_tr>([](Trys_frm_model_tr& d) {
        TinDrawing& t = d.Drawing();
        const auto& numbers = t.Model.Numbers;
        const auto at = [&](const char* n) {
            const auto i = std::find(numbers.begin(), numbers.end(), n) - numbers.begin();
            const TinVertex& v = t.Model.Vertices[static_cast<std::size_t>(i)];
            return t.ToScreen(d.CanvasRect(), v.X, v.Y);
        };
        d.liniabtn->trigger();
        const auto a = at("101"), b = at("103");
        EXPECT_TRUE(t.Click(d.CanvasRect(), a.first, a.second));
        EXPECT_TRUE(t.Click(d.CanvasRect(), b.first, b.second));
        EXPECT_EQ(t.PendingStart, -1);
    }, &drawing);
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen) << "the model dialog";
    ASSERT_TRUE(drawing) << "the drawing window";
    EXPECT_EQ(w.Controller().Connections[0], (Connection{"103", "101"}));
    EXPECT_TRUE(w.Controller().ModelError.empty()) << w.Controller().ModelError;
    const std::string nmt = sampleProject() + "/teren.nmt";
    ASSERT_TRUE(std::filesystem::exists(nmt));
    EXPECT_EQ(std::filesystem::file_size(sampleProject() + "/teren.xyz"), 9u * 52u);
    const auto model = ReadModelFile(nmt);
    ASSERT_TRUE(model && model->Tin);
    EXPECT_EQ(model->Tin->Vertices.size(), 9u);
    // The outline was closed with its first point.
    EXPECT_EQ(w.Controller().Outline[6].Number, "101");
    // 9 points, 6 on the outline: 2 n - 2 - b triangles.
    EXPECT_EQ(model->Tin->Triangles.size(), 10u);

    // The volume above 112.5 m.
    const double v1 = computeVolume(w, 112.5);
    EXPECT_GT(v1, 0);
    EXPECT_EQ(w.Controller().Result.V2, 0);
    EXPECT_NEAR(w.Controller().Result.P2d, 2400, 60);
    EXPECT_FALSE(w.vplus->text().isEmpty());

    // A section from 101 to 104 through the model, as a cross-section task.
    type(w.tabela2, 0, 1, "101");
    type(w.tabela2, 1, 1, "104");
    EXPECT_EQ(w.Controller().CountRows(w.Controller().Section), 2);
    w.b4->trigger();
    seen = false;
    answerDialog<Tobj2_section_dlg>([](Tobj2_section_dlg& d) {
        d.cb_name->setCurrentText("teren");
        d.interp_p->setValue(5);
        d.nazwa_p->setText("prz1");
    }, &seen);
    ui.clear();
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(seen) << "the section dialog";
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Zadanie dla modułu przekroje zostało utworzone");
    EXPECT_TRUE(std::filesystem::exists(sampleProject() + "/prz1.prt"));

    // Contours of the model by 0.5 m into the work table's map, on the
    // layer chosen in "Wybierz warstwę".
    ASSERT_TRUE(w.b3->isEnabled());
    w.b3->trigger();
    bool contourDialog = false, layerDialog = false;
    std::string layerName;
    answerWhenShown<Tobj2_contour_dlg>([](Tobj2_contour_dlg& d) {
        d.cb_name->setCurrentText("teren");
        d.war_ccb->setChecked(true);
        d.war_c->setValue(0.5);
        d.wsp_g->setValue(0);
    }, &contourDialog);
    answerWhenShown<Tliwarstw_frm>([&layerName](Tliwarstw_frm& d) {
        ASSERT_GT(d.list->count(), 0);
        d.list->setCurrentRow(0);
        layerName = d.list->item(0)->text().toStdString();
    }, &layerDialog);
    ui.clear();
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(contourDialog && layerDialog) << "the contour dialog and the layer chooser";
    EXPECT_EQ(w.Controller().LastContours.State, kavro::edits::ContourRunResult::Status::Done);
    EXPECT_GT(w.Controller().LastContours.Objects, 0) << (messages().empty() ? "" : messages().back());

    // The mesh: one closed object a triangle.
    bool modelDialog = false, meshDialog = false;
    answerWhenShown<Tobj2_model_dlg>([](Tobj2_model_dlg& d) { d.cb_name->setCurrentText("teren"); }, &modelDialog);
    answerWhenShown<Tobj_trojk_dlg>([](Tobj_trojk_dlg& d) {
        EXPECT_TRUE(d.lbhmin->text().startsWith("H min modelu: "));
        d.DivideInto("4");
        EXPECT_EQ(d.Rows().size(), 4u);
        d.cb_wyp->setChecked(true);
    }, &meshDialog);
    ASSERT_NE(w.SpeedButton4, nullptr);
    w.SpeedButton4->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(modelDialog && meshDialog) << "the model choice and the mesh dialog";
    EXPECT_EQ(w.Controller().LastMesh.ObjectIds.size(), 10u);

    // "Drukuj": the report in the report editor; "Raport": filed.
    ui.clear();
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains("OBLICZENIE OBJĘTOŚCI")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Płaszczyzna odniesienia pozioma h = 112.50 m.")) << text.toStdString();
    EXPECT_TRUE(text.contains("V1 = ")) << text.toStdString();
    fileReport(w.Frame(), "OBJĘTOŚ");

    // Saved, closed, reopened from the tree: the same volume.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/teren.obj", "Objętości (teren.obj)"));
    ASSERT_TRUE(volumeWindows().empty());
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Objętości"));
    ASSERT_EQ(volumeWindows().size(), 1u);
    Tobjfrm& again = content(volumeWindows().front());
    EXPECT_EQ(volumeWindows().front()->windowTitle(), "Objętości (teren.obj)");
    EXPECT_EQ(again.Controller().CountRows(again.Controller().Terrain), 9);
    EXPECT_NEAR(computeVolume(again, 112.5), v1, 1e-9);
    again.Controller().Modified = false;
}

// With the report question switched on in init.INI, a computation that
// went through asks it ("Tak" files the volume report, "Nie" nothing); a run
// cancelled in its dialog asks nothing.
TEST_F(VolumeFormTest, AComputationAsksWhetherToFileTheReport) {
    TIniFile(ProgramBinFile("init.INI")).WriteBool("Obliczenia", "Pyt_rap", true);
    kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(volumeWindows().size(), 1u);
    Tobjfrm& w = content(volumeWindows().front());
    const char* corners[] = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < 6; ++i) type(w.tabela0, i, 1, corners[i]);
    const auto questions = [this] {
        const std::vector<std::string> shown = messages();
        return std::count(shown.begin(), shown.end(), std::string("Czy zapisać raport?"));
    };

    // The triangle model: asked, "Nie" files nothing.
    w.b1->trigger();
    w.sb_pr_tr->setChecked(true);
    bool seen = false, drawing = false;
    answerDialog<Tobj1_dlg>([](Tobj1_dlg& d) { d.nazwa->setText("teren"); }, &seen);
    answerWhenShown<Trys_frm_model_tr>([](Trys_frm_model_tr&) {}, &drawing);
    ui.clear();
    ui.queueAnswer(kavro::ui::Button::No);
    const int filed = filedReports("OBJĘTOŚ");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen && drawing);
    EXPECT_TRUE(std::filesystem::exists(sampleProject() + "/teren.nmt"));
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(w.stop_btn->isVisible()) << "the stop button is hidden after the run";
    EXPECT_EQ(filedReports("OBJĘTOŚ"), filed);

    // The volume dialog cancelled: no question.
    w.b2->trigger();
    seen = false;
    QTimer::singleShot(0, [&seen] {
        if (auto* d = qobject_cast<Tobj2_dlg*>(QApplication::activeModalWidget())) {
            seen = true;
            d->reject();
        }
    });
    ui.clear();
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(questions(), 0);

    // The volume: "Tak" files the report with it.
    ui.queueAnswer(kavro::ui::Button::Yes);
    const double v1 = computeVolume(w, 112.5);
    EXPECT_GT(v1, 0);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(filedReports("OBJĘTOŚ"), filed + 1);
    w.Controller().Modified = false;
}

// At the window's own size the computations, the model kind, the model
// commands and the result panels are all in sight, none scrolled away.
TEST_F(VolumeFormTest, TheModeButtonsAndResultsShowAtTheWindowsSize) {
    kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(volumeWindows().size(), 1u);
    TCalcForm* win = volumeWindows().front();
    auto* sub = qobject_cast<QMdiSubWindow*>(win->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize size = win->property(kavro::mainwindow::kWindowSizeProperty).toSize();
    ASSERT_TRUE(size.isValid());
    sub->resize(size);
    QApplication::processEvents();
    Tobjfrm& w = content(win);
    // Whole inside every parent up to the window (a scroll area's viewport
    // cuts off what it scrolls away).
    const auto inSight = [&w](const QWidget* c) {
        if (!c || !c->isVisibleTo(&w)) return false;
        QRect r = c->rect();
        for (const QWidget* p = c; p != &w; p = p->parentWidget()) {
            if (!p->parentWidget()) return false;
            r.translate(p->pos());
            if (!p->parentWidget()->rect().contains(r)) return false;
        }
        return true;
    };
    const auto buttonOf = [&w](QAction* a) -> QWidget* {
        for (QToolButton* b : w.findChildren<QToolButton*>())
            if (b->defaultAction() == a) return b;
        return nullptr;
    };
    for (QAction* a : {w.b1, w.b2, w.b3, w.b4, w.sb_pr_tr, w.SpeedButton2, w.SpeedButton4})
        EXPECT_TRUE(inSight(buttonOf(a))) << a->text().toStdString();
    for (QLabel* l : {w.vplus, w.vminus, w.P3d, w.P2d}) EXPECT_TRUE(inSight(l)) << l->objectName().toStdString();
    EXPECT_FALSE(buttonOf(w.stop_btn)->isVisibleTo(&w)) << "Przerwij only while a run goes";
    // The terrain grid keeps its coordinate and height columns in sight.
    w.Frame().SetPage(0);
    QApplication::processEvents();
    QHeaderView* header = w.tabela0->horizontalHeader();
    EXPECT_LE(header->sectionViewportPosition(5) + header->sectionSize(5), w.tabela0->viewport()->width());
}

// Closing a changed window asks the save question; "Anuluj" keeps it open.
TEST_F(VolumeFormTest, ClosingAChangedWindowAsks) {
    kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(volumeWindows().size(), 1u);
    TCalcForm* win = volumeWindows().front();
    type(content(win).tabela0, 0, 1, "101");
    ui.queueAnswer(kavro::ui::Button::Cancel);
    closeWindow(win);
    ASSERT_EQ(volumeWindows().size(), 1u);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Dane zostały zmienione. Zapisać zmiany ?");
    content(win).Controller().Modified = false;
}

// "Rysunek" > "&Model" on a grid model and a triangle model: the software 3-D
// view opens beside the window, draws the model and prints it to PDF; a
// damaged model file is refused with a message and opens an empty view.
TEST_F(VolumeFormTest, RysunekModelOpensTheSoftwareViewAndPrintsIt) {
    GridModel g;
    g.Header = {1.0, 100, 100, 5500100, 5500000, 6500100, 6500000, 0, 0, 0, 0, 0};
    g.Nodes.resize(101 * 101);
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j) g.Node(i, j).H = static_cast<float>(100 + 0.05 * i + 0.02 * j);
    g.Header.Hmin = 100;
    g.Header.Hmax = 107;
    ASSERT_TRUE(WriteFileAtomically(sampleProject() + "/siatka.nmt", EncodeGridModel(g)));
    TinModel t;
    t.Vertices = {{5500000, 6500000, 100}, {5500050, 6500000, 104}, {5500000, 6500050, 102}, {5500050, 6500050, 101}};
    t.Edges = {{0, 1, 0, -2}, {0, 2, -2, 0}, {1, 2, 0, 1}, {1, 3, 1, -2}, {2, 3, -2, 1}};
    t.Triangles = {{{0, 1, 2}}, {{1, 3, 2}}};
    FillTinHeader(t);
    ASSERT_TRUE(WriteFileAtomically(sampleProject() + "/trojkaty.nmt", EncodeTinModel(t)));
    std::vector<std::uint8_t> damaged = EncodeTinModel(t);
    damaged.resize(damaged.size() - 10);
    ASSERT_TRUE(WriteFileAtomically(sampleProject() + "/uszkodzony.nmt", damaged));

    kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(volumeWindows().size(), 1u);
    Tobjfrm& w = content(volumeWindows().front());
    QToolButton* rysunek = nullptr;
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (b->defaultAction() == w.Frame().SketchAction) rysunek = b;
    ASSERT_NE(rysunek, nullptr);
    ASSERT_EQ(rysunek->menu(), w.PopupMenu2);
    QStringList captions;
    for (QAction* a : w.PopupMenu2->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&Pikiety", "&Model", "Model (OpenGL)"}));

    const auto openModel = [&](const QString& name) -> Trys_NMT* {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Tobj2_model_dlg*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = d->cb_name->findText(name) >= 0;
            d->cb_name->setCurrentText(name);
            d->accept();
        });
        const std::size_t before = calcWindows(Trys_NMT::ModuleKind).size();
        w.Model1->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << name.toStdString();
        const auto views = calcWindows(Trys_NMT::ModuleKind);
        if (views.size() != before + 1) return nullptr;
        return qobject_cast<Trys_NMT*>(views.back()->Content());
    };

    Trys_NMT* grid = openModel("siatka");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Models().Vertices().size(), 26u * 26u);
    EXPECT_EQ(grid->Models().Name(), "siatka");
    // Looked at from above, the middle of the view shows the ramp's colours.
    for (int i = 0; i < 10; ++i) grid->SpeedButton5->trigger();
    EXPECT_DOUBLE_EQ(grid->View().Elevation(), 1.0);
    const QImage& im = grid->Image();
    ASSERT_FALSE(im.isNull());
    const QRgb mid = im.pixel(im.width() / 2 + 3, im.height() / 2 + 3) & 0xFFFFFF;
    EXPECT_NE(mid, 0xFFFFFFu);
    EXPECT_NE(mid, 0u);

    // "Drukuj model": a PDF page with the document's title.
    const std::string pdf = sampleProject() + "/model3d.pdf";
    const auto keep = SketchPrintTarget();
    SketchPrintTarget() = [pdf](QWidget*, const QString&) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QString::fromStdString(pdf));
        return p;
    };
    const double s = grid->View().Scale();
    grid->SB_druk->trigger();
    SketchPrintTarget() = keep;
    EXPECT_DOUBLE_EQ(grid->View().Scale(), s);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    if (info.waitForFinished(20000) && info.exitCode() == 0) {
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\b"))) << out.toStdString();
        EXPECT_TRUE(out.contains("Model 3D: siatka")) << out.toStdString();
    } else {
        ADD_FAILURE() << "pdfinfo (poppler-utils) did not run";
    }

    Trys_NMT* tin = openModel("trojkaty");
    ASSERT_NE(tin, nullptr);
    EXPECT_EQ(tin->Models().Faces().size(), 2u);

    ui.clear();
    Trys_NMT* bad = openModel("uszkodzony");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->Models().Vertices().empty());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), BadModelFileText);

    // "Wczytaj &H ze zbioru danych" without a data set.
    ui.clear();
    w.Wczytaj1->trigger();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Zbiór danych nie jest otwarty");
}

}  // namespace volumeform_test
