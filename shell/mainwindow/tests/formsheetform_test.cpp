// The form-sheet window in the main window: opened from "&Formularz", a
// sheet of the program's formular folder read into it, recorded in the
// layout and reopened with its file at start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "map/forms/window/TFormularz.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/options.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/layout.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TFormSheetForm;

// Each test gets a started program whose form-sheet window takes its file from a fixed chooser, so
// no file dialog has to be answered.
class FormSheetFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterFormSheetWindow();
        // The accessor gives a reference to a function shared by the whole process. The earlier
        // one is kept here and put back in TearDown, or later tests would get this fixture's file.
        savedOpen_ = kavro::forms::FormSheetOpenDialog();
        kavro::forms::FormSheetOpenDialog() = [](QWidget*, const std::string&, const std::string&) {
            return std::optional<std::string>(std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm");
        };
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        // The main window goes first, while the chooser and the window registration that its
        // sheets may use are still in place.
        form.reset();
        kavro::forms::FormSheetOpenDialog() = savedOpen_;
        kavro::mainwindow::UnregisterFormSheetWindow();
        MainFormFixture::TearDown();
    }
    std::vector<TFormSheetForm*> sheets() const {
        std::vector<TFormSheetForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TFormSheetForm*>(sub->widget())) out.push_back(w);
        return out;
    }

    std::unique_ptr<TMainForm> form;
    kavro::forms::FormSheetFileChooser savedOpen_;
};

TEST_F(FormSheetFormTest, TheMenuOpensASheetWindowThatComesBackWithItsFile) {
    // Writing an empty file is enough to make the project folder, which the option then names.
    program.write("projekty/Proj/.keep", "");
    GlobalOptions->ProjectFolder = "Proj";
    QAction* a = kavro::mainwindow::CommandAction(*form, CommandId::Formularz1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(a->text(), "&Formularz");
    a->trigger();
    QApplication::processEvents();
    ASSERT_EQ(sheets().size(), 1u);
    TFormSheetForm* w = sheets().front();
    EXPECT_EQ(w->ModuleKind, 6);
    EXPECT_EQ(w->windowTitle(), "Formularz");
    // The click runs the chooser set in SetUp, which answers with ramka_a4.frm.
    w->Content()->Button("openbtn")->click();
    const std::string file = std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm";
    EXPECT_EQ(w->FormFileName(), file);
    EXPECT_TRUE(w->Content()->Document().Chain.GetExtent().has_value());

    // Writing the layout also closes the sheets, so w must not be used after this; the path lives
    // on in its own string.
    ASSERT_TRUE(WriteWindowLayout(*form));
    QApplication::processEvents();
    EXPECT_TRUE(sheets().empty()) << "the layout closes form sheets";
    // The first sheet is recorded under key "1" of the section, with its full path as the value.
    EXPECT_EQ(TIniFile(program / "bin/c.INI").ReadString("formularz", "1", ""), file);

    // Nothing is clicked this time: the file can come back only through what the layout recorded.
    ReopenLastWindows(*form);
    QApplication::processEvents();
    ASSERT_EQ(sheets().size(), 1u);
    EXPECT_EQ(sheets().front()->FormFileName(), file);
    EXPECT_EQ(sheets().front()->Content()->Document().SheetName, "ramka_a4");
}

}  // namespace
