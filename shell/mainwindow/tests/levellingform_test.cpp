// The levelling window in the program on the sample project: opened from
// "Obliczenia > Niwelacja", a line typed from bench mark 5001 of the work
// table to a bench mark the table lacks (its height asked), computed with
// the misclosure message, its heights in the work table and the point-table
// window, its report in the report editor and the register, saved, and
// reopened from the project tree computing the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextDocument>
#include <cmath>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/levelling/window/Tniw_frm.h"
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

namespace levellingform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::levelling;

class LevellingFormTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);
    }
    std::vector<TCalcForm*> levellingWindows() const { return calcWindows(kLevellingModuleKind); }
    static Tniw_frm& content(TCalcForm* w) { return *static_cast<Tniw_frm*>(w->Content()); }
    static void type(Tniw_frm& w, int row, int column, const QString& text) {
        QAbstractItemModel* m = w.tabela->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    static std::vector<double> heights(Tniw_frm& w) {
        std::vector<double> out;
        for (int i = 0; i < 7; ++i) out.push_back(w.Controller().Rows[i].Values[VH]);
        return out;
    }
    static double tableHeight(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!table || !FindPoint(p, nullptr, table.get())) return 1e20;
        return p.H;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }

};

TEST_F(LevellingFormTest, ALineTypedComputedReportedSavedAndReopenedFromTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Niwelacja1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Niwelacja");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(levellingWindows().size(), 1u);
    TCalcForm* win = levellingWindows().front();
    EXPECT_EQ(win->windowTitle(), "Niwelacja");
    Tniw_frm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    EXPECT_TRUE(w.transm->isEnabled());

    // 5001 (112.48 in the table) - T1 - T2 - RP9, both measurements, an
    // intermediate sight P1 from the last station; 30 m sights.
    struct Typed {
        const char* number;
        const char *I, *II, *intI, *intII;
    };
    const Typed book[] = {{"5001", "1523", "1573", "", ""}, {"T1", "1012", "1062", "", ""},
                          {"", "1634", "1684", "", ""},     {"T2", "1201", "1251", "", ""},
                          {"T2", "1450", "1500", "", ""},   {"RP9", "1720", "1770", "", ""},
                          {"P1", "", "", "1300", "1350"}};
    int row = 0;
    for (const Typed& t : book) {
        type(w, row, 1, t.number);
        if (row < 6) type(w, row, 3, "30");
        for (int c = 0; c < 4; ++c) {
            const char* v = c == 0 ? t.I : c == 1 ? t.II : c == 2 ? t.intI : t.intII;
            if (*v) type(w, row, 4 + c, v);
        }
        ++row;
    }
    ASSERT_TRUE(w.Controller().Modified);
    // The typed bench mark took its height from the work table.
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Values[VH], 112.48);

    // "Wykonaj obliczenia": RP9 is asked for, then the misclosure is shown.
    ASSERT_EQ(tableHeight("RP9"), 1e20);
    ui.queueText("113,160");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    const std::vector<std::string> fh = {"Odchyłka zamknięcia ciągu fh = 6.00 mm\r\nOdchyłka maksymalna fh max = 8.49 mm"};
    EXPECT_EQ(messages(), fh);
    const std::vector<double> first = heights(w);
    const std::vector<double> expected = {112.48, 112.993, 112.993, 113.428, 113.428, 113.160, 113.578};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(first[i], expected[i], 1e-9) << i;
    EXPECT_EQ(w.Controller().Rows[2].Number, "T1");  // the turning point keeps its number
    const int shown = GlobalOptions->HDecimals + 1;
    EXPECT_EQ(w.pomierzone->text(), QString::number(0.674, 'f', shown));
    EXPECT_EQ(w.teoretyczne->text(), QString::number(0.680, 'f', shown));
    EXPECT_EQ(w.podstawa->text(), "Długość ciągu:");
    EXPECT_EQ(w.podstawa_w->text(), "180.00");

    // The heights are in the work table ...
    for (const auto& [number, h] : std::vector<std::pair<std::string, double>>{
             {"T1", 112.993}, {"T2", 113.428}, {"RP9", 113.160}, {"P1", 113.578}})
        EXPECT_NEAR(tableHeight(number), h, 1e-6) << number;
    EXPECT_NEAR(tableHeight("5001"), 112.48, 1e-9);
    // ... and in the point-table window of the work table.
    {
        kavro::mainwindow::TPointTableForm table(ProjectsDir + "/" + SampleProjectName, SampleTableName);
        ASSERT_NE(table.Content(), nullptr);
        QAbstractItemModel* m = table.Content()->findChild<QTableView*>()->model();
        bool listed = false;
        for (int r = 0; r < m->rowCount() && !listed; ++r) {
            bool number = false, height = false;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString v = m->data(m->index(r, c)).toString();
                bool isNumber = false;
                number = number || v == "P1";
                height = height || (std::fabs(v.toDouble(&isNumber) - 113.578) < 0.006 && isNumber);
            }
            listed = number && height;
        }
        EXPECT_TRUE(listed);
    }

    // "Drukuj wyniki": the report in the report editor, without another
    // misclosure message.
    ui.clear();
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(text.contains("NIWELACJA")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("fdh = 6.00 mm, fdh max = 8.49 mm; Długość ciągu: 180.00"));
    EXPECT_TRUE(text.contains("ZESTAWIENIE PRZEWYŻSZEŃ"));
    // "Raport": filed in the register.
    fileReport(w.Frame(), "NIWELACJA");

    // Saved into the project folder, then closed.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/linia.niw", "Niwelacja (linia.niw)"));
    ASSERT_TRUE(levellingWindows().empty());

    // Reopened from "Obliczenia > Niwelacja" of the project tree.
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Niwelacja"));
    ASSERT_EQ(levellingWindows().size(), 1u);
    Tniw_frm& again = content(levellingWindows().front());
    EXPECT_EQ(levellingWindows().front()->windowTitle(), "Niwelacja (linia.niw)");
    EXPECT_EQ(again.Controller().Rows[6].Number, "P1");
    EXPECT_EQ(again.Controller().Rows[6].Values[VIntermediateII], 1350);
    // RP9 is in the table now: nothing is asked.
    ui.clear();
    again.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(messages(), fh);
    const std::vector<double> second = heights(again);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(second[i], first[i], 1e-9) << i;
    again.Controller().Modified = false;
}

