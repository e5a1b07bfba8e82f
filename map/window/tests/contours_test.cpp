// "Interpolacja warstwic" over a map window: the dialog's values kept in
// init.INI and MAPA.INI, the run storing contours and labels, its refusals
// and warnings, and the dialog Twar_dlg itself on a shown map window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/contoursdialog.h"
#include "map/window/contoursdialogwindow.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

// Layers W1 (the triangle network), W2 and W3. Four triangles around
// point 5 at (10, 10) h 12, the corners (0,0) (0,20) (20,20) (20,0) at 10:
// by 0.5 m the levels 10.5, 11 and 11.5 each close into a ring of four
// vertices on the edges to point 5 (12 touches point 5 alone).
class ContourCommand : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        for (int nr = 1; nr <= 3; ++nr) addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin);
        const double at[5][3] = {{0, 0, 10}, {0, 20, 10}, {20, 20, 10}, {20, 0, 10}, {10, 10, 12}};
        std::vector<std::int32_t> ids;
        {
            Table p = table().Points.openAnother();
            for (int i = 0; i < 5; ++i) {
                p.append();
                p.field("Numer").setString(std::to_string(i + 1));
                p.field("x").setFloat(at[i][0]);
                p.field("y").setFloat(at[i][1]);
                p.field("h").setFloat(at[i][2]);
                p.field("Kod").setInteger(-1);
                p.field("pomoc").setInteger(0);
                p.field("warstwa").setInteger(1);
                p.post();
                ids.push_back(static_cast<std::int32_t>(p.rowId()));
            }
        }
        for (int k = 0; k < 4; ++k) {
            Ttabele& t = table();
            const int a = k, b = (k + 1) % 4;
            t.Vertices[0] = {ids[a], at[a][0], at[a][1], 0};
            t.Vertices[1] = {ids[b], at[b][0], at[b][1], 0};
            t.Vertices[2] = {ids[4], at[4][0], at[4][1], 0};
            t.VertexCount = 3;
            double area = 0;
            t.StoreObject(-1, 1, 0, 'z', false, area);
        }
        initIni_ = project() + "/init.INI";
    }
    void TearDown() override {
        if (controller_) {
            EXPECT_EQ(faults(), "");
        }
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    std::string faults() {
        std::string all;
        for (const std::string& f : kavro::store::testing::MapConsistencyFaults(table())) all += f + "\n";
        return all;
    }
    std::int64_t count(const char* what) {
        Table t = (std::string(what) == "n" ? table().N : table().O).openAnother(kavro::db::OpenMode::ReadOnly);
        std::int64_t n = 0;
        for (t.first(); !t.eof(); t.next())
            if (std::string(what) == "n" || t.field("Typ").asString() == "h") ++n;
        return n;
    }
    std::string mapaIni() { return MapSettingsPath(table().MapFolder()); }
    // A chooser that takes the triangle layer W1 and puts the contours on W2.
    ContourDialogChooser choose(std::vector<ContourDialogValues>* seen = nullptr) {
        return [seen](ContourDialogValues& v, const std::vector<ContourLayer>& layers) {
            if (seen) seen->push_back(v);
            EXPECT_EQ(layers.size(), 3u);
            v.SourceLayer = "W1";
            for (auto& c : v.Classes) c.LayerName = "W2";
            v.Classes[0].LayerName = "W3";
            return true;
        };
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::string initIni_;
};

TEST_F(ContourCommand, RunsFromTheDialogsValuesAndKeepsThem) {
    MapController& c = open();
    const std::uint64_t redraws = c.RedrawCount();
    std::vector<ContourDialogValues> seen;
    const ContourCommandResult r = RunContourInterpolation(c, initIni_, choose(&seen));
    ASSERT_EQ(r.State, ContourCommandResult::Status::Done);
    // A fresh installation: 5, 1, 0.5 and 0.25 m, all drawn but the last,
    // all labelled, no layers.
    ASSERT_EQ(seen.size(), 1u);
    const double intervals[4] = {5, 1, 0.5, 0.25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[0].Classes[i].Interval, intervals[i]);
        EXPECT_EQ(seen[0].Classes[i].Drawn, i != 3);
        EXPECT_TRUE(seen[0].Classes[i].Label);
        EXPECT_EQ(seen[0].Classes[i].LayerName, "");
    }
    EXPECT_EQ(seen[0].SourceLayer, "");
    EXPECT_EQ(r.Run.Triangles, 4);
    EXPECT_EQ(r.Run.Objects, 3);
    EXPECT_EQ(count("h"), 3);
    // Rings of four vertices: three or fewer get no label.
    EXPECT_EQ(count("n"), 3);
    EXPECT_GT(c.RedrawCount(), redraws);
    EXPECT_TRUE(ui_.shown().empty());

    // What OK wrote: intervals with three decimals, flags 1 / 0, names.
    const TIniFile init(initIni_), mapa(mapaIni());
    EXPECT_EQ(init.ReadString("Interpolacja", "war_pog", ""), "5.000");
    EXPECT_EQ(init.ReadString("Interpolacja", "war_u", ""), "0.250");
    EXPECT_EQ(init.ReadString("Interpolacja", "war_u_on", ""), "0");
    EXPECT_EQ(init.ReadString("Interpolacja", "war_c_op", ""), "1");
    EXPECT_EQ(mapa.ReadString("Interpolacja", "war_source", ""), "W1");
    EXPECT_EQ(mapa.ReadString("Interpolacja", "war_pog", ""), "W3");

    // The next opening shows them again; a cancelled one changes nothing.
    seen.clear();
    const ContourCommandResult cancelled =
        RunContourInterpolation(c, initIni_, [&](ContourDialogValues& v, const std::vector<ContourLayer>&) {
            seen.push_back(v);
            v.SourceLayer = "";
            return false;
        });
    EXPECT_EQ(cancelled.State, ContourCommandResult::Status::Cancelled);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].SourceLayer, "W1");
    EXPECT_EQ(seen[0].Classes[0].LayerName, "W3");
    EXPECT_EQ(seen[0].Classes[1].LayerName, "W2");
    EXPECT_EQ(TIniFile(mapaIni()).ReadString("Interpolacja", "war_source", ""), "W1");
    EXPECT_EQ(count("h"), 3);
}

