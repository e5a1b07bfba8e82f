// The tachymetry window in the program on the sample project: opened from
// "Obliczenia > Tachimetria", a station typed and computed through the
// misclosure window, its points in the work table and the point-table
// window, its report in the report editor and the register, saved, and
// reopened from the project tree computing the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/services/window/Todchfrm.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace tachyform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::tachy;

constexpr double kRho = 63.66197724;

struct Given {
    std::string number;
    double x = 1e20, y = 1e20;
};

class TachyFormTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        ASSERT_EQ(GlobalOptions->ProjectFolder, SampleProjectName);
        ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);
        // The station and its two references, as the sample's table holds them.
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        for (Given* g : {&station, &references[0], &references[1]}) {
            PointRecord p{g->number, 1e20, 1e20, 1e20, ""};
            ASSERT_TRUE(FindPoint(p, nullptr, table.get())) << g->number;
            g->x = p.X;
            g->y = p.Y;
        }
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest& r) -> std::optional<std::string> {
            requests.push_back(r);
            return saveAs;
        };
    }
    std::vector<TCalcForm*> tachyWindows() const { return calcWindows(11); }
    double azimuth(const Given& to) const {
        double a = std::atan2(to.y - station.y, to.x - station.x) * kRho;
        return a < 0 ? a + 400 : a;
    }
    double distance(const Given& to) const { return std::hypot(to.x - station.x, to.y - station.y); }
    static Ttachimetrfrm& content(TCalcForm* w) { return *static_cast<Ttachimetrfrm*>(w->Content()); }

    // A cell typed as the cell editor commits it.
    static void type(Ttachimetrfrm& w, int row, int column, const QString& text) {
        QAbstractItemModel* m = w.tabela->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    static void typeField(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        e->insert(text);
        emit e->textEdited(e->text());
    }

    // Clicks OK (or Cancel) in the misclosure window as soon as it shows;
    // counts the windows shown.
    void answerMisclosures(bool ok) {
        QTimer::singleShot(0, [this, ok] {
            auto* d = qobject_cast<Todchfrm*>(QApplication::activeModalWidget());
            if (!d) return answerMisclosures(ok);
            ++misclosureWindows;
            lastMisclosureRows = d->OvcTable1->rowCount();
            (ok ? d->BitBtn1 : d->BitBtn2)->click();
        });
    }

    std::vector<std::vector<double>> results(Ttachimetrfrm& w) {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < 12; ++i) {
            const auto& v = w.Controller().Rows[i].Values;
            out.push_back({v[VX], v[VY], v[VH]});
        }
        return out;
    }

    Given station{"5001"};
    Given references[2] = {{"5002"}, {"101"}};
    std::vector<kavro::calc::FileDialogRequest> requests;
    int misclosureWindows = 0;
    int lastMisclosureRows = -1;
};

