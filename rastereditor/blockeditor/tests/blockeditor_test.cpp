// The symbol-block editor: moving between blocks stores what was drawn,
// deleting a block keeps the insertions on their blocks, block files are
// saved, loaded and started, and closing guards empty and unsaved blocks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/blockeditor/blockeditor.h"
#include "rastereditor/blockeditor/blocksform.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/glyphs/importwindow.h"
#include "rastereditor/vector/drawtools.h"

using namespace kavro::blockeditor;
using kavro::rdraw::TSGBlock;
using kavro::rdraw::TSGBlockInsert;
using kavro::rdraw::TSGBlocks;
using kavro::rdraw::TSGPoint;
using kavro::rdraw::TSGRectangle;
using kavro::ui::Button;

namespace {

// The corners are (x, 0) and (x + side, side), so the first point's X is x itself. The tests rely
// on that to tell the squares apart: Square(33) spans 33 to 34.
std::unique_ptr<TSGRectangle> Square(double x, double side = 1) {
    return std::make_unique<TSGRectangle>(TSGPoint{x, 0}, TSGPoint{x + side, side});
}

// The first element's left edge names a block's content.
double LeftOf(const TSGBlock& b) { return b.Elements.Get(0)->Points[0].X; }

// The fixture sets up an editor on a plain draw box, with no window. The editor is built on
// references to box and blocks and is declared after them, so it is destroyed before either.
struct BlockEditorTest : kavro::testing::TempFolderTest {
    void SetUp() override {
        TempFolderTest::SetUp();
        // The scripted answers and the blocks are cleared here because one test calls SetUp again
        // inside a loop, and leftovers would shift its counts and its first message.
        ui.clear();
        blocks.Clear();
        blocks.FileName = path("Blocks.sgb");
        // Three blocks whose squares stand at x = 0, 10 and 20.
        for (int i = 0; i < 3; ++i) {
            auto b = std::make_unique<TSGBlock>(&blocks);
            // A square at 10 * i makes the left edge tell which block is meant after deletions
            // have moved the numbers: 20 is the block that started as number 2.
            b->AddElement(Square(10 * i));
            blocks.AddBlock(std::move(b));
        }
        MarkBlocksSaved(blocks);  // as the program does when it reads them
        // A default page stands in for the printer's, so the results do not depend on the machine
        // the tests run on.
        box.PrinterSource = [] { return kavro::rpaper::PrinterPage{}; };
        box.SetClientSize(400, 300);
        editor = std::make_unique<TBlockEditor>(box, blocks);
        // Puts a copy of block 0 into the box. The tests start from there, with BlockIndex at 0.
        editor->LoadBlockView();
    }
    // The message texts in the order they were shown, so back() is the latest message and [0] the
    // first since ui was last cleared.
    std::vector<std::string> Shown() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }

    kavro::ui::ScriptedUi ui;
    // Declared after ui, so the installation ends before the object it points to is destroyed.
    kavro::ui::ScopedInstall installed{&ui};
    TSGBlocks blocks{"Blocks", ""};
    kavro::rpaper::TSGStylishDrawBox box;
    std::unique_ptr<TBlockEditor> editor;
};

}  // namespace

TEST_F(BlockEditorTest, AnElementDrawnOnABlockIsThereAgainAfterVisitingAnother) {
    editor->Select(2);
    EXPECT_EQ(editor->Caption(), "Blocks editor [" + path("Blocks.sgb") + "] - Editing [2]");
    // This changes the box alone. Block 2 receives the second square when Select(0) stores the box
    // before it loads block 0.
    box.Elements.Add(Square(50));
    editor->Select(0);
    ASSERT_EQ(box.Elements.Count(), 1);
    EXPECT_EQ(box.Elements.Get(0)->Points[0].X, 0);
    editor->Select(2);
    ASSERT_EQ(box.Elements.Count(), 2);
    EXPECT_EQ(box.Elements.Get(1)->Points[0].X, 50);
    // The box holds copies: the block's own elements are separate objects.
    EXPECT_NE(box.Elements.Get(1), blocks.GetBlock(2).Elements.Get(1));
}

