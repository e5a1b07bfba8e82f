// The intersections window as a user reaches it: "&Wcięcia" of the
// "&Obliczenia" menu opens an empty window; closing with changes asks; the
// printed report becomes rap.rtf in the report editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Twciecia_frm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "settings/paths.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TIsectForm;
using kavro::ui::Button;

// Registers the intersections and report windows around each test, so that the menu command and
// the printed report have a window to open.
class IsectFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterIsectWindow();
        kavro::mainwindow::RegisterReportWindows();
    }
    void TearDown() override {
        kavro::mainwindow::UnregisterIsectWindow();
        kavro::mainwindow::UnregisterReportWindows();
        MainFormFixture::TearDown();
    }
    // Collects the child windows whose inner widget is a W, skipping null entries and other types.
    // The pointers are borrowed from the form, so call again after a close rather than reuse an
    // old result.
    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (sub)
                if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
};

TEST_F(IsectFormTest, MenuOpensTheWindowAndClosingWithChangesAsks) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QAction* item = CommandAction(*form, CommandId::Wcicia1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto opened = windows<TIsectForm>(*form);
    ASSERT_EQ(opened.size(), 1u);
    TIsectForm* w = opened[0];
    EXPECT_EQ(w->ModuleKind, 9);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Wcięcia"));

    // Typing through the widget, rather than setting the frame, proves that user input itself
    // raises Modified, which the question on closing depends on.
    QTest::keyClicks(w->Content()->lewy, "60");
    ASSERT_TRUE(w->Content()->Frame().Modified);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The answer must be queued before close(), because the question is put while the close is
    // handled. Cancel has to leave the window in place.
    ui.queueAnswer(Button::Cancel);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(windows<TIsectForm>(*form).size(), 1u);
    // Fatal on purpose: back() on an empty list is undefined.
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("Dane zostały zmienione"), std::string::npos);

    // No drops the changes, so this time the window must be gone.
    ui.queueAnswer(Button::No);
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(windows<TIsectForm>(*form).empty());
}

TEST_F(IsectFormTest, PrintedReportOpensInTheReportEditor) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    CommandAction(*form, CommandId::Wcicia1)->trigger();
    auto opened = windows<TIsectForm>(*form);
    ASSERT_EQ(opened.size(), 1u);
    kavro::calc::IsectFrame& f = opened[0]->Content()->Frame();
    f.Grid0[0].Number = "L";
    f.Grid0[0].Values = {0, 0};
    f.Grid0[1].Number = "P";
    f.Grid0[1].Values = {100, 0};
    f.Grid0[2].Number = "W";
    // Base L-P is 100 long, with 60 measured from L and 80 from P. Since 60² + 80² = 100², the
    // angle at W is right and its foot lies 60² / 100 = 36 from L, the first coordinate expected
    // below.
    f.Data.linear.lewy = 60;
    f.Data.linear.prawy = 80;
    opened[0]->Content()->Form().PrintAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(ProgramBinFile("rap.rtf")));
    EXPECT_EQ(f.Grid0[2].Values[0], 36);
    EXPECT_NE(kavro::mainwindow::CurrentReportEditor(), nullptr);
    // Clears the flag so that closing the form at the end of the test does not raise the unsaved
    // changes question, for which no answer is queued.
    f.Modified = false;
}

}  // namespace