TEST_F(ContourCommand, LayerNamesGoneAndDecimalIntervals) {
    {
        TIniFile mapa(mapaIni());
        mapa.WriteString("Interpolacja", "war_c", "Stara");
        mapa.WriteString("Interpolacja", "war_p", "W2");
        TIniFile init(initIni_);
        init.WriteString("Interpolacja", "war_u", "0.100");
        init.WriteString("Interpolacja", "war_u_on", "1");
    }
    const std::vector<ContourLayer> layers{{1, "W1"}, {2, "W2"}, {3, "W3"}};
    const ContourDialogValues v = LoadContourDialog(initIni_, mapaIni(), layers);
    EXPECT_EQ(v.Classes[1].LayerName, "");
    EXPECT_EQ(v.Classes[2].LayerName, "W2");
    EXPECT_EQ(v.Classes[3].Interval, 0.1);
    EXPECT_TRUE(v.Classes[3].Drawn);
    const kavro::edits::ContourSettings s = ContourSettingsOf(v, layers, "Arial");
    EXPECT_EQ(s.Classes[1].Layer, 1);  // none chosen: layer 1
    EXPECT_EQ(s.Classes[2].Layer, 2);
    EXPECT_EQ(s.TriangleLayer, 0);
    EXPECT_EQ(s.Classes[0].LineType, 769);
    EXPECT_EQ(s.Classes[3].LineType, 4);

    // By 0.1 m every level finds its class: 10.3 is supplementary (4).
    MapController& c = open();
    const ContourCommandResult r = RunContourInterpolation(c, initIni_, choose());
    ASSERT_EQ(r.State, ContourCommandResult::Status::Done);
    EXPECT_EQ(r.Run.Objects, 19);  // 10.1 to 11.9
    Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    std::map<std::int64_t, int> byType;
    for (o.first(); !o.eof(); o.next())
        if (o.field("Typ").asString() == "h") ++byType[o.field("Typ_l").asInteger()];
    // 11 normal; 10.5, 11.5 auxiliary; the other 16 supplementary.
    EXPECT_EQ(byType, (std::map<std::int64_t, int>{{1, 1}, {12, 2}, {4, 16}}));

    struct Text {
        const char* text;
        bool ok;
        double value;
    } texts[] = {{"0.5", true, 0.5}, {"2,5", true, 2.5}, {" 10 ", true, 10}, {"", false, 0}, {"1e", false, 0},
                 {"abc", false, 0},  {"1.5m", false, 0}};
    for (const Text& t : texts) {
        double got = -1;
        EXPECT_EQ(ParseContourInterval(t.text, got), t.ok) << t.text;
        if (t.ok) {
            EXPECT_EQ(got, t.value) << t.text;
        }
    }
}

