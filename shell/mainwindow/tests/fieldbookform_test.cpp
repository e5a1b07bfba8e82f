// The field-book window in the program on the sample project: opened from
// "Obliczenia > Dziennik kątów i boków", a book built from two tachymetry
// stations of the project, opened, reduced, printed to the report editor,
// filed in the register, and reopened from the project tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "compute/traverses/fieldbooks/window/Tszukajdfrm.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/services/taskfolder.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

class FieldBookFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterCalcWindows();
        form = start();
        ASSERT_TRUE(form->Usable());
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return chosen; };
    }
    void TearDown() override {
        form.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        kavro::mainwindow::UnregisterCalcWindows();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    std::vector<TCalcForm*> bookWindows() const {
        std::vector<TCalcForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TCalcForm*>(sub->widget()); w && w->ModuleKind == 28) out.push_back(w);
        return out;
    }
    static Tfrmdzienniki& content(TCalcForm* w) { return *static_cast<Tfrmdzienniki*>(w->Content()); }
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // A station observing its two references in faces L, P, P, L.
    void writeStation(const std::string& file, const std::string& name, double left, double right) {
        kavro::tachy::Station st;
        st.Data.Number = name;
        st.Data.InstrumentHeight = 1.5;
        st.Distances = kavro::tachy::DistanceMode::Spatial;
        const std::tuple<const char*, double, double> rows[] = {
            {"5002", left, 99.5}, {"101", right, 100.5}, {"101", right + 200.0004, 299.5}, {"5002", left + 200, 300.5}};
        for (int i = 0; i < 4; ++i) {
            kavro::tachy::ObservationRow& r = st.Rows[i + 1];
            r.Number = std::get<0>(rows[i]);
            r.Direction = std::get<1>(rows[i]);
            r.Vertical = std::get<2>(rows[i]);
            r.Distance = 120.0;
            r.TargetHeight = 1.5;
            r.Reference = true;
        }
        kavro::tachy::WriteTchTask(GetTaskFolder(*GlobalOptions, ProjectsDir) + "/" + file, st, {3, 3});
    }
    // Answers the builder: every station chosen, then OK.
    void buildWithAll() {
        QTimer::singleShot(0, [this] {
            auto* d = qobject_cast<Tszukajdfrm*>(QApplication::activeModalWidget());
            if (!d) return buildWithAll();
            builderRows = d->SrcList->count();
            d->IncAllBtn->click();
            d->BitBtn1->click();
        });
    }

    std::unique_ptr<TMainForm> form;
    std::optional<std::string> chosen;
    int builderRows = -1;
};

TEST_F(FieldBookFormTest, ABookBuiltFromTwoStationsIsOpenedReducedAndReported) {
    writeStation("st1.tch", "5001", 10.0, 60.0);
    writeStation("st2.tch", "5002", 100.0, 250.0);
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Dziennikktwibokw1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(bookWindows().size(), 1u);
    Tfrmdzienniki& w = content(bookWindows().front());
    EXPECT_EQ(bookWindows().front()->windowTitle(), "Dzienniki kątów i boków");

    // "Stwórz dziennik z zadań tachimetrycznych": both stations into a book.
    const std::string book = ProjectsDir + "/" + SampleProjectName + "/book.dzi";
    chosen = book;
    buildWithAll();
    w.SpeedButton1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(builderRows, 2);
    ASSERT_TRUE(std::filesystem::exists(book));
    EXPECT_EQ(cell(w.grd1, 0, 1), "");  // the window is not filled by the build

    // "Wczytaj zadanie", then the angle book reduced.
    w.Frame().OpenAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cell(w.grd1, 0, 1), "5001");
    EXPECT_EQ(cell(w.grd1, 2, 1), "5002");
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(w.grd1, 0, 5), "50.0002");
    EXPECT_EQ(cell(w.grd1, 0, 6), "-0.0004");
    EXPECT_EQ(cell(w.grd1, 2, 5), "150.0002");

    // The side book: reduced distances and heights of all eight sides.
    w.SetPage(kavro::fieldbook::BookPage::Sides);
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(w.grd2, 7, 1), "5002");
    EXPECT_EQ(cell(w.grd2, 7, 2), "5002");
    EXPECT_FALSE(cell(w.grd2, 7, 6).isEmpty());
    EXPECT_EQ(cell(w.grd2, 8, 1), "");

    // "Drukuj wyniki": the side book in the report editor.
    w.Frame().PrintAction->trigger();
    QApplication::processEvents();
    kavro::mainwindow::TReportEditorForm* editor = kavro::mainwindow::CurrentReportEditor();
    ASSERT_NE(editor, nullptr);
    const QString text = editor->Content()->Body()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("DZIENNIKI POMIAROWE - Pomiar boków"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("5002"));

    // "Raport": the angle book filed in the register.
    const std::string registry = ReportRegistryFile(ProjectsDir + "/" + SampleProjectName);
    auto filed = [&] {
        if (!std::filesystem::exists(registry)) return 0;
        kavro::db::Table t = kavro::db::Table::open(registry, kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (t.first(); t.hasCurrent() && !t.eof(); t.next())
            if (t["nazwa"].asString().find("DZIENNIKI POMIAROWE") != std::string::npos) ++n;
        return n;
    };
    const int before = filed();
    w.SetPage(kavro::fieldbook::BookPage::Angles);
    w.Frame().ReportAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filed(), before + 1);

    // Saved with its results, closed, and reopened from the project tree.
    w.Frame().SaveAction->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(w.Controller().Modified);
    qobject_cast<QMdiSubWindow*>(bookWindows().front()->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_TRUE(bookWindows().empty());

    kavro::mainwindow::CommandAction(*form, CommandId::Projekt1)->trigger();
    Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    kavro::project::ProjectTree& tree = frame->Tree();
    tree.Root()->Refresh();
    kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
    ASSERT_NE(p, nullptr);
    tree.Model.Expand(p);
    kavro::project::TreeRow* branch = nullptr;
    for (int i = 0; i < p->Count(); ++i)
        if (p->Child(i)->Text == "Obliczenia") branch = p->Child(i);
    ASSERT_NE(branch, nullptr);
    kavro::project::TreeRow* kind = nullptr;
    for (int i = 0; i < branch->Count(); ++i)
        if (branch->Child(i)->Text == "Dzienniki kątów i boków") kind = branch->Child(i);
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->Count(), 1);
    tree.FocusRow(kind->Child(0));
    tree.OpenFocused();
    QApplication::processEvents();
    ASSERT_EQ(bookWindows().size(), 1u);
    Tfrmdzienniki& again = content(bookWindows().front());
    EXPECT_EQ(cell(again.grd1, 0, 5), "50.0002");
    EXPECT_EQ(cell(again.grd1, 2, 1), "5002");
    for (const auto& shown : ui.shown())
        EXPECT_TRUE(shown.message.icon != kavro::ui::Icon::Error && shown.message.icon != kavro::ui::Icon::Warning)
            << shown.message.text;
}

}  // namespace