// At either end of the list there is nowhere to go, so the move returns without storing and the
// edit stays in the box. The next real move stores it, which is why the counts below go from 1 to
// 2 one step later.
TEST_F(BlockEditorTest, PreviousOnTheFirstAndNextOnTheLastStoreNothing) {
    box.Elements.Add(Square(70));
    editor->Previous();
    EXPECT_EQ(editor->BlockIndex, 0);
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 1);
    editor->Last();  // stores block 0 with both squares
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 2);
    box.Elements.Add(Square(80));
    editor->Next();
    EXPECT_EQ(editor->BlockIndex, 2);
    EXPECT_EQ(blocks.GetBlock(2).ElementCount(), 1);
    editor->First();
    EXPECT_EQ(blocks.GetBlock(2).ElementCount(), 2);
}

// Deleting the last block, 2, falls back to block 1 at x = 10. Deleting 0 keeps index 0, which now
// holds the block at x = 10, and deleting 1 keeps index 1, now the block at x = 20.
TEST_F(BlockEditorTest, DeletingShowsTheBlockThatTakesItsPlace) {
    struct Case {
        int deleted;
        int shown;
        double shownLeft;
    };
    for (const Case& c : {Case{2, 1, 10}, Case{0, 0, 10}, Case{1, 1, 20}}) {
        // Builds the three blocks anew, so each case deletes from the full list at x = 0, 10 and
        // 20 and not from what the case before left.
        SetUp();
        editor->Select(c.deleted);
        // The answer has to be queued before the call, because the question is asked and answered
        // inside DeleteBlock.
        ui.queueAnswer(Button::Yes);
        EXPECT_TRUE(editor->DeleteBlock());
        EXPECT_EQ(blocks.Count(), 2);
        EXPECT_EQ(editor->BlockIndex, c.shown) << c.deleted;
        ASSERT_EQ(box.Elements.Count(), 1);
        EXPECT_EQ(box.Elements.Get(0)->Points[0].X, c.shownLeft) << c.deleted;
        EXPECT_EQ(Shown()[0], kDeleteQuestion);
        TearDown();
    }
}

// Answering No leaves all three blocks. Two confirmed deletions then leave the block at x = 0, and
// a third is refused even with Yes queued.
TEST_F(BlockEditorTest, TheLastBlockIsNeverDeletedAndNoKeepsEverything) {
    ui.queueAnswer(Button::No);
    EXPECT_FALSE(editor->DeleteBlock());
    EXPECT_EQ(blocks.Count(), 3);

    editor->Select(1);
    ui.queueAnswer(Button::Yes);
    editor->DeleteBlock();
    ui.queueAnswer(Button::Yes);
    editor->DeleteBlock();
    ASSERT_EQ(blocks.Count(), 1);
    // The refused deletion still stores the box, so this square ends up in the remaining block and
    // its count becomes 2.
    box.Elements.Add(Square(90));
    ui.queueAnswer(Button::Yes);
    EXPECT_FALSE(editor->DeleteBlock());
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 2);  // stored, kept
}

