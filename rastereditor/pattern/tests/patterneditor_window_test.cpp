// The pattern editor driven as a user drives it: tool buttons and menus
// chosen with the mouse and keys, pixels clicked on the grid, sizes typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/pattern/TfrmPattEditor.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro;
using namespace kavro::rpattern;

namespace pattern_window_test_detail {

// Runs `step` once a modal window of type D is up.
template <class D>
void WhenModal(std::function<void(D*)> step) {
    // Has to be called before the modal window is opened, because opening it blocks the test and
    // the step then runs inside the window's own event loop. The function holds a shared pointer
    // to itself, which keeps it alive from one timer shot to the next; clearing it after the step
    // breaks that cycle.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, step] {
        // The cast gives null both when nothing is modal and when a window of another type is, and
        // in either case the polling goes on.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            step(d);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll) (*poll)();
        });
    };
    // A zero delay does not mean at once: the first look happens when an event loop next runs, so
    // the caller can go on to open the window.
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

// The menus from the menu bar's down to the one that holds `item`.
bool MenuPath(QMenu* menu, QAction* item, std::vector<QMenu*>& path) {
    // Each call adds its menu on entry and takes it off again when the search below fails. On
    // success the vector therefore holds exactly the chain of menus, outermost first; for an item
    // in a submenu that is the top menu followed by the submenu.
    path.push_back(menu);
    for (QAction* a : menu->actions())
        if (a == item || (a->menu() && MenuPath(a->menu(), item, path))) return true;
    path.pop_back();
    return false;
}

// Opens the menus that lead to `item` from the menu bar with the keys and
// chooses it with Enter.
void ChooseMenu(QWidget* window, QAction* item) {
    // The ASSERT macros return from this helper alone; the calling test runs on after a failure
    // here.
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<QMenu*> path;
    QAction* top = nullptr;
    for (QAction* t : bar->actions())
        if (t->menu() && MenuPath(t->menu(), item, path)) {
            top = t;
            break;
        }
    ASSERT_NE(top, nullptr) << item->text().toStdString();
    bar->setActiveAction(top);
    for (std::size_t i = 0; i < path.size(); ++i) {
        QMenu* menu = path[i];
        // Keys sent to a menu that is not up yet would be lost, so each level is awaited before it
        // is used.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        // With a path of two menus, the first pass marks the submenu's entry and opens it with the
        // Right key, and the second marks the item and presses Return.
        if (i + 1 < path.size()) {
            menu->setActiveAction(path[i + 1]->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
        } else {
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    QApplication::processEvents();
}

void ClickButton(TfrmPattEditor& ed, QAction* a) {
    // Clicking the button, not triggering the action, also proves that the button is there and
    // reacts to the mouse.
    QToolButton* b = ed.ButtonFor(a);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The device point of raster pixel (x, y): pixels are centred on whole world units.
QPoint PixelCentre(TfrmPattEditor& ed, int x, int y) {
    // Uses the transformer's present state, so a point must be computed anew after a zoom, a
    // resize or a change of picture.
    const gdi::Point p = ed.Box().Transformer.WorldToDevice(rdraw::TSGPoint{double(x), double(y)});
    return QPoint(p.x, p.y);
}

void ClickPixel(TfrmPattEditor& ed, int x, int y) {
    QTest::mouseClick(ed.BoxWidget(), Qt::LeftButton, {}, PixelCentre(ed, x, y));
}

// Rows of '#' (set) and '.' (white).
QImage MonoPicture(std::initializer_list<const char*> rows) {
    // As the first row sets the width, all rows should have the same length and at least one is
    // required.
    const int w = static_cast<int>(std::strlen(*rows.begin())), h = static_cast<int>(rows.size());
    QImage img(w, h, QImage::Format_Mono);
    // Same colour table as ResizedPattern: index 0 is white and 1 is black, which is why setPixel
    // below is given an index and not a colour.
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    int y = 0;
    for (const char* r : rows) {
        for (int x = 0; x < w; ++x) img.setPixel(x, y, r[x] == '#' ? 1 : 0);
        ++y;
    }
    return img;
}

// Compares colours and not indices, so it reads rasters of any format; whatever is not pure white
// counts as set.
std::string PixelRows(const QImage& img) {
    std::string s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) s += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
        s += '\n';
    }
    return s;
}

// A line drawn left to right from x = 2 to 33 along y = 5 in pen style
// 7 + index, as elements draw: row y of the canvas, '#' where it is drawn.
std::string DrawnRow(int index, int y) {
    // Device rectangle and world window are both 40 by 11, so one world unit is one canvas pixel.
    // With the pattern "####...." a line from x = 2 sets pixels 2 to 5, leaves 6 to 9, and starts
    // again at 10.
    auto canvas = gdi::Canvas::bitmap(40, 11);
    rdraw::TSGStylishGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 40, 11);
    t.SetWorldWindow(0, 40, 0, 11);
    rdraw::TSGPointsList line(2);
    line.AddXY(2, 5);
    line.AddXY(33, 5);
    rdraw::TSGPen pen;
    pen.Style = static_cast<std::uint16_t>(7 + index);
    line.DrawOutline(*canvas, t.World(), line.GetExtent(), t, pen, rdraw::IdentityMatrix(), rdraw::kDrawNormal);
    std::string s;
    for (int x = 0; x < 40; ++x) s += canvas->pixel(x, y) == gdi::kBlack ? '#' : '.';
    return s;
}

class PatternEditorWindow : public kavro::testing::TempFolderTest {
protected:
    // The line type list is program-wide and would carry entries from one test to the next, so it
    // is emptied and given two known types, index 0 solid and index 1 dashed. The scripted
    // interface records messages that would otherwise need a user to answer.
    void SetUp() override {
        TempFolderTest::SetUp();
        previous_ = ui::install(&ui_);
        auto& list = rdraw::SGRasterLineTypes();
        list.Clear();
        // Without a file name the first save has to choose one, which the saving test depends on.
        list.FileName.clear();
        list.AddFromBitmap(MonoPicture({"########"}), "Solid");
        // Centre row: four on, four off.
        list.AddFromBitmap(MonoPicture({"........", "####....", "........"}), "Dashes");
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: list first, then the earlier user interface, then
        // the temporary folder.
        rdraw::SGRasterLineTypes().Clear();
        rdraw::SGRasterLineTypes().FileName.clear();
        ui::install(previous_);
        TempFolderTest::TearDown();
    }
    ui::ScriptedUi ui_;
    ui::UserInterface* previous_ = nullptr;
};

}  // namespace pattern_window_test_detail