TEST_F(TachyFormTest, AStationTypedComputedReportedSavedAndReopenedFromTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Tachimetria");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tachyWindows().size(), 1u);
    TCalcForm* win = tachyWindows().front();
    EXPECT_EQ(win->windowTitle(), "Tachimetria");
    Ttachimetrfrm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);

    // The station, reduced distances and zenith angles, i = 1.50.
    w.zredbtn->trigger();
    w.katbtn->trigger();
    typeField(w.edit1, "5001");
    typeField(w.edit2, "1.50");
    int row = 0;
    for (const Given& r : references) {
        const double d = distance(r);
        type(w, row, 1, QString::fromStdString(r.number));
        type(w, row, 3, QString::number(d, 'f', 4));
        type(w, row, 4, QString::number(azimuth(r), 'f', 4));
        type(w, row, 5, "100.0000");
        type(w, row, 6, "1.50");
        w.tabela->setCurrentIndex(w.tabela->model()->index(row, 1));
        w.NawBtn->trigger();  // F5
        ++row;
    }
    for (int k = 1; k <= 10; ++k, ++row) {
        type(w, row, 1, QString("90%1").arg(k, 2, 10, QChar('0')));
        type(w, row, 3, QString::number(5.0 + 3.5 * k, 'f', 2));
        type(w, row, 4, QString::number(37.0 * k, 'f', 4));
        type(w, row, 5, QString::number(99.0 + 0.2 * k, 'f', 4));
    }
    ASSERT_TRUE(w.Controller().Modified);
    EXPECT_LT(w.Controller().Rows[0].Values[VReference], 1e10);

    // The map of the work table is open while the station is computed.
    kavro::mainwindow::TMapForm* map =
        kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(win->parentWidget()));

    // "Wykonaj obliczenia": the misclosure window, OK.
    answerMisclosures(true);
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(misclosureWindows, 1);
    EXPECT_EQ(lastMisclosureRows, 2);  // both references have a distance
    ASSERT_EQ(w.Controller().LastOutcome.Outcome, CalcOutcome::Stored);
    const auto first = results(w);
    // The references kept their given points; the distances agree with them.
    EXPECT_NEAR(first[0][0], references[0].x, 1e-9);
    for (const LinearMisclosure& l : w.Controller().Results.Linear)
        if (!l.Name.empty()) {
            EXPECT_LT(std::fabs(l.Misclosure), 0.01) << l.Name;
        }

    // The pickets are in the work table at their computed places.
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        for (int k = 1; k <= 10; ++k) {
            PointRecord p{QString("90%1").arg(k, 2, 10, QChar('0')).toStdString(), 1e20, 1e20, 1e20, ""};
            ASSERT_TRUE(FindPoint(p, nullptr, table.get())) << p.number;
            EXPECT_NEAR(p.X, first[1 + k][0], 0.006) << p.number;
            EXPECT_NEAR(p.Y, first[1 + k][1], 0.006) << p.number;
        }
    }
    // ... on the open map, whose table holds them ...
    {
        PointRecord p{"9010", 1e20, 1e20, 1e20, ""};
        ASSERT_TRUE(FindPoint(p, nullptr, &map->Content()->Controller().Table()));
        EXPECT_NEAR(p.X, first[11][0], 0.006);
    }
    // ... and in the point-table window of the work table.
    EXPECT_TRUE(pointTableShows("9010"));

    // "Drukuj wyniki": the report in the report editor.
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains("TACHIMETRIA - 5001")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("9010"));
    // "Raport": filed in the register.
    fileReport(w.Frame(), "TACHIMETRIA");

    // Saved into the project folder, then closed.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/5001.tch", "Tachimetria (5001.tch)"));
    ASSERT_TRUE(tachyWindows().empty());

    // The task browser lists it with its station and picket range.
    {
        TOpentch_frm browser(ProjectsDir + "/" + SampleProjectName, "Tachimetria (*.tch)|*.tch", 0, "tch");
        QList<QTreeWidgetItem*> found = browser.Lista->findItems("5001.tch", Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->text(1).trimmed(), "5001");
        EXPECT_EQ(found[0]->text(5), "9001 do 9010");
    }

    // Reopened from "Obliczenia > Tachimetria" of the project tree.
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Tachimetria", 0));
    ASSERT_EQ(tachyWindows().size(), 1u);
    Ttachimetrfrm& again = content(tachyWindows().front());
    EXPECT_EQ(tachyWindows().front()->windowTitle(), "Tachimetria (5001.tch)");
    EXPECT_EQ(again.edit1->text(), "5001");
    EXPECT_FALSE(again.Controller().Results.Computed);
    answerMisclosures(true);
    again.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(misclosureWindows, 2);
    const auto second = results(again);
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(second[i][c], first[i][c], 1e-6) << i << "," << c;
    // Nothing went wrong on the way: no error or warning was shown.
    expectNoErrorOrWarning();
    again.Controller().Modified = false;
}

// The misclosure window's Cancel computes and shows, and stores nothing.
TEST_F(TachyFormTest, CancelInTheMisclosureWindowStoresNoPicket) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tachyWindows().size(), 1u);
    Ttachimetrfrm& w = content(tachyWindows().front());
    w.zredbtn->trigger();
    typeField(w.edit1, "5001");
    const Given& r = references[0];
    type(w, 0, 1, QString::fromStdString(r.number));
    type(w, 0, 3, QString::number(distance(r), 'f', 4));
    type(w, 0, 4, QString::number(azimuth(r), 'f', 4));
    w.tabela->setCurrentIndex(w.tabela->model()->index(0, 1));
    w.NawBtn->trigger();
    type(w, 1, 1, "9901");
    type(w, 1, 3, "10.00");
    type(w, 1, 4, "50.0000");
    answerMisclosures(false);
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(misclosureWindows, 1);
    EXPECT_LT(w.Controller().Rows[1].Values[VX], 1e10);
    auto table = ProjectTableList->AcquireTable(SampleTableName);
    ASSERT_TRUE(table);
    PointRecord p{"9901", 1e20, 1e20, 1e20, ""};
    EXPECT_FALSE(FindPoint(p, nullptr, table.get()));
    w.Controller().Modified = false;
}

}  // namespace