// Insertions refer to blocks by number, so deleting block 1 must turn each 2 into a 1 and leave 0
// alone. The test covers the three places a number can sit: directly in a drawing, inside a group,
// and inside another block.
TEST_F(BlockEditorTest, InsertionsOfLaterBlocksFollowADeletedBlock) {
    kavro::rdraw::TSGElementList drawing;
    drawing.Add(std::make_unique<TSGBlockInsert>(0, TSGPoint{1, 1}, 0, 1, 1));
    drawing.Add(std::make_unique<TSGBlockInsert>(2, TSGPoint{2, 2}, 0, 1, 1));
    auto group = std::make_unique<kavro::rdraw::TSGGroupElement>(0, true);
    group->AddElement(std::make_unique<TSGBlockInsert>(2, TSGPoint{3, 3}, 0, 1, 1));
    drawing.Add(std::move(group));
    // Block 0 also holds an insertion of block 2.
    blocks.GetBlock(0).AddElement(std::make_unique<TSGBlockInsert>(2, TSGPoint{0, 0}, 0, 1, 1));
    // Block 0 was changed behind the editor's back, so the box must be loaded again. Otherwise
    // Select(1) would store the older copy, which holds just the square, and the insertion would
    // be lost.
    editor->LoadBlockView();
    // Hands the editor the drawing itself and not a copy, so that the renumbering shows in the
    // checks below.
    editor->OpenDrawings = [&drawing] { return std::vector<kavro::rdraw::TSGElementList*>{&drawing}; };

    editor->Select(1);
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(editor->DeleteBlock());
    // The cast gives null for any other element type, so this may be used on insertions alone.
    const auto number = [](const kavro::rdraw::TSGElement* e) {
        return dynamic_cast<const TSGBlockInsert*>(e)->BlockNumber;
    };
    EXPECT_EQ(number(drawing.Get(0)), 0);
    EXPECT_EQ(number(drawing.Get(1)), 1);
    EXPECT_EQ(number(dynamic_cast<kavro::rdraw::TSGGroupElement*>(drawing.Get(2))->Elements.Get(0)), 1);
    EXPECT_EQ(number(blocks.GetBlock(0).Elements.Get(1)), 1);
    // Each still names the block it showed: the square at x = 20.
    EXPECT_EQ(LeftOf(blocks.GetBlock(1)), 20);

    // A block in use is refused, and nothing changes.
    editor->Select(1);
    // The earlier messages are dropped before the refusal is tried. Block 1 is now the former
    // block 2, which the drawing, its group and block 0 all still insert.
    ui.clear();
    ui.queueAnswer(Button::Yes);
    EXPECT_FALSE(editor->DeleteBlock());
    EXPECT_EQ(blocks.Count(), 2);
    EXPECT_EQ(Shown().back(), FormatNumber(kBlockInUse, 1));
    EXPECT_EQ(number(drawing.Get(1)), 1);
}

// The name takes the index the block gets: with three blocks present the new one is number 3,
// hence "Block#3".
TEST_F(BlockEditorTest, NewBlockIsNamedAndShownEmpty) {
    box.Elements.Add(Square(40));
    editor->NewBlock();
    EXPECT_EQ(blocks.Count(), 4);
    EXPECT_EQ(editor->BlockIndex, 3);
    EXPECT_EQ(blocks.GetBlock(3).Name, "Block#3");
    EXPECT_EQ(box.Elements.Count(), 0);
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 2);  // the edit stored first
}

// Block numbers in the message count from 0, like BlockIndex. After two new blocks the list holds
// 0 to 4 with 3 and 4 empty, so 3 is named first and 4 once 3 has an element.
TEST_F(BlockEditorTest, ClosingRefusesTheFirstEmptyBlockUntilItHasAnElement) {
    editor->NewBlock();
    editor->NewBlock();
    EXPECT_FALSE(editor->CanClose());
    EXPECT_EQ(Shown().back(), "Block No. 3 has 0 elements and must have at least one.");
    editor->Select(3);
    box.Elements.Add(Square(1));
    // No move or explicit store comes before this call. CanClose stores the box itself, otherwise
    // block 3 would still count as empty.
    EXPECT_FALSE(editor->CanClose());
    EXPECT_EQ(Shown().back(), "Block No. 4 has 0 elements and must have at least one.");
    editor->Select(4);
    box.Elements.Add(Square(2));
    ui.queueAnswer(Button::No);  // leave without saving
    EXPECT_TRUE(editor->CanClose());
    EXPECT_EQ(Shown().back(), kSaveQuestion);
}