using namespace pattern_window_test_detail;

// Follows one pixel all the way: mouse click, raster, line type, file, and the line drawn in that
// pen style, both from memory and after reading the file again.
TEST_F(PatternEditorWindow, APixelDrawnAndSavedReachesTheFileAndTheDrawnLine) {
    EXPECT_EQ(DrawnRow(1, 5), "..####....####....####....####..........");
    bool checked = false;
    // Registered before ShowPatternEditor is called, and run while that call is still waiting for
    // the editor to close.
    WhenModal<TfrmPattEditor>([&](TfrmPattEditor* ed) {
        EXPECT_EQ(ed->windowTitle(), "Pattern editor");
        // One row: the line type's picture holds only the rows it draws.
        EXPECT_EQ(PixelRows(ed->Box().Raster), "####....\n");
        ClickButton(*ed, ed->TbPencil);
        ClickPixel(*ed, 6, 0);
        EXPECT_EQ(PixelRows(ed->Box().Raster), "####..#.\n");
        // Set inside the step and checked after the call, so a step that never ran cannot pass
        // unnoticed.
        checked = true;
        // Has to come last in the step, because it ends the modal run that ed belongs to.
        ChooseMenu(ed, ed->ExitSave);
    });
    // path("") ends with a separator. It is removed here so that the program folder is passed
    // without one, and the file name must still come out equal to path("rlinetypes.sgr").
    std::string folder = path("");
    folder.pop_back();
    EXPECT_TRUE(ShowPatternEditor(nullptr, 1, QString::fromStdString(folder)));
    ASSERT_TRUE(checked);

    // The first save made the file in the program folder.
    const std::string file = path("rlinetypes.sgr");
    EXPECT_EQ(rdraw::SGRasterLineTypes().FileName, file);
    ASSERT_TRUE(std::filesystem::exists(file));
    // A fresh list shows what the file holds, independent of the program's list that was just
    // edited.
    rdraw::TSGRasterLineTypes back;
    back.FileName = file;
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(1)->Name, "Dashes");
    EXPECT_EQ(PixelRows(rdraw::RenderLineTypeBitmap(*back.GetItem(1))), "####..#.\n");
    // A line in that style draws the new pattern, and so it does once the
    // file is read again.
    const std::string drawn = "..####..#.####..#.####..#.####..#.......";
    // The period is still 8. Pixel 6 of the picture falls on x = 2 + 6 = 8, and again on 16, 24
    // and 32.
    EXPECT_EQ(DrawnRow(1, 5), drawn);
    // The picture's single row lies on the line at y = 5, so the row next to it must stay empty.
    EXPECT_EQ(DrawnRow(1, 4), std::string(40, '.'));
    // Relies on the file name outlasting Clear: LoadFromFile has no other way to know which file
    // to read.
    rdraw::SGRasterLineTypes().Clear();
    rdraw::SGRasterLineTypes().LoadFromFile();
    EXPECT_EQ(DrawnRow(1, 5), drawn);
}

