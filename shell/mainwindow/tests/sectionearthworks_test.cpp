// The earthworks of the cross-section window in the program on the sample
// project: two tasks opened, the options dialog's areas, the volume report
// on "Objętość", the section report filed in the register and printed to
// the report editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "compute/sections/window/Tfrmskalaprze.h"
#include "compute/sections/window/Tfrmustprzek.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/db/query.h"
#include "shell/session/session.h"
#include "shell/mainwindow/mapform.h"
#include "compute/sections/window/sectionearthworks.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace sectionearthworks_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::sections;

class SectionEarthworksTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        SampleCalcFixture::SetUp();
        kavro::mainwindow::RegisterMapWindow();
    }
    // The map windows of P_PION.
    std::vector<kavro::mainwindow::TMapForm*> maps() {
        std::vector<kavro::mainwindow::TMapForm*> out;
        for (const auto& sub : form->ChildWindows())
            if (auto* w = qobject_cast<kavro::mainwindow::TMapForm*>(sub->widget()); w && w->TableName() == "P_PION")
                out.push_back(w);
        return out;
    }
    static std::int64_t count(const std::string& sql) {
        kavro::db::Query q(sampleProject());
        q.exec(sql);
        return q.next() ? q.asInteger(0) : -1;
    }
    // "Wykonaj rysunek przekrojów" with the scales dialog confirmed as it opens.
    bool drawWithScales(SectionEarthworks& e) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Tfrmskalaprze*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = true;
            d->okbtn->click();
        });
        e.btnrysuj->trigger();
        QApplication::processEvents();
        return seen;
    }
    // A terrain line (layer 1) `depth` under a design line at 100 (layer 2), 10 m wide.
    void writeTask(const std::string& name, int hekt, double metres, double depth) {
        SectionTask t;
        t.coordinates = false;
        t.typOdl = 2;
        t.info.Hekt2 = hekt;
        t.info.Metr = metres;
        for (int L : {1, 2}) {
            auto& l = t.layer(L);
            l.points.assign(3, SectionPoint{});
            for (int i = 0; i < 2; ++i) {
                l.points[static_cast<std::size_t>(i)].nr = std::to_string(L * 10 + i + 1);
                l.points[static_cast<std::size_t>(i)].dk = i * 10.0;
                l.points[static_cast<std::size_t>(i)].h = L == 1 ? 100 - depth : 100;
            }
            l.count = 2;
        }
        ASSERT_TRUE(WriteSectionTaskFile(sampleProject() + "/" + name, t, 3));
    }
    Tfrmprzekroje* openWindow() {
        QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Przekroje1);
        if (!item) return nullptr;
        item->trigger();
        QApplication::processEvents();
        auto wins = calcWindows(kSectionModuleKind);
        return wins.empty() ? nullptr : static_cast<Tfrmprzekroje*>(wins.back()->Content());
    }
    // As the project tree opens a task in the window.
    void openTask(Tfrmprzekroje& w, const std::string& name) {
        w.Controller().Modified = false;
        w.OpenTask(sampleProject() + "/" + name);
        QApplication::processEvents();
    }
};

TEST_F(SectionEarthworksTest, TwoTasksGiveTheVolumeReportAndTheSectionReportIsFiledAndPrinted) {
    ASSERT_NO_FATAL_FAILURE(writeTask("km1.prt", 1, 0, 1));   // fill 10 m²
    ASSERT_NO_FATAL_FAILURE(writeTask("km2.prt", 1, 20, 2));  // fill 20 m²
    Tfrmprzekroje* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->Earthworks, nullptr);
    SectionEarthworks& e = *w->Earthworks;
    openTask(*w, "km2.prt");
    EXPECT_EQ(w->Controller().Task.info.Metr, 20);
    openTask(*w, "km1.prt");
    EXPECT_EQ(w->Controller().Task.layer(2).count, 2);

    // The options dialog's areas of the loaded task: profile II lies 1 m
    // above profile I over 10 m. Closed with the close box, a changed
    // setting still goes back to the task.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmustprzek*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->TabbedNotebook1->setCurrentIndex(1);
        d->BitBtn2->click();
        EXPECT_EQ(d->et_nad->text(), "10.000");
        EXPECT_EQ(d->et_pod->text(), "0.000");
        EXPECT_EQ(d->et_bilans->text(), "10.000");
        d->siatka->setChecked(true);
        d->close();
    });
    EXPECT_FALSE(w->Controller().Task.siatkaMm);
    w->SpeedButton1->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(w->Controller().Task.siatkaMm);
    w->Controller().Task.siatkaMm = false;
    w->Controller().Modified = false;

    // "Objętość": layers 1 and 2 from 100 to 150 m, "Oblicz".
    w->Frame().TabSet1->setCurrentIndex(e.VolumePage());
    e.sf_wd->setText("1");
    e.sf_wg->setText("2");
    e.sf_hektp->setText("1");
    e.sf_metrp->setText("0");
    e.sf_hektk->setText("1");
    e.sf_metrk->setText("50");
    e.rap_ver1->setChecked(true);
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    const QString table = e.obj_view->toPlainText();
    EXPECT_TRUE(table.contains("|           |   20.000|           |           |     15.000|      0.000|       300.0|"))
        << table.toStdString();
    EXPECT_FALSE(e.stop_btn->isVisible());
    // The volume table filed as a report.
    ASSERT_NO_FATAL_FAILURE(fileReport(w->Frame(), "OBJĘTOŚCI"));

    // On a layer page the section report: filed, then printed.
    w->Frame().TabSet1->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(fileReport(w->Frame(), "PRZEKROJE"));
    QString printed;
    ASSERT_NO_FATAL_FAILURE(printReport(w->Frame(), printed));
    EXPECT_TRUE(printed.contains("Hektometr: 120.00")) << printed.toStdString();
    // The table's cells: the terrain's points with their heights.
    EXPECT_TRUE(printed.contains("\n11\n0.00\n98.00\n12\n10.00\n98.00\n")) << printed.toStdString();
    expectNoErrorOrWarning();
}