// SetUp marked the blocks as saved, so the first close asks nothing. After an edit, Cancel keeps
// the editor open with the edit still pending, and Yes writes the file and lets it close.
TEST_F(BlockEditorTest, ClosingAsksOnlyWhenTheBlocksChangedSinceTheLastSave) {
    EXPECT_TRUE(editor->CanClose());
    EXPECT_TRUE(ui.shown().empty());

    // The square is in the box and not yet in block 0, so CanClose has to store before it can tell
    // that something changed.
    box.Elements.Add(Square(5));
    ui.queueAnswer(Button::Cancel);
    EXPECT_FALSE(editor->CanClose());
    ui.queueAnswer(Button::Yes);
    EXPECT_TRUE(editor->CanClose());
    // Saved: the file holds the edit, and nothing is asked any more.
    TSGBlocks read("Blocks", blocks.FileName);
    ASSERT_TRUE(read.LoadFromFile());
    EXPECT_EQ(read.GetBlock(0).ElementCount(), 2);
    ui.clear();
    EXPECT_TRUE(editor->CanClose());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_FALSE(BlocksChanged(blocks));
}

// Resized loads the block into the view again, which would throw away the box's content if it were
// not stored first.
TEST_F(BlockEditorTest, AResizeKeepsTheEditsNotYetStored) {
    editor->Select(1);
    box.Elements.Add(Square(33));
    box.SetClientSize(200, 150);
    editor->Resized();
    ASSERT_EQ(box.Elements.Count(), 2);
    EXPECT_EQ(blocks.GetBlock(1).ElementCount(), 2);
    // The view fits the block again.
    EXPECT_LE(box.Transformer.X1, 10);
    // Block 1 now spans 10 to 34: its own square starts at 10 and the added one ends at 33 + 1.
    // The view has to include both edges.
    EXPECT_GE(box.Transformer.X2, 34);
}

TEST_F(BlockEditorTest, ARefusedBlockFileKeepsTheBlocksThatWereThere) {
    const std::string bad = path("bad.sgb");
    // The explicit length is needed because the data contains zero bytes. Built from the literal
    // alone, the string would stop after the first three bytes.
    write(bad, std::string("\x60\x21\x64\x00\x05\x00\x00\x00", 8));  // five blocks announced, none there
    box.Elements.Add(Square(44));
    editor->ChooseOpenFile = [bad] { return bad; };
    // The current blocks are stored and saved before the file is read. That is why the edit is in
    // block 0 and BlocksChanged is false although the load itself fails.
    editor->LoadBlocksFile();
    EXPECT_EQ(blocks.Count(), 3);
    EXPECT_EQ(blocks.FileName, path("Blocks.sgb"));
    EXPECT_EQ(Shown().back(), "Invalid blocks file");
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 2);  // stored and saved first
    EXPECT_FALSE(BlocksChanged(blocks));

    // A good file replaces them and shows its first block.
    TSGBlocks other("Blocks", "");
    // On an empty list this creates one block with one element, enough to tell the loaded list
    // from the three blocks it replaces.
    other.EnsureDefault();
    const std::string good = path("other.sgb");
    other.SaveToFile(good);
    // Starting from block 2 shows that the index is set back to 0. The new list has a single
    // block, so index 2 would lie outside it.
    editor->Select(2);
    editor->ChooseOpenFile = [good] { return good; };
    editor->LoadBlocksFile();
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.FileName, good);
    EXPECT_EQ(editor->BlockIndex, 0);
    EXPECT_EQ(box.Elements.Count(), 1);
    EXPECT_EQ(editor->Caption(), "Blocks editor [" + good + "] - Editing [0]");
}

