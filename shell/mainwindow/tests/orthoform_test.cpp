// The orthogonal survey window in the main window: opened from the menu,
// asking before it closes with changes, recorded and reopened at start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Tortofrm.h"
#include "platform/ini/inifile.h"
#include "settings/options.h"
#include "shell/session/session.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/layout.h"
#include "shell/mainwindow/orthoform.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TOrthoForm;

// Starts the main window with the orthogonal survey window registered, and finds such windows
// among the MDI subwindows. A test asks for them afresh after closing or reopening, because
// earlier pointers don't outlive their window.
class OrthoFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterOrthoWindow();
        // The file dialog is replaced by one that answers with no file, so a test can't stop at a
        // real dialog waiting for a user. TearDown takes the replacement out again.
        kavro::calc::TaskFileDialog() = [](const kavro::calc::FileDialogRequest&) { return std::nullopt; };
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        // The main window and the windows in it go before the registration and the fixture's own
        // state are taken down.
        form.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        kavro::mainwindow::UnregisterOrthoWindow();
        MainFormFixture::TearDown();
    }
    std::vector<TOrthoForm*> orthoWindows() const {
        std::vector<TOrthoForm*> out;
        // subWindowList gives the windows in order of creation by default, so the newest one is
        // last. openFromMenu relies on this when it returns the back of the list.
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TOrthoForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    Tortofrm& content(TOrthoForm* w) { return *w->Content(); }
    TOrthoForm* openFromMenu() {
        QAction* a = kavro::mainwindow::CommandAction(*form, CommandId::Ortogonalne1);
        EXPECT_NE(a, nullptr);
        if (!a) return nullptr;
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->text(), "Orto&gonalne, rzutowanie");
        a->trigger();
        QApplication::processEvents();
        auto list = orthoWindows();
        return list.empty() ? nullptr : list.back();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(OrthoFormTest, TheMenuOpensAWindowThatAsksBeforeClosingWithChanges) {
    TOrthoForm* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Obliczenia ortogonalne");
    Tortofrm& ortho = content(w);
    // Editing one cell through the model sets Modified, and that flag is what makes the window ask
    // on closing.
    ASSERT_TRUE(ortho.tabela2->model()->setData(ortho.tabela2->model()->index(0, 3), "10", Qt::EditRole));
    ASSERT_TRUE(ortho.Controller().Modified);

    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The answer is queued first because the question comes up during close itself. Cancel must
    // keep the window and its data.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(orthoWindows().size(), 1u);
    EXPECT_EQ(ui.shown().back().message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    EXPECT_EQ(ui.shown().back().message.caption, "Ortogonalne");

    ui.queueAnswer(kavro::ui::Button::No);
    // The second attempt goes through the module's own action and not the subwindow, and No lets
    // it close without saving.
    ortho.Frame()->CloseAction->trigger();  // "Zamknij moduł"
    QApplication::processEvents();
    EXPECT_TRUE(orthoWindows().empty());
}

TEST_F(OrthoFormTest, OrthogonalWindowsAreRecordedAndReopenedAtStart) {
    // The layout reopens its windows with the project of the last run.
    program.write("projekty/Proj/.keep", "");
    GlobalOptions->ProjectFolder = "Proj";
    TOrthoForm* first = openFromMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ModuleKind, 13);
    ASSERT_NE(openFromMenu(), nullptr);
    // Written while both windows are open: the file then holds the count 2, and the reopening
    // below works from that.
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(TIniFile(program / "bin/c.INI").ReadString("ile", "ortogonalne", ""), "2");
    // The loop runs over a separate list of pointers, so closing a window doesn't disturb it.
    for (TOrthoForm* w : orthoWindows()) qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_TRUE(orthoWindows().empty());

    ReopenLastWindows(*form);
    QApplication::processEvents();
    const auto again = orthoWindows();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->windowTitle(), "Obliczenia ortogonalne");
    // Checks that a reopened window has a working controller in its forward mode, and not just the
    // right title.
    EXPECT_TRUE(content(again[0]).Controller().Forward);
}

}  // namespace
