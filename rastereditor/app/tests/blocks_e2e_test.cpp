// gridell's symbol-block editor end to end: a block drawn and saved in the
// editor is in Blocks.sgb, gridell closes and starts again, and "&Symbol"
// places that block; changed blocks are asked about when gridell closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/blockeditor/blockeditor.h"
#include "rastereditor/blockeditor/blocksform.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/surface/rasterbox.h"
#include "settings/paths.h"

using namespace kavro::gridell;
using kavro::blockeditor::TfrmBlocks;

namespace {

// Runs `steps` on the block editor once it shows modally.
void whenEditorShows(std::function<void(TfrmBlocks&)> steps) {
    // A modal dialog blocks the code that opens it, so the steps have to run from a timer inside
    // the dialog's own event loop. The function looks for the editor every 10 ms. It holds a
    // pointer to itself to stay alive between timers, and clearing it breaks that cycle.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, steps] {
        if (auto* d = qobject_cast<TfrmBlocks*>(QApplication::activeModalWidget())) {
            const auto run = steps;  // clearing the poll frees this lambda
            *poll = nullptr;
            run(*d);
        } else {
            QTimer::singleShot(10, [poll] {
                // The function may have been cleared by the time the timer fires, and calling an
                // empty std::function throws.
                if (*poll) (*poll)();
            });
        }
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

void trigger(TfrmBlocks& d, const char* caption) {
    QAction* a = d.Action(caption);
    // ASSERT leaves only this helper; the calling test goes on to its next step.
    ASSERT_NE(a, nullptr) << caption;
    a->trigger();
    QApplication::processEvents();
}

// Gives each test its own program folder. ProgramDir, the block list and the drawing preferences
// are global, so TearDown puts them back for the tests that follow.
class SymbolEditor : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        oldProgramDir = ProgramDir;
        // Set before startProcess, which reads the blocks from this folder.
        ProgramDir = program;
        startProcess();
    }
    void TearDown() override {
        ProgramDir = oldProgramDir;
        kavro::rdraw::SGBlocks().Clear();
        kavro::rdraw::SGBlocks().EnsureDefault();
        kavro::rdraw::SGPreferences().CurrentBlock = 0;
        TempFolderTest::TearDown();
    }
    // What a fresh gridell holds before its window: the block files read.
    void startProcess() {
        // Clearing first drops the blocks of the previous run, so whatever is found afterwards is
        // the default block or comes from the file.
        kavro::rdraw::SGBlocks().Clear();
        kavro::rdraw::SGBlocks().EnsureDefault();
        LoadSymbolBlocks();
    }
    std::unique_ptr<TMainForm> start() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // the form.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::processEvents();
        return f;
    }
    // In the editor: a new block with a rectangle dragged on it.
    static void drawNewBlock(TfrmBlocks& d) {
        trigger(d, "&New block");
        trigger(d, "&Rectangle");
        QWidget* w = d.BoxWidget();
        // The corners lie at a third and at half of the widget, so they stay inside it at whatever
        // size it has.
        const QPoint a(w->width() / 3, w->height() / 3), b(w->width() / 2, w->height() / 2);
        QTest::mouseClick(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, b);
        QTest::mouseClick(w, Qt::LeftButton, {}, b);
    }
    // Contains every message shown so far, errors as well as questions, in the order of
    // appearance.
    std::vector<std::string> questions() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }

    // Declared before installed, which points to it, and so destroyed after it. Both exist before
    // SetUp runs, so messages from loading the blocks are recorded too.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::string program, oldProgramDir;
};

}  // namespace