// Closing the window and choosing the menu item are both tried, each after a pixel was really
// changed, so there is an edit to discard.
TEST_F(PatternEditorWindow, LeavingWithoutSavingChangesNothingAndGivesThePreferencesBack) {
    auto& prefs = rdraw::SGPreferences();
    // Values unlike the borrowed black, width 0 and size 10, so that a default which is not given
    // back is noticed.
    prefs.DefaultPen.Color = 0x0000FF;
    prefs.DefaultPen.Width = 3;
    prefs.DefaultBrush.Color = 0x00FF00;
    prefs.DefaultFont.Size = 14;
    auto& list = rdraw::SGRasterLineTypes();
    list.FileName = path("rlinetypes.sgr");
    list.SaveToFile();
    // The whole file is kept as text; comparing it later catches any rewrite that alters a byte.
    const std::string before = read(list.FileName);
    for (bool closeBox : {true, false}) {
        WhenModal<TfrmPattEditor>([&](TfrmPattEditor* ed) {
            // While the editor is open the preferences paint in black, one pixel wide.
            EXPECT_EQ(prefs.DefaultPen.Color, 0u);
            EXPECT_EQ(prefs.DefaultPen.Width, 0);
            EXPECT_EQ(prefs.DefaultFont.Size, 10);
            ClickButton(*ed, ed->TbPencil);
            ClickPixel(*ed, 6, 0);
            EXPECT_EQ(PixelRows(ed->Box().Raster), "####..#.\n");
            if (closeBox) ed->close();
            else ChooseMenu(ed, ed->ExitNoSave);
        });
        // The result must be false although the raster was edited, as neither way out is the
        // saving one.
        EXPECT_FALSE(ShowPatternEditor(nullptr, 1, QString::fromStdString(path(""))));
        EXPECT_EQ(read(list.FileName), before);
        EXPECT_EQ(PixelRows(rdraw::RenderLineTypeBitmap(*list.GetItem(1))), "####....\n");
        EXPECT_EQ(prefs.DefaultPen.Color, 0x0000FFu);
        EXPECT_EQ(prefs.DefaultPen.Width, 3);
        EXPECT_EQ(prefs.DefaultBrush.Color, 0x00FF00u);
        EXPECT_EQ(prefs.DefaultFont.Size, 14);
    }
    // These preferences are program-wide too, and the fixture does not reset them, so the test
    // puts fresh ones in place for those that follow.
    prefs = rdraw::TSGPreferences();
    // No such line type: nothing opens.
    EXPECT_FALSE(ShowPatternEditor(nullptr, 2, QString::fromStdString(path(""))));
    EXPECT_FALSE(ShowPatternEditor(nullptr, -1, QString::fromStdString(path(""))));
}