// A cancelled dialog leaves the list, the file name and the block on show alone. With a name
// given, the list is replaced by one default block and written at once, so the new file can be
// read back without a further save.
TEST_F(BlockEditorTest, ACancelledNewBlockFileChangesNothing) {
    const std::string old = blocks.FileName;
    editor->ChooseSaveFile = [] { return std::string(); };
    editor->Select(1);
    editor->NewBlocksFile();
    EXPECT_EQ(blocks.Count(), 3);
    EXPECT_EQ(blocks.FileName, old);
    EXPECT_EQ(editor->BlockIndex, 1);
    // The save before the dialog wrote the old file: three blocks.
    TSGBlocks read("Blocks", old);
    ASSERT_TRUE(read.LoadFromFile());
    EXPECT_EQ(read.Count(), 3);

    const std::string fresh = path("fresh.sgb");
    editor->ChooseSaveFile = [fresh] { return fresh; };
    editor->NewBlocksFile();
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.FileName, fresh);
    TSGBlocks written("Blocks", fresh);
    ASSERT_TRUE(written.LoadFromFile());
    ASSERT_EQ(written.Count(), 1);
    EXPECT_EQ(written.GetBlock(0).ElementCount(), 1);  // the 10 x 10 default square
    // Loading replaces what the list held before. The count is 3 again and not 6, so it is the old
    // file's own content that is checked.
    ASSERT_TRUE(read.LoadFromFile());
    EXPECT_EQ(read.Count(), 3);  // the old file untouched
}

// Clearing empties the box and leaves the block as it was. Block 0 keeps its one element until
// StoreBlock writes the empty box over it.
TEST_F(BlockEditorTest, ClearAllElementsAsksAndTheBlockChangesAtTheNextStore) {
    ui.queueAnswer(Button::No);
    editor->ClearAllElements();
    EXPECT_EQ(box.Elements.Count(), 1);
    ui.queueAnswer(Button::Yes);
    editor->ClearAllElements();
    EXPECT_EQ(box.Elements.Count(), 0);
    EXPECT_EQ(Shown().back(), kClearQuestion);
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 1);
    editor->StoreBlock();
    EXPECT_EQ(blocks.GetBlock(0).ElementCount(), 0);
}