TEST_F(SymbolEditor, ABlockDrawnAndSavedIsInsertedAfterARestart) {
    auto f = start();
    QAction* entry = f->Action(CommandId::SymbolEditor1);
    ASSERT_NE(entry, nullptr);
    // The menu entry is hidden, yet its action can still be triggered.
    EXPECT_FALSE(entry->isVisible());
    kavro::rdraw::TSGRect drawn;
    bool ran = false;
    // Capturing locals by reference works because trigger() below returns only after the editor
    // has closed.
    whenEditorShows([&](TfrmBlocks& d) {
        ran = true;
        drawNewBlock(d);
        ASSERT_EQ(d.BoxWidget()->Box().Elements.Count(), 1);
        drawn = d.BoxWidget()->Box().Elements.Get(0)->Points.GetExtent();
        trigger(d, "&Save changes");
        trigger(d, "E&xit");
    });
    entry->trigger();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(std::filesystem::exists(program + "/Blocks.sgb"));
    f->close();
    EXPECT_FALSE(f->isVisible());
    // The text after << is evaluated only when the check fails, so questions()[0] is not read from
    // an empty list.
    EXPECT_TRUE(ui.shown().empty()) << questions()[0];
    // The first form is gone before the blocks are reloaded, as it would be after a real restart.
    f.reset();

    startProcess();
    // The default block and the saved one; the new block therefore has index 1.
    ASSERT_EQ(kavro::rdraw::SGBlocks().Count(), 2);
    f = start();
    // The drawing preferences name the new block for insertion.
    kavro::rdraw::SGPreferences().CurrentBlock = 1;
    f->Action(CommandId::Symbol1)->trigger();
    // Converts a world point to widget pixels, so the click lands at (100, 100) whatever the
    // current view is.
    const kavro::gdi::Point at = f->Box().Transformer.WorldToDevice(kavro::rdraw::TSGPoint{100, 100});
    QTest::mouseMove(f->BoxWidget(), QPoint(at.x, at.y));
    QTest::mouseClick(f->BoxWidget(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    ASSERT_EQ(f->Box().Elements.Count(), 1);
    auto* insert = dynamic_cast<kavro::rdraw::TSGBlockInsert*>(f->Box().Elements.Get(0));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->BlockNumber, 1);
    const kavro::rdraw::TSGBlock* block = insert->GetBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->ElementCount(), 1);
    EXPECT_EQ(block->Elements.Get(0)->ElementType(), kavro::rdraw::kTypeRectangle);
    const kavro::rdraw::TSGRect e = block->Elements.Get(0)->Points.GetExtent();
    // Compared with a tolerance, since the coordinates are doubles that went through the file.
    EXPECT_NEAR(e.X1, drawn.X1, 1e-9);
    EXPECT_NEAR(e.Y2, drawn.Y2, 1e-9);
}

TEST_F(SymbolEditor, ChangedBlocksAreAskedAboutWhenEditorAndGridellClose) {
    auto f = start();
    whenEditorShows([&](TfrmBlocks& d) {
        drawNewBlock(d);
        // The answer is queued before close(), because the question is asked during that call.
        ui.queueAnswer(kavro::ui::Button::No);  // the editor's question: leave unsaved
        d.close();
    });
    f->Action(CommandId::SymbolEditor1)->trigger();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0], kavro::blockeditor::kSaveQuestion);
    EXPECT_FALSE(std::filesystem::exists(program + "/Blocks.sgb"));

    // gridell asks again: Cancel keeps it open, Yes writes the file.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    f->close();
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(questions().size(), 2u);
    ui.queueAnswer(kavro::ui::Button::Yes);
    f->close();
    EXPECT_FALSE(f->isVisible());
    // A separate list reads the file, so the check does not depend on the blocks still in memory.
    kavro::rdraw::TSGBlocks read("Blocks", program + "/Blocks.sgb");
    ASSERT_TRUE(read.LoadFromFile());
    EXPECT_EQ(read.Count(), 2);
}

TEST_F(SymbolEditor, ARefusedBlockFileAtStartIsReportedAndTheDefaultBlockStays) {
    write(program + "/Blocks.sgb", "not a block file");
    // SetUp has already loaded once from the empty folder without a message; this second load
    // meets the bad file.
    startProcess();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0], "Nie można odczytać pliku bloków Blocks.sgb: Invalid blocks file");
    EXPECT_EQ(kavro::rdraw::SGBlocks().Count(), 1);
    EXPECT_EQ(kavro::rdraw::SGBlocks().GetBlock(0).ElementCount(), 1);
    // Nothing changed since: gridell closes without asking.
    auto f = start();
    f->close();
    EXPECT_FALSE(f->isVisible());
    // Still only the load error: closing added no question.
    EXPECT_EQ(questions().size(), 1u);
}

// "&Show styles" in the editor opens gridell's style window over the editor
// on the drawing preferences, and takes it away again; the editor's hooks
// are gone with it.
TEST_F(SymbolEditor, ShowStylesOpensTheStyleWindowOverTheEditor) {
    auto f = start();
    bool shown = false, hidden = false;
    whenEditorShows([&](TfrmBlocks& d) {
        trigger(d, "&Show styles");
        auto* w = d.findChild<kavro::stylewin::TfrmConfigure*>();
        // Comparing addresses shows that the window edits the shared preferences themselves and
        // not a copy.
        shown = w && w->isVisible() && w->Pen() == &kavro::rdraw::SGPreferences().DefaultPen;
        trigger(d, "&Show styles");
        // The second trigger must remove the window from the editor's children, not just hide it.
        hidden = d.findChild<kavro::stylewin::TfrmConfigure*>() == nullptr;
        d.close();
    });
    f->Action(CommandId::SymbolEditor1)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
    // Checked after the editor has closed: a hook left behind would still be set here.
    EXPECT_FALSE(kavro::blockeditor::SGEditorWindows().ShowStyle);
}
