// The style, image and text windows driven as a user drives them: list
// items clicked, values typed key by key, buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/editorhost.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/TfrmImage.h"
#include "rastereditor/stylewin/TfrmTextEdit.h"
#include "rastereditor/stylewin/elementwindows.h"
#include "rastereditor/stylewin/stylelogic.h"
#include "rastereditor/surface/colourdialog.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro;
using namespace kavro::stylewin;

namespace windows_test_detail {

// An opener that counts what the windows report.
class Host : public QWidget, public gridell::IEditorHost {
public:
    // Plain counters, so a test can require an exact number of notices: host.style == 1 after one
    // close fails on a missing notice and on a doubled one.
    int style = 0, image = 0, text = 0, refresh = 0;
    void StyleWindowClosed() override { ++style; }
    void ImageWindowClosed() override { ++image; }
    void TextWindowClosed() override { ++text; }
    void BlockWindowClosed() override {}
    void RefreshView() override { ++refresh; }
    void AerialWindowClosed() override {}
};

// Scrolls first because visualItemRect gives the row's place in the viewport as it now stands; a
// row below the fold would have its centre outside the visible area. The click goes to the
// viewport, since that is the child widget that receives an item view's mouse events.
void clickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Types `text` over the box's text and presses Enter, key by key; the keys
// go to the box itself (an offscreen tool window takes no activation).
void typeInto(QWidget* box, const QString& text) {
    // Selecting everything makes the first key replace the old text; without it "12" typed over
    // "10" would be added to the old digits. A box that is not a QLineEdit takes the keys at its
    // own cursor.
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// A box that is never shown takes its keys the same way.
void typeIntoHidden(QLineEdit* e, const QString& text) {
    e->selectAll();
    for (QChar ch : text) {
        // The character travels in the event's text, which is what a line edit inserts, so the key
        // code can stay Key_unknown. Enter below is the reverse: it has a key code and no text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
}

// Shared ground for the tests. Members are destroyed in reverse order, so the box and the host go
// first, while the scripted ui is still installed, and the installation ends before the ui it
// points to.
class StyleWindows : public ::testing::Test {
public:
    void SetUp() override {
        host.resize(400, 300);
        host.show();
        // A fatal failure here makes gtest skip the test body, so no test clicks into a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Repaints of the box only add to a counter, so tests compare it with a value noted just
        // before the action.
        box.OnRepaint = [this] { ++repaints; };
        // The list of line types outlives a single test. Clearing it before and after each one
        // keeps the row counts fixed: 7 pen styles with an empty list, 8 with one added type.
        rdraw::SGRasterLineTypes().Clear();
    }
    void TearDown() override { rdraw::SGRasterLineTypes().Clear(); }
    // Texts of the messages shown so far, in order; tests check the count as well, so an extra
    // message fails too.
    std::vector<std::string> messages() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    Host host;
    rsurface::TSGDrawBox box;
    int repaints = 0;
};

}  // namespace windows_test_detail

using namespace windows_test_detail;

// One window is pointed at two targets in turn; each ShowOn must enable the pages anew from the
// pointers it gets, a null pen or brush switching its page off.
TEST_F(StyleWindows, PagesFollowWhatTheWindowEdits) {
    rdraw::TSGPolygon polygon(4, true);
    auto* w = new TfrmConfigure(&host, "");
    // A closed element without a pen: only the brush.
    w->ShowOn(&host, nullptr, &box, &polygon.Brush);
    // Tab 0 is the pen page and tab 1 the brush page. With the pen null the window must also bring
    // the brush page to the front.
    EXPECT_FALSE(w->Pages->isTabEnabled(0));
    EXPECT_FALSE(w->PenPage->isEnabled());
    EXPECT_TRUE(w->Pages->isTabEnabled(1));
    EXPECT_EQ(w->Pages->currentWidget(), w->BrushPage);
    // The preferences: both, with the pen's values shown.
    auto& prefs = rdraw::SGPreferences();
    // A width with a fraction shows how the two width controls differ: the list shows the rounded
    // "3" while the hidden edit keeps the exact "2.7".
    prefs.DefaultPen.Width = 2.7;
    prefs.DefaultPen.Style = 3;
    // The box is null here, as the preferences belong to no drawing; the window has to work
    // without one.
    w->ShowOn(&host, &prefs.DefaultPen, nullptr, &prefs.DefaultBrush);
    EXPECT_TRUE(w->Pages->isTabEnabled(0));
    EXPECT_TRUE(w->Pages->isTabEnabled(1));
    EXPECT_EQ(w->WidthList->currentText(), "3");
    // The row number is the style number, which is why clickRow can be given a style directly.
    EXPECT_EQ(w->PenStyles->currentRow(), 3);
    // These counts hold only while the list of line types is empty, as SetUp leaves it.
    EXPECT_EQ(w->PenStyles->count(), 7);
    EXPECT_EQ(w->BrushStyles->count(), 105);
    EXPECT_EQ(w->WidthEdit->text(), "2.7");
    // The hidden controls exist and stay hidden.
    for (QWidget* hidden : {static_cast<QWidget*>(w->WidthEdit), static_cast<QWidget*>(w->Flow),
                            static_cast<QWidget*>(w->DeleteButton), static_cast<QWidget*>(w->AddButton),
                            static_cast<QWidget*>(w->EditButton)})
        EXPECT_FALSE(hidden->isVisible());
    // The window fits the small screen.
    EXPECT_LE(w->sizeHint().width(), 1366);
    // Both limits together describe a 1366 by 768 screen, and it is the size hint that is tested,
    // not the size on screen.
    EXPECT_LE(w->sizeHint().height(), 768);
    w->close();
    // Two ShowOn calls and one close give one notice: pointing the window at something else does
    // not count as closing it.
    EXPECT_EQ(host.style, 1);
}

// Every click must reach the polygon's own brush or pen without Apply, and the box must be
// repainted after a change of brush style.
TEST_F(StyleWindows, BrushChangesApplyAtOnceAndRepaint) {
    rdraw::TSGPolygon polygon(4, true);
    polygon.Brush.Style = 1;
    polygon.Brush.Color2 = 0x00FF00;
    auto* w = new TfrmConfigure(&host, "");
    w->ShowOn(&host, &polygon.Pen, &box, &polygon.Brush);
    w->Pages->setCurrentWidget(w->BrushPage);
    QApplication::processEvents();

    // What a brush style should switch on: three colour options and the define button, with the
    // caption the first colour button then carries.
    struct Case {
        int style;
        bool mid, dontUse, transparent, define;
        const char* colorCaption;
    };
    // Each row turns on a different set: 9 the middle colour and its "don't use", 20 the
    // transparent button, 16 the define button, 4 none of them. Going through them in one window
    // also proves that buttons enabled by one style are disabled by the next.
    for (const Case& c : {Case{9, true, true, false, false, "me_from_color"}, Case{20, false, false, true, false, "me_fore_color"},
                          Case{16, false, false, false, true, "me_fore_color"}, Case{4, false, false, false, false, "me_color"}}) {
        // Noted anew in each round, because the counter keeps growing over the whole test.
        const int before = repaints;
        clickRow(w->BrushStyles, c.style);
        EXPECT_EQ(polygon.Brush.Style, c.style);
        EXPECT_GT(repaints, before) << c.style;
        EXPECT_EQ(w->MidColorButton->isEnabled(), c.mid) << c.style;
        EXPECT_EQ(w->DontUseButton->isEnabled(), c.dontUse) << c.style;
        EXPECT_EQ(w->TransparentButton->isEnabled(), c.transparent) << c.style;
        EXPECT_EQ(w->DefineButton->isEnabled(), c.define) << c.style;
        EXPECT_EQ(w->ColorButton->text().toStdString(), c.colorCaption) << c.style;
    }
    // Back to style 9, since the last case, style 4, left DontUseButton disabled and a click on it
    // would do nothing.
    clickRow(w->BrushStyles, 9);
    QTest::mouseClick(w->DontUseButton, Qt::LeftButton);
    // The button overwrites the green 0x00FF00 set at the start, so the check cannot pass on an
    // untouched brush.
    EXPECT_EQ(polygon.Brush.Color2, 0x1FFFFFFFu);
    clickRow(w->BrushStyles, 18);
    QTest::mouseClick(w->TransparentButton, Qt::LeftButton);
    // TransparentButton stores the same value as DontUseButton, but in Color3 instead of Color2.
    EXPECT_EQ(polygon.Brush.Color3, 0x1FFFFFFFu);
    // A pen style picked on the other page.
    w->Pages->setCurrentWidget(w->PenPage);
    // Lets the page change be laid out before clickRow asks for the position of a row.
    QApplication::processEvents();
    clickRow(w->PenStyles, 2);
    EXPECT_EQ(polygon.Pen.Style, 2);
    w->WidthList->setFocus();
    w->WidthList->showPopup();
    QTest::qWait(20);
    w->WidthList->hidePopup();
    w->close();
}

// Apply must copy pen and brush into the preferences, pen first, and leave the page the user was
// on in front.
TEST_F(StyleWindows, ApplyCopiesIntoThePreferencesAndKeepsTheBrushPageInFront) {
    auto& prefs = rdraw::SGPreferences();
    std::vector<std::string> order;
    // Each callback adds its name to a local vector, so the vector records both that the copy
    // announced itself and in which order.
    prefs.DefaultPen.OnChange = [&] { order.push_back("pen"); };
    prefs.DefaultBrush.OnChange = [&] { order.push_back("brush"); };
    rdraw::TSGPolygon polygon(4, true);
    // The styles 5 and 6 differ from each other, so a pen copied into the brush would be noticed.
    polygon.Pen.Style = 5;
    polygon.Brush.Style = 6;
    auto* w = new TfrmConfigure(&host, "");
    w->ShowOn(&host, &polygon.Pen, &box, &polygon.Brush);
    w->Pages->setCurrentWidget(w->BrushPage);
    QTest::mouseClick(w->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(order, (std::vector<std::string>{"pen", "brush"}));
    EXPECT_EQ(prefs.DefaultPen.Style, 5);
    EXPECT_EQ(prefs.DefaultBrush.Style, 6);
    EXPECT_EQ(w->Pages->currentWidget(), w->BrushPage);
    // The preferences live on after this test while the callbacks hold a reference to the local
    // vector, so they must be removed before it goes out of scope.
    prefs.DefaultPen.OnChange = nullptr;
    prefs.DefaultBrush.OnChange = nullptr;
    QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    EXPECT_EQ(host.style, 1);
}

// The hidden width edit still works as an input: bad text is refused with a message and put back,
// good text reaches the pen at once.
TEST_F(StyleWindows, HiddenWidthAndFlowRefuseTextAndRepaint) {
    rdraw::TSGPolyLine line(2, true);
    line.Pen.Width = 1.5;
    auto* w = new TfrmConfigure(&host, "");
    w->ShowOn(&host, &line.Pen, &box, nullptr);
    EXPECT_FALSE(w->Pages->isTabEnabled(1));
    typeIntoHidden(w->WidthEdit, "gruba");
    EXPECT_EQ(line.Pen.Width, 1.5);
    // The refused text is replaced by the width still in force, so the edit and the pen agree
    // again.
    EXPECT_EQ(w->WidthEdit->text(), "1.5");
    ASSERT_EQ(messages().size(), 1u);
    // Only the typed word is looked for, which leaves the wording of the message free to change.
    EXPECT_NE(messages()[0].find("gruba"), std::string::npos);
    const int before = repaints;
    // A decimal comma is accepted as well as a point: "2,25" becomes 2.25.
    typeIntoHidden(w->WidthEdit, "2,25");
    EXPECT_EQ(line.Pen.Width, 2.25);
    EXPECT_GT(repaints, before);
    w->Flow->click();
    EXPECT_EQ(line.Pen.LineTypeOption, 0);
    w->close();
}

TEST_F(StyleWindows, HiddenLineTypeButtonsManageTheList) {
    auto& types = rdraw::SGRasterLineTypes();
    // A picture of 4 by 1 pixels, white but for a black one at x = 0, so the first run of the
    // pattern is 1 pixel long.
    types.AddFromBitmap([] {
        QImage im(4, 1, QImage::Format_RGB32);
        im.fill(Qt::white);
        im.setPixel(0, 0, qRgb(0, 0, 0));
        return im;
    }(), "");
    rdraw::TSGPolyLine line(2, true);
    auto* w = new TfrmConfigure(&host, "");
    w->ShowOn(&host, &line.Pen, &box, nullptr);
    // Seven built-in styles and the added one make 8 rows, so the new type is row 7 in the window
    // and item 0 in the list.
    ASSERT_EQ(w->PenStyles->count(), 8);
    clickRow(w->PenStyles, 7);
    EXPECT_EQ(line.Pen.Style, 7);
    // "&Edit..." through the main window's hook.
    int opened = 0;
    // Stands in for the pattern editor: it blackens the pixel at x = 1 and returns true to accept.
    // The black run then covers x = 0 and 1, hence the 2 expected from Runs.Get(0).
    SetPatternEditorOpener([&](QImage& picture, QWidget* parent) {
        ++opened;
        EXPECT_EQ(parent, w);
        // setPixel takes a palette index for an indexed picture and a colour otherwise, so the
        // value depends on whether there is a colour table.
        picture.setPixel(1, 0, picture.colorCount() ? 1u : qRgb(0, 0, 0));
        return true;
    });
    w->EditButton->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(types.GetItem(0)->Patterns[0]->Runs.Get(0), 2);
    // Row 1 is a built-in style, for which Edit must not open the editor; the count stays at 1.
    clickRow(w->PenStyles, 1);
    w->EditButton->click();
    EXPECT_EQ(opened, 1);
    // The opener holds references to local variables, so it is taken out before they end.
    SetPatternEditorOpener({});
    // "&Delete" asks; No keeps the line type.
    clickRow(w->PenStyles, 7);
    // The answer is queued before the click because the question is asked and answered inside the
    // click itself.
    ui.queueAnswer(kavro::ui::Button::No);
    w->DeleteButton->click();
    EXPECT_EQ(types.Count(), 1);
    ui.queueAnswer(kavro::ui::Button::Yes);
    w->DeleteButton->click();
    EXPECT_EQ(types.Count(), 0);
    EXPECT_EQ(w->PenStyles->count(), 7);
    // One question for each click, the refused one included.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Are you sure ?", "Are you sure ?"}));
    w->close();
}

// Bad text must leave the image, the edit and the view alone, while each good value goes to the
// image and refreshes the view through the host.
TEST_F(StyleWindows, ImageWindowRefusesAnAngleThatIsNotANumber) {
    rdraw::TSGImage image(2, false);
    image.Points.AddXY(0, 0);
    image.Points.AddXY(40, 20);
    image.EndUpdate();
    image.Transparency = 30;
    image.SetAngle(0.25);
    auto* w = new TfrmImage(&host, "");
    w->ShowOn(&host, &image);
    EXPECT_EQ(w->Angle->text(), "0.25");
    EXPECT_EQ(w->Transparency->value(), 30);
    EXPECT_LE(w->sizeHint().width(), 1366);

    typeInto(w->Angle, "pol");
    EXPECT_EQ(image.Angle, 0.25);
    EXPECT_EQ(w->Angle->text(), "0.25");
    ASSERT_EQ(messages().size(), 1u);
    // A refused angle changes nothing, so it must not cause a refresh either.
    EXPECT_EQ(host.refresh, 0);
    typeInto(w->Angle, "-0.5");
    EXPECT_EQ(image.Angle, -0.5);
    EXPECT_EQ(host.refresh, 1);
    // The keys go to the line edit inside the transparency control, as they would when a user
    // types there.
    typeInto(w->Transparency->findChild<QLineEdit*>(), "120");
    EXPECT_EQ(image.Transparency, 120);
    w->Transparent->click();
    EXPECT_EQ(image.ImageFlag, 1);
    // Angle, transparency and flag make at least three refreshes. It is a lower bound because the
    // control may report while the digits are still being typed.
    EXPECT_GE(host.refresh, 3);
    w->close();
    EXPECT_EQ(host.image, 1);
}

// Font sizes are kept in world units and shown in points, so the test converts with the same
// transformer that the window is given.
TEST_F(StyleWindows, TextWindowKeepsTheAlignmentAndConvertsTheSize) {
    rdraw::TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 399, 299);
    t.SetWorldWindow(0, 200, 0, 150);
    // The size is built from 10 points, which is why the window must show "10" and not the world
    // value.
    rdraw::TSGText text(rdraw::TSGPoint{10, 10}, t.PointsToWorld(10), 20, 40, "Dz");
    text.HorzAlign = 2;
    text.Font.Name = "Arial";
    auto* w = new TfrmTextEdit(&host, "");
    w->ShowOn(&host, &text, &t);
    EXPECT_TRUE(w->Right->isChecked());
    EXPECT_FALSE(w->Left->isChecked());
    EXPECT_EQ(w->FontName->currentText(), "Liberation Sans");
    EXPECT_EQ(w->Size->currentText(), "10");
    // Filling the controls must not be taken for an edit by the user, otherwise opening the window
    // would already refresh the view.
    EXPECT_EQ(host.refresh, 0);

    w->Memo->setFocus();
    // With the cursor at the end, " 12" follows "Dz"; the typing must not reset the right
    // alignment, which is checked after it.
    w->Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Memo, " 12");
    EXPECT_EQ(text.Text, "Dz 12");
    EXPECT_EQ(text.HorzAlign, 2);
    EXPECT_GT(host.refresh, 0);

    typeInto(w->Size->lineEdit(), "12");
    EXPECT_DOUBLE_EQ(text.Font.Size, t.PointsToWorld(12));
    typeInto(w->Size->lineEdit(), "abc");
    // The size still equals 12 points in world units, so "abc" was dropped, and the box went back
    // to "12" with one message.
    EXPECT_DOUBLE_EQ(text.Font.Size, t.PointsToWorld(12));
    EXPECT_EQ(w->Size->currentText(), "12");
    ASSERT_EQ(messages().size(), 1u);

    w->Bold->click();
    // Only the lowest bit is tested, so other style bits may be set without failing the check.
    EXPECT_EQ(text.Font.Style & 1, 1);
    w->Left->trigger();
    EXPECT_EQ(text.HorzAlign, 0);
    // The alignments exclude each other: choosing Left has to release Right.
    EXPECT_FALSE(w->Right->isChecked());
    w->Bottom->trigger();
    EXPECT_EQ(text.VertAlign, 2);
    EXPECT_LE(w->sizeHint().width(), 1366);
    EXPECT_LE(w->sizeHint().height(), 768);
    w->close();
    EXPECT_EQ(host.text, 1);
}

// Follows clicks through polygon, line, text and empty space, and checks which window is open
// after each and how many closing notices the host got.
TEST_F(StyleWindows, ElementClicksShowTheWindowOfTheKindAndRemovedElementsCloseIt) {
    auto polygon = std::make_unique<rdraw::TSGPolygon>(4, true);
    auto line = std::make_unique<rdraw::TSGPolyLine>(2, true);
    auto text = std::make_unique<rdraw::TSGText>(rdraw::TSGPoint{1, 1}, 5.0, 5, 5, "T");
    // The plain pointers are taken before the elements are moved into the list, which owns them
    // from then on; the unique_ptrs are null afterwards.
    rdraw::TSGElement* p = polygon.get();
    rdraw::TSGElement* l = line.get();
    rdraw::TSGElement* t = text.get();
    box.Elements.Add(std::move(polygon));
    box.Elements.Add(std::move(line));
    box.Elements.Add(std::move(text));
    TElementWindows windows(&host, "");

    windows.ElementClicked(box, p, 0);
    ASSERT_NE(windows.Style(), nullptr);
    EXPECT_EQ(windows.Style()->Brush(), p->GetBrush());
    EXPECT_TRUE(windows.Style()->Pages->isTabEnabled(0));
    // An open line: the pen alone.
    windows.ElementClicked(box, l, 1);
    EXPECT_EQ(windows.Style()->Pen(), l->GetPen());
    EXPECT_EQ(windows.Style()->Brush(), nullptr);
    EXPECT_FALSE(windows.Style()->Pages->isTabEnabled(1));
    // A text: its window, the style window closed with its notice.
    windows.ElementClicked(box, t, 2);
    EXPECT_EQ(windows.Style(), nullptr);
    ASSERT_NE(windows.Text(), nullptr);
    EXPECT_EQ(windows.Text()->Text(), t);
    // Changing from the style window to the text window counts as closing the first, so the host
    // is told once.
    EXPECT_EQ(host.style, 1);
    // The text deleted from the list: its window goes at the next repaint.
    box.Elements.Delete(2);
    // The window still refers to the deleted text, so it is matched against the box's list and
    // closed. The call on the polygon below shows the other side: a window whose element is still
    // listed stays open.
    windows.CloseRemoved(box);
    EXPECT_EQ(windows.Text(), nullptr);
    EXPECT_EQ(host.text, 1);
    windows.ElementClicked(box, p, 0);
    windows.CloseRemoved(box);
    EXPECT_NE(windows.Style(), nullptr);
    // A null element with index -1 is a click that hit nothing; it closes the open window, giving
    // the second style notice.
    windows.ElementClicked(box, nullptr, -1);
    EXPECT_EQ(windows.Style(), nullptr);
    EXPECT_EQ(host.style, 2);
    // On the preferences.
    windows.ShowStyleOnPreferences();
    EXPECT_TRUE(windows.StyleOnPreferences());
}

// Runs the same entry twice, first with Cancel and then with OK, so the untouched colour is proven
// before the changed one.
TEST_F(StyleWindows, OnlyTheColourDialogsOkChangesAColour) {
    QTemporaryDir dir;
    rdraw::TSGPolygon polygon(4, true);
    polygon.Brush.Style = 1;
    polygon.Brush.Color = 0x000000;
    // The palette file lies in a temporary directory, so the dialog does not read or write one
    // that a user keeps.
    auto* w = new TfrmConfigure(&host, QDir(dir.path()).filePath("pal.ini").toStdString());
    w->ShowOn(&host, &polygon.Pen, &box, &polygon.Brush);
    w->Pages->setCurrentWidget(w->BrushPage);
    QApplication::processEvents();
    for (const char* button : {"sbCancel", "sbOK"}) {
        // Red 200 typed in the dialog, then the button.
        QTimer::singleShot(0, [button] {
            auto* dlg = qobject_cast<rsurface::TFormcolor*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* r = dlg->findChild<QLineEdit*>("EdR");
            r->selectAll();
            QTest::keyClicks(r, "200");
            // Tab ends the edit and commits the 200, so the colour is already changed in the
            // dialog when the button is pressed.
            QTest::keyClick(r, Qt::Key_Tab);
            QTest::mouseClick(dlg->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        const int before = repaints;
        QTest::mouseClick(w->ColorButton, Qt::LeftButton);
        if (std::string(button) == "sbCancel") {
            EXPECT_EQ(polygon.Brush.Color, 0x000000u);
            EXPECT_EQ(repaints, before);
        } else {
            EXPECT_EQ(polygon.Brush.Color, 200u);  // red in the low byte
            EXPECT_GT(repaints, before);
            // The swatch pixel is a QRgb with red in the high byte, so it is compared through qRgb
            // and not with the plain 200.
            EXPECT_EQ(w->Swatch1->pixmap().toImage().pixel(2, 2), qRgb(200, 0, 0));
        }
    }
    w->close();
}