TEST_F(SectionEarthworksTest, TwoTasksAreDrawnIntoTheMapOfP_PION) {
    ASSERT_NO_FATAL_FAILURE(writeTask("km1.prt", 1, 0, 1));
    ASSERT_NO_FATAL_FAILURE(writeTask("km2.prt", 1, 20, 2));
    Tfrmprzekroje* w = openWindow();
    ASSERT_NE(w, nullptr);
    SectionEarthworks& e = *w->Earthworks;
    openTask(*w, "km1.prt");
    ASSERT_TRUE(drawWithScales(e));
    const std::string mapFolder = sampleProject() + "/P_PION.map";
    ASSERT_TRUE(std::filesystem::exists(mapFolder + "/o.db"));
    EXPECT_TRUE(std::filesystem::exists(mapFolder + "/przekroje.rys"));
    std::vector<kavro::mainwindow::TMapForm*> shown = maps();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->TableName(), "P_PION");
    // Two layers of two points each: four drawn points, two terrain lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"P_PION.db\""), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"P_PION.map/o.db\" WHERE Typ = 'o'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"P_PION.db\" WHERE Numer = '111'"), 1);
    ASSERT_FALSE(e.LastFormSheet.empty());
    EXPECT_EQ(std::filesystem::path(e.LastFormSheet).filename(), "km1.fr");
    EXPECT_TRUE(std::filesystem::exists(e.LastFormSheet));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Formularz rysunku zapisano w pliku " + e.LastFormSheet);

    // The second task replaces the first: one drawing, the same map window.
    // The scales chosen changed the task.
    EXPECT_TRUE(w->Controller().Modified);
    openTask(*w, "km2.prt");
    ASSERT_EQ(w->Controller().Task.info.Metr, 20);
    ASSERT_TRUE(drawWithScales(e));
    EXPECT_EQ(maps().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"P_PION.db\""), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"P_PION.map/o.db\" WHERE Typ = 'o'"), 2);
    auto table = ProjectTableList->AcquireTable("P_PION");
    ASSERT_TRUE(table);
    EXPECT_DOUBLE_EQ(table->MapScale, 1);
    // Layer 1's start level is empty, so every layer draws from level 0:
    // point 12 of layer 1 at (98 × pion, 10 × poz).
    const SectionLayer& l1 = w->Controller().Task.layer(1);
    PointRecord p{"112", 1e20, 1e20, 1e20, ""};
    ASSERT_TRUE(FindPoint(p, nullptr, table.get()));
    EXPECT_NEAR(p.X, 98 * l1.pion, 1e-9);
    EXPECT_NEAR(p.Y, 10 * l1.poz, 1e-9);
    // The terrain lines read back from the map tables: their vertices at
    // ((h - level) × pion, position × poz), linked to the drawn points.
    {
        kavro::db::Query q(sampleProject());
        q.exec("SELECT Id_o, Id FROM \"P_PION.map/o.db\" WHERE Typ = 'o' ORDER BY Id_o");
        std::vector<std::pair<std::int32_t, std::int32_t>> objects;
        while (q.next()) objects.emplace_back(static_cast<std::int32_t>(q.asInteger(0)), static_cast<std::int32_t>(q.asInteger(1)));
        ASSERT_EQ(objects.size(), 2u);
        const double heights[] = {98, 100};
        for (std::size_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(table->LoadObject(objects[k].first, objects[k].second, 'o'));
            ASSERT_EQ(table->VertexCount, 2);
            const SectionLayer& l = w->Controller().Task.layer(static_cast<int>(k) + 1);
            EXPECT_NEAR(table->Vertices[0].X, heights[k] * l.pion, 1e-9);
            EXPECT_NEAR(table->Vertices[0].Y, 0, 1e-9);
            EXPECT_NEAR(table->Vertices[1].X, heights[k] * l.pion, 1e-9);
            EXPECT_NEAR(table->Vertices[1].Y, 10 * l.poz, 1e-9);
            EXPECT_GT(table->Vertices[1].PointId, 0);
        }
    }
    ProjectTableList->ReleaseTable(table.get());

    // Another table of the project is emptied only when the user agrees.
    EnsureTableAndMap(sampleProject(), "INNA", nullptr);
    w->Controller().Task.mapa = "INNA";
    ui.clear();
    ui.queueAnswer(kavro::ui::Button::No);
    ASSERT_TRUE(drawWithScales(e));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().front().message.text.find("nie jest rysunkiem przekrojów"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"INNA.map/o.db\""), 0);
    EXPECT_FALSE(std::filesystem::exists(sampleProject() + "/INNA.map/przekroje.rys"));
    // A name against the rule (from a task file) is refused.
    w->Controller().Task.mapa = "../X";
    ui.clear();
    ASSERT_TRUE(drawWithScales(e));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("Nieprawidłowa nazwa rysunku przekrojów"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sampleProject() + "/X.map"));

    // The work table is never a drawing table.
    w->Controller().Task.mapa = SampleTableName;
    ui.clear();
    ASSERT_TRUE(drawWithScales(e));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("tabelą roboczą"), std::string::npos);
    w->Controller().Modified = false;
}

}  // namespace sectionearthworks_test
