// The precise levelling window in the program on the sample project: opened
// from "Obliczenia > Niwelacja precyzyjna", the H unit chosen in the height
// options dialog, a line typed between two bench marks (one not in the
// table: its height asked), computed with the misclosure message, heights in
// the work table and the point-table window, the report in the report editor
// and the register, saved, and reopened from the project tree computing the
// same.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/precise/window/Tniw_dlg.h"
#include "compute/traverses/precise/window/Tniwprec_frm.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::precise;

class PreciseLevellingFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterCalcWindows();
        kavro::mainwindow::RegisterPointTableWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
        ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return saveAs; };
    }
    void TearDown() override {
        form.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        kavro::mainwindow::UnregisterCalcWindows();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    std::vector<TCalcForm*> preciseWindows() const {
        std::vector<TCalcForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TCalcForm*>(sub->widget()); w && qobject_cast<Tniwprec_frm*>(w->Content()))
                out.push_back(w);
        return out;
    }
    static Tniwprec_frm& content(TCalcForm* w) { return *static_cast<Tniwprec_frm*>(w->Content()); }
    static void type(Tniwprec_frm& w, int row, int column, const QString& text) {
        QAbstractItemModel* m = w.tabela2->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    static std::vector<double> heights(Tniwprec_frm& w) {
        std::vector<double> out;
        for (int i = 0; i < 6; ++i) out.push_back(w.Controller().Rows[i].Values[VH]);
        return out;
    }
    double tableHeight(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        if (!table) return -1;
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        return FindPoint(p, nullptr, table.get()) ? p.H : -1;
    }

    std::unique_ptr<TMainForm> form;
    std::optional<std::string> saveAs;
};