// A click first closes the windows that do not belong to the element, in the order style, image,
// text, insert, and then shows the one that does. The calls are recorded in sequence, so the order
// is checked as well as the choice.
TEST_F(BlockEditorTest, AnElementClickOpensItsWindowAndClosesTheOthers) {
    std::vector<std::string> calls;
    EditorWindows& w = SGEditorWindows();
    // The windows are global callbacks. They are put back at the end, since the lambdas refer to
    // the local list of calls and must not outlive it.
    const EditorWindows saved = w;
    w.ShowStyle = [&](kavro::rdraw::TSGPen* pen, kavro::rdraw::TSGBrush* brush, kavro::rsurface::TSGBaseDrawBox*) {
        calls.push_back(std::string("style") + (pen ? " pen" : "") + (brush ? " brush" : ""));
    };
    w.ShowImage = [&](kavro::rdraw::TSGImage&, kavro::rsurface::TSGBaseDrawBox&) { calls.push_back("image"); };
    w.ShowText = [&](kavro::rdraw::TSGText&, kavro::rsurface::TSGBaseDrawBox&) { calls.push_back("text"); };
    w.ShowBlockInsert = [&](TSGBlockInsert&, kavro::rsurface::TSGBaseDrawBox&) { calls.push_back("insert"); };
    w.CloseStyle = [&] { calls.push_back("-style"); };
    w.CloseImage = [&] { calls.push_back("-image"); };
    w.CloseText = [&] { calls.push_back("-text"); };
    w.CloseBlockInsert = [&] { calls.push_back("-insert"); };

    kavro::rdraw::TSGImage image(2, false);
    kavro::rdraw::TSGText text(2, false);
    TSGBlockInsert insert(0, TSGPoint{0, 0}, 0, 1, 1);
    kavro::rdraw::TSGPolyLine line(2, true);
    TSGRectangle rect(TSGPoint{0, 0}, TSGPoint{1, 1});
    // expected holds the full sequence of calls. A rectangle has a pen and a brush, a polyline is
    // shown with its pen alone, and a null element with number -1 closes all four windows and
    // opens none.
    struct Case {
        kavro::rdraw::TSGElement* e;
        int number;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, -1, {"-style", "-image", "-text", "-insert"}},
        {&image, 0, {"-style", "-text", "-insert", "image"}},
        {&text, 0, {"-style", "-image", "-insert", "text"}},
        {&insert, 0, {"-style", "-image", "-text", "insert"}},
        {&line, 0, {"-image", "-text", "-insert", "style pen"}},
        {&rect, 0, {"-image", "-text", "-insert", "style pen brush"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        editor->ElementClicked(c.e, c.number);
        EXPECT_EQ(calls, c.expected) << c.number;
    }
    w = saved;
}

TEST(BlockCombo, AnItemDrawsItsBlockAndNothingForAMissingNumber) {
    TSGBlocks blocks("Blocks", "");
    blocks.Clear();
    auto b = std::make_unique<TSGBlock>(&blocks);
    auto r = std::make_unique<TSGRectangle>(TSGPoint{0, 0}, TSGPoint{10, 10});
    // Block colours keep red in the low byte, while QImage pixels keep it in the high one. The
    // same red is therefore counted as 0xFF0000 below.
    r->Brush.Color = 0x0000FF;  // red
    kavro::rdraw::TSGImageGraphicsTransformer t(false);
    r->UpdateFromPoints(&t);
    b->AddElement(std::move(r));
    blocks.AddBlock(std::move(b));
    QImage item(161, 28, QImage::Format_RGB32);
    // Counts the pixels of one colour. The mask drops the alpha byte, which pixel() fills in and
    // which would make each comparison fail.
    const auto count = [&item](QRgb c) {
        int n = 0;
        for (int y = 0; y < item.height(); ++y)
            for (int x = 0; x < item.width(); ++x) n += (item.pixel(x, y) & 0xFFFFFF) == c;
        return n;
    };
    {
        // The inner scope ends the canvas before the image is read.
        auto canvas = kavro::gdi::Canvas::forImage(&item);
        DrawBlockComboItem(*canvas, kavro::gdi::Rect{0, 0, 161, 28}, blocks, 0, false, 0xFFFFFF);
    }
    EXPECT_GT(count(0xFF0000), 100);
    {
        // Draws over the same image, so the red from the first item is still there. Number -1 must
        // paint the whole area with the background: all 161 * 28 = 4508 pixels turn white.
        auto canvas = kavro::gdi::Canvas::forImage(&item);
        DrawBlockComboItem(*canvas, kavro::gdi::Rect{0, 0, 161, 28}, blocks, -1, false, 0xFFFFFF);
    }
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_EQ(count(0xFFFFFF), 161 * 28);
}

// ---------------------------------------------------------------- the window

namespace {

// Runs `answer` on the next modal dialog of type D.
template <class D>
void whenModal(std::function<void(D*)> answer) {
    // A modal dialog blocks the test in its own event loop, so the answer has to be arranged
    // before the command runs. The shared function holds a pointer to itself to survive between
    // timer shots, and clearing it after the answer breaks that cycle.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, answer] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            answer(d);
            *poll = nullptr;
        } else {
            // No dialog of this type is up yet, so look again in 10 ms.
            QTimer::singleShot(10, [poll] {
                if (*poll) (*poll)();
            });
        }
    };
    // The first look waits for the event loop as well, which gives the caller time to open the
    // dialog.
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

// Runs the tests on the real window. The form has an editor and a box of its own over the same
// blocks, so these tests go through form and leave the base fixture's editor and box alone.
struct BlocksWindow : BlockEditorTest {
    void SetUp() override {
        BlockEditorTest::SetUp();
        form = std::make_unique<TfrmBlocks>(nullptr, blocks);
        form->show();
        // Mouse clicks are aimed at positions in the box, which need a window that is laid out and
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        // The form works on blocks, so it goes before the base fixture takes down what it set up.
        form.reset();
        BlockEditorTest::TearDown();
    }
    // Finds the action by its exact caption, including the "&". If there is none, the assertion
    // fails the test but leaves just this helper, and the test body runs on.
    void Trigger(const char* caption) {
        QAction* a = form->Action(caption);
        ASSERT_NE(a, nullptr) << caption;
        a->trigger();
        QApplication::processEvents();
    }
    // A rectangle dragged by two clicks on the box, in box pixels.
    void DrawRectangle(QPoint a, QPoint b) {
        Trigger("&Rectangle");
        QWidget* w = form->BoxWidget();
        // The first click sets one corner and the second the opposite one. The button is not held
        // in between.
        QTest::mouseClick(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, b);
        QTest::mouseClick(w, Qt::LeftButton, {}, b);
    }
    std::unique_ptr<TfrmBlocks> form;
};

}  // namespace

