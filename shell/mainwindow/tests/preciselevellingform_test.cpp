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
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace preciselevellingform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::precise;

class PreciseLevellingFormTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);
    }
    std::vector<TCalcForm*> preciseWindows() const {
        return calcWindowsWhere([](const TCalcForm& w) { return qobject_cast<Tniwprec_frm*>(w.Content()) != nullptr; });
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
    EXPECT_TRUE(pointTableShows("N2"));

    // "Drukuj wyniki": the report in the report editor, no second fh message.
    ui.clear();
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(text.contains("NIWELACJA PRECYZYJNA")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("ZESTAWIENIE PRZEWYŻSZEŃ [m]"));
    EXPECT_TRUE(text.contains("Odchyłka zamknięcia ciągu = 3.00 mm"));
    EXPECT_TRUE(text.contains("RP9"));
    // "Raport": filed in the register.
    fileReport(w.Frame(), "NIWELACJA PRECYZYJNA");

    // Saved into the project folder, then closed.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/LINIA.nip", "Niwelacja precyzyjna (LINIA.nip)"));
    ASSERT_TRUE(preciseWindows().empty());

    // Reopened from "Obliczenia > Niwelacja precyzyjna" of the project tree.
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Niwelacja precyzyjna"));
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
    expectNoErrorOrWarning();
    again.Controller().Modified = false;
}

}  // namespace