TEST_F(ContourCommand, WarnsRefusesAndIsNotReentered) {
    MapController& c = open();
    // No triangle layer chosen: nothing happens, no message.
    ContourCommandResult r = RunContourInterpolation(c, initIni_, [](ContourDialogValues&, const std::vector<ContourLayer>&) {
        return true;
    });
    EXPECT_EQ(r.State, ContourCommandResult::Status::Refused);
    EXPECT_TRUE(ui_.shown().empty());

    // Too fine a cut: the warning, nothing stored.
    r = RunContourInterpolation(c, initIni_, [this](ContourDialogValues& v, const std::vector<ContourLayer>& l) {
        choose()(v, l);
        v.Classes[3].Interval = 0.001;
        v.Classes[3].Drawn = true;
        return true;
    });
    EXPECT_EQ(r.State, ContourCommandResult::Status::Failed);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Za małe cięcie warstwicowe");
    EXPECT_EQ(count("h"), 0);
    EXPECT_EQ(count("n"), 0);

    // A second start while one runs does nothing.
    ContourCommandResult inner;
    r = RunContourInterpolation(c, initIni_, [&](ContourDialogValues& v, const std::vector<ContourLayer>& l) {
        inner = RunContourInterpolation(c, initIni_, choose());
        v.Classes[3].Interval = 0.25;
        v.Classes[3].Drawn = false;
        return choose()(v, l);
    });
    EXPECT_EQ(inner.State, ContourCommandResult::Status::Busy);
    EXPECT_EQ(r.State, ContourCommandResult::Status::Done);
    EXPECT_EQ(count("h"), 3);
    // The work file is nowhere near the map or the program.
    for (const auto& e : std::filesystem::recursive_directory_iterator(project()))
        EXPECT_NE(e.path().filename().string(), "warstw.rys");
}

// The dialog on a shown map window: opened with the saved values, its
// controls taken on OK, nothing on "Anuluj".
TEST_F(ContourCommand, TheDialogOfTheMapWindow) {
    auto controller = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
    ASSERT_TRUE(controller);
    auto window = std::make_unique<Tmapa>(std::move(controller));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 2000));
    {
        TIniFile mapa(mapaIni());
        mapa.WriteString("Interpolacja", "war_pog", "W3");
    }
    bool checked = false;
    const auto fill = [&](bool ok) {
        QTimer::singleShot(0, [&, ok] {
            auto* d = qobject_cast<Twar_dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Interpolacja warstwic"));
            EXPECT_EQ(d->DrawnBox(0)->text(), QString::fromUtf8("Warstwica pogrubiona"));
            EXPECT_EQ(d->DrawnBox(3)->text(), QString::fromUtf8("Warstwica uzupełniająca"));
            EXPECT_EQ(d->IntervalEdit(2)->text(), "0.500");
            EXPECT_FALSE(d->DrawnBox(3)->isChecked());
            EXPECT_EQ(d->LayerBox(0)->currentText(), "W3");
            EXPECT_EQ(d->LayerBox(1)->currentText(), "");
            EXPECT_EQ(d->SourceBox()->count(), 4);  // empty, W1, W2, W3
            d->SourceBox()->setCurrentText("W1");
            d->LayerBox(1)->setCurrentText("W2");
            d->IntervalEdit(2)->setText("1,5x");  // no number: stays 0.5
            d->LabelBox(1)->setChecked(false);
            checked = true;
            d->findChild<QPushButton*>(ok ? "OKBtn" : "CancelBtn")->click();
        });
    };
    fill(false);
    ContourCommandResult r = window->InterpolateContours(initIni_);
    EXPECT_TRUE(checked);
    EXPECT_EQ(r.State, ContourCommandResult::Status::Cancelled);
    EXPECT_EQ(TIniFile(mapaIni()).ReadString("Interpolacja", "war_source", ""), "");

    checked = false;
    fill(true);
    r = window->InterpolateContours(initIni_);
    EXPECT_TRUE(checked);
    ASSERT_EQ(r.State, ContourCommandResult::Status::Done);
    EXPECT_EQ(r.Run.Objects, 3);
    // The normal class at 11 on W2 without its label; the auxiliary ones
    // on layer 1 (none chosen) with theirs.
    EXPECT_EQ(count("n"), 2);
    EXPECT_EQ(TIniFile(initIni_).ReadString("Interpolacja", "war_p", ""), "0.500");
    EXPECT_EQ(TIniFile(initIni_).ReadString("Interpolacja", "war_c_op", ""), "0");
    EXPECT_EQ(TIniFile(mapaIni()).ReadString("Interpolacja", "war_source", ""), "W1");
    EXPECT_EQ(faults(), "");
    window.reset();
}

}  // namespace
