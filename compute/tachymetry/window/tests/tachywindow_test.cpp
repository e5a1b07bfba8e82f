// The tachymetry window's Qt side: the mode buttons and the column titles,
// the reference colours, the renumbering and report dialogs with their
// settings, the sketch menu, and the modes kept in init.INI across windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "core/codes/codelookups.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/services/sketch/sketch.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using namespace kavro::tachy;

class TachyWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        std::filesystem::remove(ProgramBinFile("init.INI"));
        window_ = make();
    }
    void TearDown() override {
        window_.reset();
        PointStoreFixture::TearDown();
    }
    std::unique_ptr<Ttachimetrfrm> make() {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.Options.WorkTableName = "T1";
        env.ProjectsDir = ProjectsDir;
        env.Tables = &list();
        auto w = std::make_unique<Ttachimetrfrm>(env);
        w->resize(900, 500);
        w->show();
        return w;
    }
    QString heading(int column) const {
        return window_->tabela->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Runs `act` on the modal dialog of type D as soon as it shows.
    template <class D>
    void onDialog(std::function<void(D&)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) return onDialog<D>(act);
            act(*d);
        });
    }
    std::unique_ptr<Ttachimetrfrm> window_;
};

TEST_F(TachyWindowTest, ModeButtonsRetitleTheColumnsAndMarkTheData) {
    TachyFrame& c = window_->Controller();
    EXPECT_EQ(window_->windowTitle(), "Tachimetria");
    // A fresh installation: slope distances and zenith angles.
    EXPECT_TRUE(window_->przestrzbtn->isChecked());
    EXPECT_TRUE(window_->katbtn->isChecked());
    EXPECT_EQ(heading(3), "Odl. prz.");
    EXPECT_EQ(heading(5), "Kąt zenit.");
    EXPECT_FALSE(c.Modified);
    window_->zredbtn->trigger();
    window_->dhbtn->trigger();
    EXPECT_EQ(c.Distances, DistanceMode::Reduced);
    EXPECT_EQ(c.Verticals, VerticalMode::HeightDifference);
    EXPECT_EQ(heading(3), "Odl. zred.");
    EXPECT_EQ(heading(5), "Dh");
    EXPECT_TRUE(c.Modified);

    // F5 and F6 on the cursor row; the row number shows the kind.
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(1, 1));
    window_->NawBtn->trigger();
    EXPECT_LT(c.Rows[1].Values[VReference], 1e10);
    const QModelIndex lp = window_->tabela->model()->index(1, 0);
    EXPECT_EQ(window_->tabela->model()->data(lp, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    window_->naw2->trigger();
    EXPECT_EQ(window_->tabela->model()->data(lp, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    window_->NawBtn->trigger();
    EXPECT_FALSE(c.Rows[1].Values[VReference] < 1e10);

    // The modes come back in the next window; the station does not.
    c.Modified = false;
    ASSERT_TRUE(window_->CanClose());
    window_ = make();
    EXPECT_TRUE(window_->zredbtn->isChecked());
    EXPECT_TRUE(window_->dhbtn->isChecked());
    EXPECT_EQ(heading(3), "Odl. zred.");
    EXPECT_EQ(window_->Controller().Rows[1].Values[VReference], NoValue);
}

TEST_F(TachyWindowTest, StationFieldsFeedTheControllerAndComeBackFromIt) {
    TachyFrame& c = window_->Controller();
    window_->edit1->setText("ST7");
    emit window_->edit1->textEdited("ST7");
    window_->edit2->setText("1.62");
    emit window_->edit2->textEdited("1.62");
    EXPECT_EQ(c.Data.Number, "ST7");
    EXPECT_DOUBLE_EQ(c.Data.InstrumentHeight, 1.62);
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(window_->Frame().zmod->text(), "Zmieniono");
    // "Nowe dane" (answer No) empties the fields.
    ui_.queueAnswer(kavro::ui::Button::No);
    window_->Frame().NewAction->trigger();
    EXPECT_EQ(window_->edit1->text(), "");
    EXPECT_EQ(window_->edit2->text(), "");
    EXPECT_EQ(c.Data.InstrumentHeight, NoValue);
}

TEST_F(TachyWindowTest, RenumberingDialogRenumbersAndRemembersItsValues) {
    TachyFrame& c = window_->Controller();
    c.Rows[0].Number = "1";
    c.Rows[1].Number = "R";
    c.Rows[1].Values[VReference] = 1;
    c.Rows[2].Number = "3";
    onDialog<Ttach_ren_dlg>([](Ttach_ren_dlg& d) {
        EXPECT_TRUE(d.Group->isVisibleTo(&d));
        d.Edit1->setText("100");
        d.Edit2->setText("2");
        d.Edit3->setText("P");
        d.r1->setChecked(true);
        d.OKBtn->click();
    });
    window_->SpeedButton2->trigger();
    EXPECT_EQ(c.Rows[0].Number, "P100");
    EXPECT_EQ(c.Rows[1].Number, "R");
    EXPECT_EQ(c.Rows[2].Number, "P102");
    // Cancel changes nothing but keeps what was typed.
    onDialog<Ttach_ren_dlg>([](Ttach_ren_dlg& d) {
        EXPECT_EQ(d.Edit1->text(), "100");
        d.Edit1->setText("7");
        d.CancelBtn->click();
    });
    window_->SpeedButton2->trigger();
    EXPECT_EQ(c.Rows[0].Number, "P100");
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadString("Tach_ren", "edit1", ""), "7");
}

TEST_F(TachyWindowTest, TheReportDialogSetsTheSwitches) {
    TachyFrame& c = window_->Controller();
    EXPECT_FALSE(c.ReportSwitch(13));
    onDialog<Tco_druk_dlg>([](Tco_druk_dlg& d) {
        EXPECT_TRUE(d.Box(0)->isChecked());
        EXPECT_TRUE(d.Box(14)->isChecked());
        EXPECT_FALSE(d.Box(13)->isChecked());
        EXPECT_EQ(d.Box(12), nullptr);
        d.Box(13)->setChecked(true);
        d.Box(2)->setChecked(false);
        d.OKBtn->click();
    });
    window_->co_druk->trigger();
    EXPECT_TRUE(c.ReportSwitch(13));
    EXPECT_FALSE(c.ReportSwitch(2));
    // Cancel on a fresh installation turns every section on.
    std::filesystem::remove(ProgramBinFile("init.INI"));
    onDialog<Tco_druk_dlg>([](Tco_druk_dlg& d) { d.CancelBtn->click(); });
    window_->co_druk->trigger();
    for (int k = -1; k <= 21; ++k) EXPECT_TRUE(c.ReportSwitch(k)) << k;
}

// "Wczytaj zadanie" and "Doczytaj zadanie" go through the task browser.
TEST_F(TachyWindowTest, TasksOpenAndAppendThroughTheBrowser) {
    TachyFrame& c = window_->Controller();
    c.Data.Number = "S1";
    c.Rows[0].Number = "1";
    c.Rows[0].Values[VDirection] = 10;
    c.Rows[1].Number = "2";
    c.Rows[1].Values[VDirection] = 20;
    ASSERT_TRUE(c.SaveTaskTo(project() + "/S1.tch"));
    c.ClearCommand();
    ASSERT_EQ(c.Rows[0].Number, "");
    auto choose = [](const char* name) {
        return [name](TOpentch_frm& d) {
            const QList<QTreeWidgetItem*> found = d.Lista->findItems(name, Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1);
            d.Lista->setCurrentItem(found[0]);
            d.BitBtn1->click();
        };
    };
    onDialog<TOpentch_frm>(choose("S1.tch"));
    window_->Frame().OpenAction->trigger();
    EXPECT_EQ(window_->windowTitle(), "Tachimetria (S1.tch)");
    EXPECT_EQ(window_->edit1->text(), "S1");
    EXPECT_EQ(c.Rows[1].Number, "2");
    // Appended after the last observed row.
    onDialog<TOpentch_frm>(choose("S1.tch"));
    window_->SpeedButton3->trigger();
    EXPECT_EQ(c.Rows[2].Number, "1");
    EXPECT_EQ(c.Rows[3].Number, "2");
    EXPECT_TRUE(c.Modified);
    // Cancel in the browser reads nothing.
    c.Modified = false;
    onDialog<TOpentch_frm>([](TOpentch_frm& d) { d.BitBtn2->click(); });
    window_->Frame().OpenAction->trigger();
    EXPECT_EQ(c.Rows[3].Number, "2");
    EXPECT_TRUE(c.TaskFileName.empty());
}

// "&Ostatnie kody" puts a recent code into the cursor row.
TEST_F(TachyWindowTest, ARecentCodeGoesIntoTheCursorRow) {
    TPolStr clipboard;
    clipboard.Codes = tableCodes_;
    const std::int32_t pgr = CodeIdByText(tableCodes_, "PGR", true);
    const std::int32_t budm = CodeIdByText(tableCodes_, "BUDM", true);
    ASSERT_GE(pgr, 0);
    ASSERT_GE(budm, 0);
    clipboard.AddRecentCode(pgr);
    clipboard.AddRecentCode(budm);
    kavro::calc::CalcEnvironment env;
    env.Options = options_;
    env.ProjectsDir = ProjectsDir;
    env.Clipboard = &clipboard;
    Ttachimetrfrm w(env, nullptr, true);
    w.tabela->setCurrentIndex(w.tabela->model()->index(2, 1));
    emit w.kl->aboutToShow();
    const QList<QAction*> items = w.kl->actions();
    ASSERT_EQ(items.size(), 2);
    items[1]->trigger();  // the older one
    EXPECT_EQ(w.Controller().Rows[2].Code, "PGR");
    EXPECT_TRUE(w.Controller().Modified);
}

// "Rysunek" > "&Rysuj": pickets always; references with their sight lines
// only when "Punty nawiązania" is on.
TEST_F(TachyWindowTest, TheSketchMenuChoosesWhatIsDrawn) {
    TachyFrame& c = window_->Controller();
    c.Results.Station = PointRecord{"ST", 100, 200, 10, ""};
    auto put = [&](int i, const char* n, double x, bool reference) {
        c.Rows[i].Number = n;
        c.Rows[i].Values[VX] = x;
        c.Rows[i].Values[VY] = 250;
        c.Rows[i].Values[VReference] = reference ? 1.0 : NoValue;
    };
    put(0, "R", 150, true);
    put(1, "P", 120, false);
    window_->mn_kie->setChecked(true);
    kavro::sketch::SketchData d = c.BuildSketch();
    ASSERT_EQ(d.points.size(), 1u);
    EXPECT_EQ(d.points[0].number, "P");
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].style, 3);
    window_->mn_naw->setChecked(true);
    window_->mn_st->setChecked(true);
    d = c.BuildSketch();
    ASSERT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.points[0].code, "1");
    EXPECT_EQ(d.points[2].code, "2");
    EXPECT_EQ(d.lines.size(), 2u);
}

}  // namespace