// The item works as a switch: the first trigger opens the window and checks the item, the second
// closes it.
TEST_F(BlocksWindow, ShowStylesOpensTheStyleWindowOnThePreferences) {
    EditorWindows& w = SGEditorWindows();
    const EditorWindows saved = w;
    kavro::rdraw::TSGPen* shownPen = nullptr;
    int closed = 0;
    w.ShowStyle = [&](kavro::rdraw::TSGPen* pen, kavro::rdraw::TSGBrush* brush, kavro::rsurface::TSGBaseDrawBox* box) {
        shownPen = pen;
        // Addresses are compared and not values: the window must receive the preferences' own pen
        // and brush, as changes to copies would be lost. No box is passed, since no element is
        // being styled.
        EXPECT_EQ(brush, &kavro::rdraw::SGPreferences().DefaultBrush);
        EXPECT_EQ(box, nullptr);
    };
    w.CloseStyle = [&] { ++closed; };
    Trigger("&Show styles");
    EXPECT_EQ(shownPen, &kavro::rdraw::SGPreferences().DefaultPen);
    EXPECT_TRUE(form->Action("&Show styles")->isChecked());
    Trigger("&Show styles");
    EXPECT_EQ(closed, 1);
    w = saved;
}

TEST_F(BlocksWindow, TheComboListsTheBlocksAndChoosesOne) {
    EXPECT_EQ(form->BlockCombo()->count(), 3);
    EXPECT_EQ(form->windowTitle().toStdString(), "Blocks editor [" + path("Blocks.sgb") + "] - Editing [0]");
    Trigger("&New block");
    EXPECT_EQ(form->BlockCombo()->count(), 4);
    form->BlockCombo()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit form->BlockCombo()->activated(2);
    EXPECT_EQ(form->Editor().BlockIndex, 2);
    EXPECT_EQ(form->windowTitle().toStdString(), "Blocks editor [" + path("Blocks.sgb") + "] - Editing [2]");
    Trigger("&Last");
    EXPECT_EQ(form->BlockCombo()->currentIndex(), 3);
    ui.queueAnswer(Button::Yes);
    // Block 3 is the last of four, so the one before it is shown and the combo has to follow to
    // index 2.
    Trigger("&Delete block");
    EXPECT_EQ(form->BlockCombo()->count(), 3);
    EXPECT_EQ(form->BlockCombo()->currentIndex(), 2);
}

// The new block is empty, so closing is refused and the window stays visible. Once a rectangle is
// drawn and saved, the same close goes through without a question.
TEST_F(BlocksWindow, ADrawnBlockIsSavedAndAnEmptyOneKeepsTheWindowOpen) {
    Trigger("&New block");
    QWidget* w = form->BoxWidget();
    ui.queueAnswer(Button::No);  // not saved on closing
    form->close();
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Shown().back(), "Block No. 3 has 0 elements and must have at least one.");

    DrawRectangle(QPoint(w->width() / 4, w->height() / 4), QPoint(w->width() / 2, w->height() / 2));
    ASSERT_EQ(form->BoxWidget()->Box().Elements.Count(), 1);
    // The rectangle is still in the box alone. Saving stores it into block 3 first, otherwise the
    // file would hold that block empty.
    Trigger("&Save changes");
    TSGBlocks read("Blocks", blocks.FileName);
    ASSERT_TRUE(read.LoadFromFile());
    ASSERT_EQ(read.Count(), 4);
    EXPECT_EQ(read.GetBlock(3).ElementCount(), 1);
    EXPECT_EQ(read.GetBlock(3).Elements.Get(0)->ElementType(), kavro::rdraw::kTypeRectangle);

    ui.clear();
    form->close();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui.shown().empty());  // saved: nothing asked
}