TEST_F(PreciseLevellingFormTest, ALineTypedComputedReportedSavedAndReopenedFromTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Niwelacjaprecyzyjna1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(preciseWindows().size(), 1u);
    TCalcForm* win = preciseWindows().front();
    EXPECT_EQ(win->windowTitle(), "Niwelacja precyzyjna");
    EXPECT_EQ(win->ModuleKind, 7);
    Tniwprec_frm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);

    // Heights in millimetres with one decimal, through the height options dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Tniw_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->Units[2]->setChecked(true);
        d->SpinEdit1->setValue(1);
        d->BitBtn1Click();
    });
    w.niw_param->trigger();
    ASSERT_EQ(w.Controller().Line.Settings.HeightUnitFactor, 1000);

    // 5001 (H 112.48 in the sample) -> N1 -> N2 -> RP9 on a centimetre staff,
    // both runs, 0.50 m up at each station.
    w.Podzialcm->trigger();
    const char* rows[][6] = {{"5001", "20", "200000", "806500", "230000", "836500"},
                             {"N1", "20", "150000", "756500", "180000", "786500"},
                             {"N1", "25", "210000", "816500", "240000", "846500"},
                             {"N2", "25", "160000", "766500", "190000", "796500"},
                             {"N2", "30", "220000", "826500", "250000", "856500"},
                             {"RP9", "30", "170000", "776500", "200000", "806500"}};
    for (int r = 0; r < 6; ++r) {
        type(w, r, 1, rows[r][0]);
        for (int k = 1; k < 6; ++k) type(w, r, 2 + k, rows[r][k]);
    }
    ASSERT_TRUE(w.Controller().Modified);

    // Computed: RP9 is not in the table, its height is asked; fh +3 mm.
    ui.clear();
    ui.queueText("113,983");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ui.prompts().size(), 1u);
    bool fhShown = false;
    for (const auto& s : ui.shown()) fhShown |= s.message.text == "Odchyłka zamknięcia ciągu fh = 3.00 mm";
    EXPECT_TRUE(fhShown);
    const std::vector<double> first = heights(w);
    EXPECT_NEAR(first[1], 112981.0, 1e-6);  // the H column in millimetres
    EXPECT_NEAR(first[3], 113482.0, 1e-6);
    EXPECT_NEAR(first[5], 113983.0, 1e-6);
    EXPECT_EQ(w.tabela2->model()->index(3, 14).data().toString(), "113482.0");
    EXPECT_EQ(w.Measured->text(), "1.500000");
    EXPECT_EQ(w.Theoretical->text(), "1.503000");
    EXPECT_EQ(w.LengthValue->text(), "150.00");
    // ... and the work table in metres.
    EXPECT_NEAR(tableHeight("N1"), 112.981, 1e-6);
    EXPECT_NEAR(tableHeight("N2"), 113.482, 1e-6);
    EXPECT_NEAR(tableHeight("RP9"), 113.983, 1e-6);
    {
        kavro::mainwindow::TPointTableForm table(ProjectsDir + "/" + SampleProjectName, SampleTableName);
        ASSERT_NE(table.Content(), nullptr);
        QAbstractItemModel* m = table.Content()->findChild<QTableView*>()->model();
        bool listed = false;
        for (int r = 0; r < m->rowCount() && !listed; ++r)
            for (int c = 0; c < m->columnCount() && !listed; ++c) listed = m->data(m->index(r, c)).toString() == "N2";
        EXPECT_TRUE(listed);
    }

    // "Drukuj wyniki": the report in the report editor, no second fh message.
    ui.clear();
    w.Frame().PrintAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ui.shown().empty());
    kavro::mainwindow::TReportEditorForm* editor = kavro::mainwindow::CurrentReportEditor();
    ASSERT_NE(editor, nullptr);
    const QString text = editor->Content()->Body()->toPlainText();
    EXPECT_TRUE(text.contains("NIWELACJA PRECYZYJNA")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("ZESTAWIENIE PRZEWYŻSZEŃ [m]"));
    EXPECT_TRUE(text.contains("Odchyłka zamknięcia ciągu = 3.00 mm"));
    EXPECT_TRUE(text.contains("RP9"));
    // "Raport": filed in the register.
    const std::string registry = ReportRegistryFile(ProjectsDir + "/" + SampleProjectName);
    auto filed = [&] {
        if (!std::filesystem::exists(registry)) return 0;
        kavro::db::Table t = kavro::db::Table::open(registry, kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (t.first(); t.hasCurrent() && !t.eof(); t.next())
            if (t["nazwa"].asString().find("NIWELACJA PRECYZYJNA") != std::string::npos) ++n;
        return n;
    };
    const int before = filed();
    w.Frame().ReportAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filed(), before + 1);

    // Saved into the project folder, then closed.
    const std::string path = ProjectsDir + "/" + SampleProjectName + "/LINIA.nip";
    saveAs = path;
    w.Frame().SaveAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(w.Controller().Modified);
    EXPECT_EQ(win->windowTitle(), "Niwelacja precyzyjna (LINIA.nip)");
    qobject_cast<QMdiSubWindow*>(win->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_TRUE(preciseWindows().empty());

    // Reopened from "Obliczenia > Niwelacja precyzyjna" of the project tree.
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
        if (branch->Child(i)->Text == "Niwelacja precyzyjna") kind = branch->Child(i);
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->Count(), 1);
    tree.FocusRow(kind->Child(0));
    tree.OpenFocused();
    QApplication::processEvents();
    ASSERT_EQ(preciseWindows().size(), 1u);
    Tniwprec_frm& again = content(preciseWindows().front());
    EXPECT_EQ(preciseWindows().front()->windowTitle(), "Niwelacja precyzyjna (LINIA.nip)");
    EXPECT_EQ(again.Controller().Line.Settings.HeightUnitFactor, 1000);
    EXPECT_TRUE(again.Podzialcm->isChecked());
    ui.clear();
    again.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ui.prompts().empty());  // RP9 is in the table now
    const std::vector<double> second = heights(again);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(second[i], first[i], 1e-6) << i;
    for (const auto& shown : ui.shown())
        EXPECT_TRUE(shown.message.icon != kavro::ui::Icon::Error && shown.message.icon != kavro::ui::Icon::Warning)
            << shown.message.text;
    again.Controller().Modified = false;
}

}  // namespace