// Here the editor is built directly and shown without a modal run, so the test can work on it
// between events.
TEST_F(PatternEditorWindow, WhitePenErasesAndTheStatusBarFollows) {
    TfrmPattEditor ed(path("pal.ini"));
    // Before any picture is set, the editor starts with one of 300 x 300. The small "x" is the
    // form used outside a crop.
    EXPECT_EQ(ed.Panel(2)->text(), "300 x 300");
    // All pixels are set, so a white pen leaves a visible hole; on a white picture it would change
    // nothing that could be checked.
    ed.Box().SetBitmap(MonoPicture({"####", "####", "####"}));
    ed.show();
    // Pixel positions depend on the size the box gets on screen, so no mouse event is sent before
    // the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(ed.Panel(1)->text(), "Image Size :");
    // Shown, the picture fills the box: a pixel many screen pixels across.
    EXPECT_GE(ed.Box().PixelSize(), 20);
    // Moves without a button pressed: the pointer text has to follow the mouse while no tool is in
    // use.
    QTest::mouseMove(ed.BoxWidget(), PixelCentre(ed, 2, 1));
    EXPECT_EQ(ed.Panel(0)->text(), "(2, 1)");

    ChooseMenu(&ed, ed.PenWhite);
    EXPECT_TRUE(ed.PenWhite->isChecked());
    EXPECT_FALSE(ed.PenBlack->isChecked());
    ClickButton(ed, ed.TbPencil);
    ClickPixel(ed, 1, 1);
    EXPECT_EQ(PixelRows(ed.Box().Raster), "####\n#.##\n####\n");
    // One undo takes back the whole click and nothing before it, leaving the picture full again.
    ChooseMenu(&ed, ed.Undo);
    EXPECT_EQ(PixelRows(ed.Box().Raster), "####\n####\n####\n");

    // A selection dragged out shows its origin and size; crop keeps it alone.
    ClickButton(ed, ed.TbSelect);
    // A selection needs the full sequence of press, move and release, since a plain click spans no
    // area.
    QTest::mousePress(ed.BoxWidget(), Qt::LeftButton, {}, PixelCentre(ed, 1, 0));
    QTest::mouseMove(ed.BoxWidget(), PixelCentre(ed, 2, 1));
    QTest::mouseRelease(ed.BoxWidget(), Qt::LeftButton, {}, PixelCentre(ed, 2, 1));
    // Must hold before the next line dereferences it. The reference sel is used just up to the
    // crop, which is free to replace the selection.
    ASSERT_TRUE(ed.Box().FloatSel);
    const rsurface::TSGSelection& sel = *ed.Box().FloatSel;
    // The expected text is built from the selection itself, so the check concerns the panel and
    // does not fix how the drag is rounded to pixels.
    EXPECT_EQ(ed.Panel(3)->text(), QString("Origin : (%1, %2); Size (%3 x %4)")
                                       .arg(sel.Position.x()).arg(sel.Position.y())
                                       .arg(sel.Bitmap.width()).arg(sel.Bitmap.height()));
    EXPECT_GE(sel.Bitmap.width(), 1);
    ChooseMenu(&ed, ed.Crop);
    // The capital "X" marks a size shown after a crop, see SizeText.
    EXPECT_EQ(ed.Panel(2)->text(), QString("%1 X %2").arg(ed.Box().Raster.width()).arg(ed.Box().Raster.height()));
    EXPECT_LT(ed.Box().Raster.width(), 4);
    ed.close();
}