TEST_F(BlocksWindow, BothFileDialogsOfferTheOneBlockFileExtension) {
    for (const char* command : {"&New blocks file...", "&Load blocks file..."}) {
        QStringList filters;
        QString suffix;
        // Must come before Trigger, which returns after the dialog has been answered. That also
        // keeps filters and suffix alive while the lambda fills them in by reference.
        whenModal<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            suffix = d->defaultSuffix();
            d->reject();
        });
        Trigger(command);
        EXPECT_EQ(filters, QStringList{"Blocks file(*.sgb)"}) << command;
        EXPECT_EQ(suffix, "sgb") << command;
        EXPECT_EQ(blocks.Count(), 3) << command;
        EXPECT_EQ(blocks.FileName, path("Blocks.sgb")) << command;
    }
}

TEST_F(BlockEditorTest, ImportedCharactersBecomeBlocksAndOneWithoutOutlineIsNamed) {
    // The import adds to the program's own list.
    TSGBlocks& global = kavro::rdraw::SGBlocks();
    global.Clear();
    global.EnsureDefault();
    global.FileName = path("Blocks.sgb");
    // Built on the global list instead of the fixture's own, because that is where the imported
    // blocks arrive.
    auto form = std::make_unique<TfrmBlocks>(nullptr, global);
    std::vector<QString> messages;
    // Takes the place of the modal run: it gets the finished import window, ticks two characters
    // and presses Import without the window being shown.
    form->RunImport = [&messages](kavro::glyphs::TFmImportTT& w) {
        w.ShowMessage = [&messages](const QString& m) { messages.push_back(m); };
        w.Importer().SetFontFile(KAVRO_LIBERATION_SANS);
        QListWidget* list = w.CharacterList();
        for (int i = 0; i < list->count(); ++i) {
            const int code = list->item(i)->data(Qt::UserRole).toInt();
            // The no-break space has no outline.
            if (code == '.' || code == 0xA0) list->item(i)->setCheckState(Qt::Checked);
        }
        w.ImportButton()->click();
    };
    form->Action("&Import from a true type font...")->trigger();
    // The default block plus the full stop make two. The no-break space adds none and causes the
    // single message, which ends with the character itself.
    ASSERT_EQ(global.Count(), 2);
    EXPECT_EQ(form->BlockCombo()->count(), 2);
    EXPECT_EQ(global.GetBlock(1).ElementCount(), 1);
    EXPECT_EQ(global.GetBlock(1).Elements.Get(0)->ElementType(), kavro::rdraw::kTypePolygon);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].endsWith(QChar(0xA0))) << messages[0].toStdString();
    // The form goes first because its editor works on the global list. Clearing the list
    // afterwards keeps the imported block out of later tests.
    form.reset();
    global.Clear();
}

TEST_F(BlocksWindow, APictureIsPlacedWithItsProportionsAndABadFileIsRefused) {
    const std::string bad = path("bad.png");
    write(bad, "not a picture");
    form->ChooseImageFile = [bad] { return bad; };
    Trigger("&Image");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error);
    // The cast gives null both for no action and for one of another type. Either way, a refused
    // file must not start the placing of an element.
    EXPECT_EQ(dynamic_cast<kavro::rvector::TSGAddElementAction*>(form->BoxWidget()->Box().CurrentAction()), nullptr);

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string good = path("picture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(good), "PNG"));
    form->ChooseImageFile = [good] { return good; };
    Trigger("&Image");
    auto* a = dynamic_cast<kavro::rvector::TSGAddElementAction*>(form->BoxWidget()->Box().CurrentAction());
    ASSERT_NE(a, nullptr);
    // The aspect is taken from the picture's pixels, 20 x 10, so the placed image keeps its 2 to 1
    // shape.
    EXPECT_EQ(a->AspectX, 20);
    EXPECT_EQ(a->AspectY, 10);
    EXPECT_EQ(a->Element->ElementType(), kavro::rdraw::kTypeImage);
}
