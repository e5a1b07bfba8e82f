// gridell's hidden "&Preferencje...": the drawing preferences window opened
// from its action, values typed, and what closing gridell keeps of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawprefs/TfrmPreferences.h"
#include "rastereditor/drawprefs/prefsitems.h"

using namespace kavro::gridell;

namespace prefs_command_test_detail {

using P = kavro::rdraw::TSGPreferences;

// Call this before the step that opens the window. That step blocks in the window's own event
// loop, where the timers go on firing, so `step` runs inside it and has to close the window
// itself. While no modal D is active, the check repeats every 10 ms. The function object holds a
// pointer to itself, which keeps the polling alive after this call has returned; clearing it ends
// the polling.
template <class D>
void WhenModal(std::function<void(D*)> step) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, step] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            step(d);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll) (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

// Spins and SpinFields() run in parallel: the box at index i edits the preference named by field
// i. A member without a field gives nullptr.
QSpinBox* SpinFor(kavro::rdrawprefs::TfrmPreferences& w, std::int32_t P::*member) {
    const auto fields = kavro::rdrawprefs::SpinFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].preference == member) return w.Spins[i];
    return nullptr;
}

class GridellPreferences : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        // The preferences are one object for the whole process, so values left by another test
        // would show up here.
        kavro::rdraw::SGPreferences() = P();
    }
    void TearDown() override {
        kavro::rdraw::SGPreferences() = P();
        TempFolderTest::TearDown();
    }
    std::unique_ptr<TMainForm> start() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::processEvents();
        return f;
    }
    kavro::ui::ScriptedUi ui;
    // Holds a pointer to `ui`, so it is declared after it and destroyed before it.
    kavro::ui::ScopedInstall installed{&ui};
    std::string program;
};

}  // namespace prefs_command_test_detail

using namespace prefs_command_test_detail;

TEST_F(GridellPreferences, TheHiddenEntryEditsThePreferencesThatClosingGridellKeeps) {
    P& prefs = kavro::rdraw::SGPreferences();
    // The window is expected to show this 5 as 10, and closing it to leave 10, though nothing is
    // typed in that field.
    prefs.SegmentCurvePoints = 5;
    auto f = start();
    QAction* entry = f->Action(CommandId::Preferences1);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(entry->text(), "&Preferencje...");

    bool shown = false;
    WhenModal<kavro::rdrawprefs::TfrmPreferences>([&](kavro::rdrawprefs::TfrmPreferences* d) {
        shown = true;
        EXPECT_EQ(d->parentWidget(), nullptr);
        EXPECT_EQ(SpinFor(*d, &P::SegmentCurvePoints)->value(), 10);
        // Typed keys go to the focused widget, so the window has to be active first.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QSpinBox* aperture = SpinFor(*d, &P::ApertureWidth);
        aperture->setFocus();
        aperture->selectAll();
        kavro::testing::typeText("23");
        kavro::testing::typeKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(SpinFor(*d, &P::AlphaChannel)));
        // Tabbing into a spin box selects its text, so 77 replaces the old value without a
        // selectAll().
        kavro::testing::typeText("77");
        // Enter presses "Close", the default button.
        kavro::testing::typeKey(Qt::Key_Return);
    });
    // Returns once the window is closed, so `shown` is already set on the next line.
    entry->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prefs.SegmentCurvePoints, 10);
    EXPECT_EQ(prefs.ApertureWidth, 23);
    EXPECT_EQ(prefs.AlphaChannel, 77);

    // Closing gridell writes them; the next start reads them back.
    f->close();
    f.reset();
    // Back to the defaults, so the values checked below can only come from what closing stored in
    // the program folder.
    prefs = P();
    auto again = start();
    EXPECT_EQ(prefs.SegmentCurvePoints, 10);
    EXPECT_EQ(prefs.ApertureWidth, 23);
    EXPECT_EQ(prefs.AlphaChannel, 77);
    again->close();
}