// Goes through the dialog three ways: a refused entry, an accepted one in the same window, and a
// cancel.
TEST_F(PatternEditorWindow, ImageAttributesRefuseATextThatIsNoNumber) {
    TfrmPattEditor ed(path("pal.ini"));
    ed.Box().SetBitmap(MonoPicture({"#.#.", "####"}));
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    // Noted beforehand so that the accepted resize can be shown to add exactly one step, with none
    // from the refused attempt.
    const int steps = ed.Box().RasterStepCount();

    // Selecting everything first makes the typed text replace the old number; otherwise "6" would
    // join the "4" already there.
    auto typeInto = [](QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        kavro::testing::typeText(text);
    };
    bool refused = false;
    WhenModal<TfrmImageAttributes>([&](TfrmImageAttributes* d) {
        EXPECT_EQ(d->windowTitle(), "Image Attributes");
        // The fields open with the present size of the picture, 4 x 2.
        EXPECT_EQ(d->Width->text(), "4");
        EXPECT_EQ(d->Height->text(), "2");
        // The format is marked but cannot be changed, and the units are disabled as well.
        EXPECT_TRUE(d->Formats[0]->isChecked());
        EXPECT_FALSE(d->Formats[0]->isEnabled());
        EXPECT_FALSE(d->Units[0]->isEnabled());
        typeInto(d->Width, "abc");
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        // Refused: the window stays with a message, the picture as it was.
        refused = d->isVisible() && !ui_.shown().empty();
        // The same window takes a second try after the refusal, so nothing from the first one may
        // linger.
        typeInto(d->Width, "6");
        typeInto(d->Height, "1");
        // Return in a field has to accept the dialog just as the button does.
        QTest::keyClick(d->Height, Qt::Key_Return);
    });
    ChooseMenu(&ed, ed.ImageAttributes);
    EXPECT_TRUE(refused);
    ASSERT_FALSE(ui_.shown().empty());
    // The first message shown is the one for a text that is not a number, not the one for a size
    // out of range.
    EXPECT_NE(ui_.shown()[0].message.text.find("nie jest liczbą"), std::string::npos);
    // From 4 x 2 to 6 x 1: the first row gains two white pixels on the right and the second row is
    // cut off.
    EXPECT_EQ(PixelRows(ed.Box().Raster), "#.#...\n");
    EXPECT_EQ(ed.Box().Raster.format(), QImage::Format_Mono);
    EXPECT_EQ(ed.Box().RasterStepCount(), steps + 1);
    ChooseMenu(&ed, ed.Undo);
    // Undo must bring back the size as well as the pixels, including the row that was cut.
    EXPECT_EQ(PixelRows(ed.Box().Raster), "#.#.\n####\n");

    // Cancel changes nothing.
    WhenModal<TfrmImageAttributes>([&](TfrmImageAttributes* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); });
    ChooseMenu(&ed, ed.ImageAttributes);
    // Same content as before the dialog: cancelling touches neither size nor pixels.
    EXPECT_EQ(PixelRows(ed.Box().Raster), "#.#.\n####\n");
    ed.close();
}

TEST_F(PatternEditorWindow, TheRectangleButtonsMenuAndTheWheel) {
    TfrmPattEditor ed(path("pal.ini"));
    // An all-white picture of 6 x 4, so every set pixel later on comes from the rectangle.
    ed.Box().SetBitmap(MonoPicture({"......", "......", "......", "......"}));
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    // The pop-up opens below the button; its first item is chosen with Enter.
    ClickButton(ed, ed.TbRectangle);
    QMenu* menu = ed.RectangleMenu;
    // The click opens a menu and does not start a tool by itself; the tool begins once an item is
    // chosen.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QToolButton* button = ed.ButtonFor(ed.TbRectangle);
    // Menu positions are global, so the button's lower left corner is mapped from its own
    // coordinates first.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    menu->setActiveAction(menu->actions()[0]);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(ed.TbRectangle->isChecked());
    // Dragged from pixel (1, 1) to (3, 2): filled with the black brush.
    QTest::mousePress(ed.BoxWidget(), Qt::LeftButton, {}, PixelCentre(ed, 1, 1));
    QTest::mouseMove(ed.BoxWidget(), PixelCentre(ed, 3, 2));
    QTest::mouseRelease(ed.BoxWidget(), Qt::LeftButton, {}, PixelCentre(ed, 3, 2));
    // Both end pixels belong to the rectangle: columns 1 to 3 and rows 1 to 2 make a block of 3 x
    // 2.
    EXPECT_EQ(PixelRows(ed.Box().Raster), "......\n.###..\n.###..\n......\n");
    // "Default" lets the tool go.
    ClickButton(ed, ed.TbDefault);
    // Depth 0 means that no tool is left on the box's stack, so the wheel events below meet the
    // box in its resting state.
    EXPECT_EQ(ed.Box().StackDepth(), 0);

    const int before = ed.Box().PixelSize();
    QPoint at = PixelCentre(ed, 2, 2);
    // A negative vertical angle is the wheel turned towards the user, and it enlarges. 120 is one
    // notch in Qt's units.
    QWheelEvent down(at, ed.BoxWidget()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(ed.BoxWidget(), &down);
    EXPECT_GT(ed.Box().PixelSize(), before);
    QWheelEvent up(at, ed.BoxWidget()->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(ed.BoxWidget(), &up);
    // Sizes are whole numbers, so this allows at most the size from before the wheel was used. The
    // 240 stands for two notches against the single one that enlarged.
    EXPECT_LT(ed.Box().PixelSize(), before + 1);
    // The view commands let "Default" go.
    ChooseMenu(&ed, ed.ZoomIn);
    EXPECT_FALSE(ed.TbDefault->isChecked());
    ed.close();
}
