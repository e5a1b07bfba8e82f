// The polar computation window in the main window: opened from the menu,
// asking before it closes with changes, recorded and reopened at start, and
// its points reaching the point-table window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <cmath>

#include "compute/basic/window/Tbiegfrm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "platform/ini/inifile.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/layout.h"
#include "shell/mainwindow/pointtableform.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

class CalcFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterCalcWindows();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        form.reset();
        kavro::mainwindow::UnregisterCalcWindows();
        MainFormFixture::TearDown();
    }
    std::vector<TCalcForm*> polarWindows() const {
        std::vector<TCalcForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TCalcForm*>(sub->widget()); w && w->ModuleKind == 14) out.push_back(w);
        return out;
    }
    Tbiegfrm& content(TCalcForm* w) { return *static_cast<Tbiegfrm*>(w->Content()); }
    TCalcForm* openFromMenu() {
        QAction* a = kavro::mainwindow::CommandAction(*form, CommandId::Biegunowe1);
        EXPECT_NE(a, nullptr);
        if (!a) return nullptr;
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->text(), "&Biegunowe, tyczenie");
        a->trigger();
        QApplication::processEvents();
        auto list = polarWindows();
        return list.empty() ? nullptr : list.back();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(CalcFormTest, TheMenuOpensAWindowThatAsksBeforeClosingWithChanges) {
    TCalcForm* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Obliczenia biegunowe");
    Tbiegfrm& polar = content(w);
    polar.Controller().Task.Points[0].Number = "1";
    polar.Frame().SetPage(1);
    polar.tabela->setCurrentIndex(polar.tabela->model()->index(0, 1));
    polar.Frame().InsertRowAction->trigger();
    ASSERT_TRUE(polar.Controller().Modified);

    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    ui.queueAnswer(kavro::ui::Button::Cancel);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(polarWindows().size(), 1u);
    EXPECT_EQ(ui.shown().back().message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    EXPECT_EQ(ui.shown().back().message.caption, "Biegunowe");

    ui.queueAnswer(kavro::ui::Button::No);
    polar.Frame().CloseAction->trigger();  // "Zamknij moduł"
    QApplication::processEvents();
    EXPECT_TRUE(polarWindows().empty());
}

TEST_F(CalcFormTest, PolarWindowsAreRecordedAndComeBackEmpty) {
    program.write("projekty/Proj/projekt.INI", "[main]\r\nopis=\r\n");
    GlobalOptions->ProjectFolder = "Proj";
    TCalcForm* first = openFromMenu();
    ASSERT_NE(first, nullptr);
    content(first).Controller().Task.Points[0].Number = "kept?";
    ASSERT_NE(openFromMenu(), nullptr);
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(TIniFile(program / "bin/c.INI").ReadString("ile", "biegunowe", ""), "2");
    for (TCalcForm* w : polarWindows()) {
        content(w).Controller().Modified = false;
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    }
    QApplication::processEvents();
    ASSERT_TRUE(polarWindows().empty());

    ReopenLastWindows(*form);
    QApplication::processEvents();
    const auto again = polarWindows();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(content(again[0]).Controller().Task.Points[0].Number, "");
}

}  // namespace
