// The map transformation dialog reached as a user reaches it: the main
// window's "Tra&nsformacja mapy" over the active map window.
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "compute/transform/window/maptransformdialog.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

// Runs the dialog through the menu command of a real main window; the fixture base supplies the
// window, the open map and the scripted `ui` that collects messages.
class MapTransformWindowTest : public MapWindowsFixture {
protected:
    void SetUp() override {
        MapWindowsFixture::SetUp();
    }
    void TearDown() override {
        MapWindowsFixture::TearDown();
    }
    // QAction::trigger() does nothing on a disabled action, so the action is enabled first. A
    // failed ASSERT here leaves only this helper, not the calling test.
    static void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(MapTransformWindowTest, OpensFromTheMapMenuForTheActiveMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openMap(*form), nullptr);

    std::string title, table, tooFew;
    int rows = 0;
    // Queued before the command is triggered, because the modal dialog holds up trigger() until it
    // closes; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tfrmtransf*>(QApplication::activeModalWidget());
        // With no such dialog the captured values stay empty and zero, so the expectations after
        // the trigger fail.
        if (!dialog) return;
        title = dialog->windowTitle().toStdString();
        table = dialog->Controller().Table().TableName();
        rows = dialog->tabela->rowCount();
        // Without adjustment points "&Transformuj" says why and transforms nothing.
        ui.clear();
        dialog->OKBtn->click();
        if (!ui.shown().empty()) tooFew = ui.shown().back().message.text;
        // Ends the modal loop; without it the trigger below would not return.
        dialog->CancelBtn->click();
    });
    trigger(*form, CommandId::Transformacjamapy1);
    EXPECT_EQ(title, "Transformacja mapy");
    EXPECT_EQ(table, "t");
    EXPECT_EQ(rows, 100);
    // rfind with position 0 matches only at the start, so the result is 0 for a message beginning
    // with this text and npos otherwise.
    EXPECT_EQ(tooFew.rfind("Za mało punktów", 0), 0u) << tooFew;
}

}  // namespace