// An intermediate sight between the back and the fore sight of a station
// is refused before any question; "Nowe zadanie" of the tree opens an empty
// window.
TEST_F(LevellingFormTest, ARefusedBookAsksNothing) {
    kavro::mainwindow::CommandAction(*form, CommandId::Niwelacja1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(levellingWindows().size(), 1u);
    Tniw_frm& w = content(levellingWindows().front());
    type(w, 0, 1, "5001");
    type(w, 0, 4, "1500");
    type(w, 1, 1, "P");
    type(w, 1, 6, "1200");
    type(w, 2, 1, "RP9");
    type(w, 2, 4, "1000");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ui.prompts().empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Wiersz 2"), std::string::npos) << messages()[0];
    EXPECT_EQ(tableHeight("RP9"), 1e20);
    w.Controller().Modified = false;
}

// With automatic numbering on, moving into the row under a whole number
// proposes the next one; nothing under "A15".
TEST_F(LevellingFormTest, EnteringARowProposesTheNextNumber) {
    kavro::mainwindow::CommandAction(*form, CommandId::Niwelacja1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(levellingWindows().size(), 1u);
    Tniw_frm& w = content(levellingWindows().front());
    w.Controller().Env.Options.AutoNumbering = true;
    type(w, 0, 1, "15");
    type(w, 2, 1, "A15");
    for (int row : {1, 3}) {
        w.tabela->setCurrentIndex(w.tabela->model()->index(row, 3));
        QApplication::processEvents();
    }
    EXPECT_EQ(w.Controller().Rows[1].Number, "16");
    EXPECT_EQ(w.tabela->model()->index(1, 1).data().toString(), "16");
    EXPECT_EQ(w.Controller().Rows[3].Number, "");
    w.Controller().Modified = false;
}

}  // namespace
