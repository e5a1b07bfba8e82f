/*
 * Drives the colour widgets as a user would: the painted swatch, the button with a colour square,
 * the box with its drop-down picker, the standard colour dialog and the small text input form. In
 * the picker tests a box hands its colour to the picker in DropDown, a click sets the box's colour
 * and hides the picker, and OnChanged reports real changes. Most of them use a picker of their own
 * with a registry file in the temporary directory, while the shared picker made along with the box
 * is freed after each test. The custom colours belong to QColorDialog and are common to the whole
 * process, so they are reset before each picker is made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "platform/registry/registry.h"
#include "shell/dialogs/TColBtn.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/dialogs/TColorPickerForm.h"
#include "shell/dialogs/TInputForm.h"
#include "shell/dialogs/TStayOnTopColorDialog.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

namespace cp = kavro::colorpicker;
using kavro::gdi::rgb;

// Drops the alpha byte, leaving 0xRRGGBB. That is the reverse byte order of the colours made by
// rgb(), so (10, 20, 30) is compared as 0x0A141E here.
QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(ColourSwatch, AColourIsAGreyFramedRectangle) {
    // A new QImage has undefined contents; the black fill gives the pixels outside the item a
    // known value to be checked against.
    QImage image(30, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        cp::PaintColourSwatch(p, QRect(2, 1, 26, 10), rgb(10, 20, 30), Qt::white, QColor(200, 200, 200),
                              QColor(100, 100, 100));
    }
    EXPECT_EQ(pixel(image, 2, 1), 0x808080u);
    EXPECT_EQ(pixel(image, 27, 10), 0x808080u);
    EXPECT_EQ(pixel(image, 15, 5), 0x0A141Eu);
    EXPECT_EQ(pixel(image, 0, 0), 0u) << "nothing outside the item";
}

// Neighbours in a row differ and diagonal neighbours match, which together make a checker of
// single pixels. The loop stops at x = 25 because x + 1 = 26 is the last column inside the frame
// at 27.
TEST(ColourSwatch, NoColourIsACheckerInAShadowFrame) {
    QImage image(30, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QColor face(200, 200, 200), shadow(100, 100, 100);
    {
        QPainter p(&image);
        cp::PaintColourSwatch(p, QRect(2, 1, 26, 10), cp::NoColour, Qt::white, face, shadow);
    }
    EXPECT_EQ(pixel(image, 2, 1), shadow.rgb() & 0xFFFFFF);
    EXPECT_EQ(pixel(image, 27, 5), shadow.rgb() & 0xFFFFFF);
    // Inside, neighbours alternate between face and shadow.
    for (int x = 3; x < 26; ++x) {
        EXPECT_NE(pixel(image, x, 4), pixel(image, x + 1, 4)) << x;
        EXPECT_EQ(pixel(image, x, 4), pixel(image, x + 1, 5)) << x;
    }
    // Either colour may start the pattern; what matters is that nothing but these two appears.
    EXPECT_TRUE(pixel(image, 3, 2) == (face.rgb() & 0xFFFFFF) || pixel(image, 3, 2) == (shadow.rgb() & 0xFFFFFF));
}

// The 14 x 14 glyph has a grey frame of its own, so pixel (7, 7) is well inside the coloured
// square.
TEST(ColBtn, GlyphIsTheSquareFramedInGrey) {
    TColBtn b;
    b.SetSqareColor(rgb(10, 20, 30));
    EXPECT_EQ(b.Glyph().size(), QSize(14, 14));
    EXPECT_EQ(pixel(b.Glyph(), 0, 0), 0x808080u);
    EXPECT_EQ(pixel(b.Glyph(), 13, 13), 0x808080u);
    EXPECT_EQ(pixel(b.Glyph(), 7, 7), 0x0A141Eu);
    // The button's own colour is drawn too.
    const QColor face = b.palette().color(QPalette::Button);
    // The palette gives a QRgb, which has red and blue the other way round from the button's
    // colours, hence the conversion.
    b.SetSqareColor(kavro::gdi::fromQRgb(face.rgb()));
    EXPECT_EQ(pixel(b.Glyph(), 7, 7), face.rgb() & 0xFFFFFF);
}

// Gives each test a shown owner window with a colour box and a separate picker. The picker is not
// tied to the box until DropDown is called with it.
class ColourPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process: the tests run side by side.
        registryFile = (std::filesystem::path(::testing::TempDir()) /
                        ("kavro_colourpicker_registry-" + std::to_string(::getpid()) + ".ini"))
                           .string();
        std::filesystem::remove(registryFile);
        owner.resize(300, 200);
        box = new TColorPickCombo(&owner);  // makes the shared picker
        box->move(10, 10);
        // White in all 16 slots clears what an earlier test left. This has to come before the
        // picker is made, since its constructor loads stored custom colours into these same slots.
        for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
        picker = std::make_unique<TColorPickerForm>(registryFile);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // The picker goes first because its destructor may write the custom colours; removing the file
    // before that could leave a new one behind.
    void TearDown() override {
        picker.reset();
        TColorPickerForm::FreeShared();
        std::filesystem::remove(registryFile);
    }

    // Indices of the pressed palette buttons in ascending order. An empty list means that no
    // palette button is down, whatever the user button shows.
    std::vector<int> downPaletteButtons() const {
        std::vector<int> down;
        for (int i = 0; i < cp::PaletteSize; ++i)
            if (picker->PaletteButtons[static_cast<std::size_t>(i)]->isChecked()) down.push_back(i);
        return down;
    }

    std::string registryFile;
    std::unique_ptr<TColorPickerForm> picker;
    QWidget owner;
    // Made with the owner as its parent, which deletes it. A test that deletes the box itself sets
    // this to null.
    TColorPickCombo* box = nullptr;
};

// The size and places are fixed numbers that agree with the rectangles of the logic. Button 9 is
// row 1, column 1, so it sits at (5 + 20, 33 + 20) = (25, 53).
TEST_F(ColourPickerTest, IsLaidOutAsTheForm) {
    EXPECT_EQ(picker->size(), QSize(173, 202));
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(picker->sb_none->text(), "Kolor domyślny");
    EXPECT_EQ(picker->sb_none->geometry(), QRect(12, 4, 145, 22));
    EXPECT_EQ(picker->PaletteButtons[9]->geometry(), QRect(25, 53, 20, 20));
    EXPECT_EQ(picker->PaletteButtons[9]->SqareColor(), rgb(144, 144, 144));
    EXPECT_EQ(picker->UserButton->geometry(), QRect(5, 176, 20, 20));
    EXPECT_EQ(picker->UserButton->toolTip(), "Kolor użytkownika");
    EXPECT_EQ(picker->OtherButton->geometry(), QRect(28, 176, 140, 20));
    EXPECT_EQ(picker->OtherButton->toolTip(), "Otwórz standardowe okienko wyboru kolorów");
}

TEST_F(ColourPickerTest, ColourBoxStartsAsMade) {
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->height(), 22);
    EXPECT_EQ(box->OtherBtnCaption(), "&Więcej kolorów...");
    EXPECT_EQ(box->DropDnColor(), box->palette().color(QPalette::Button));
    // Making a box is enough to create the shared picker; it need not have been opened.
    EXPECT_TRUE(TColorPickerForm::SharedExists());
}

TEST_F(ColourPickerTest, APaletteColourOpensWithItsButtonDown) {
    box->SetActiveColor(rgb(0, 128, 128));
    // The caption is changed after the picker was made, so the picker has to take it from the box
    // when it drops down.
    box->SetOtherBtnCaption("Inne...");
    picker->DropDown(box);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->ServedBox(), box);
    EXPECT_EQ(downPaletteButtons(), std::vector<int>{13});
    EXPECT_FALSE(picker->UserButton->isChecked());
    EXPECT_EQ(picker->OtherButton->text(), "Inne...");
}

// The picker keeps its user colour from one opening to the next. Only the pressed state follows
// the box's present colour.
TEST_F(ColourPickerTest, AnOtherColourIsShownOnTheUserButton) {
    box->SetActiveColor(rgb(10, 20, 30));
    picker->DropDown(box);
    EXPECT_TRUE(downPaletteButtons().empty());
    EXPECT_TRUE(picker->UserButton->isChecked());
    EXPECT_EQ(picker->UserButton->SqareColor(), rgb(10, 20, 30));
    // Opened again on a palette colour: the user colour stays, its button up.
    box->SetActiveColor(rgb(255, 0, 0));
    picker->DropDown(box);
    EXPECT_FALSE(picker->UserButton->isChecked());
    EXPECT_EQ(picker->UserButton->SqareColor(), rgb(10, 20, 30));
    picker->hide();
}

// The signal count goes up only when the colour differs from the one before: 1 for the red set
// here, still 1 after choosing red again, 2 for black, 3 for no colour. The picker closes after a
// choice even if nothing changed.
TEST_F(ColourPickerTest, ChoosingSetsTheBoxOnceAndCloses) {
    QSignalSpy changed(box, &TColorPickCombo::OnChanged);
    box->SetActiveColor(rgb(255, 0, 0));
    ASSERT_EQ(changed.count(), 1);
    picker->DropDown(box);
    // Index 26 is row 3, column 2, the pure red set above.
    picker->PaletteButtons[26]->click();  // the box's own colour
    EXPECT_EQ(changed.count(), 1) << "the same colour changes nothing";
    EXPECT_FALSE(picker->isVisible());
    picker->DropDown(box);
    picker->PaletteButtons[0]->click();
    EXPECT_EQ(box->ActiveColor(), rgb(0, 0, 0));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(picker->isVisible());
    picker->DropDown(box);
    picker->sb_none->click();
    EXPECT_EQ(box->ActiveColor(), cp::NoColour);
    EXPECT_EQ(picker->CurrentColour(), cp::NoColour);
    EXPECT_EQ(changed.count(), 3);
    // No colour: nothing is down, the user colour is left alone.
    const cp::Colour user = picker->UserButton->SqareColor();
    picker->DropDown(box);
    EXPECT_TRUE(downPaletteButtons().empty());
    EXPECT_FALSE(picker->UserButton->isChecked());
    EXPECT_EQ(picker->UserButton->SqareColor(), user);
    picker->hide();
}

TEST_F(ColourPickerTest, EscapeClosesWithoutChoosing) {
    box->SetActiveColor(rgb(255, 0, 0));
    picker->DropDown(box);
    // Sent straight to the picker, so the test does not depend on which window has the keyboard
    // focus.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(picker.get(), &esc);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(box->ActiveColor(), rgb(255, 0, 0));
}

TEST_F(ColourPickerTest, LosingActivationClosesIt) {
    picker->DropDown(box);
    // The picker must really be active first; otherwise activating the owner would take nothing
    // away from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker.get()));
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    EXPECT_FALSE(picker->isVisible());
}

// The open dialog takes the activation from the picker, which would normally close it.
// StandardDialogOpen is true for that time, and the picker stays visible as the dialog's parent.
TEST_F(ColourPickerTest, StandardDialogColourBecomesTheUserColour) {
    QSignalSpy changed(box, &TColorPickCombo::OnChanged);
    picker->DropDown(box);
    bool seen = false;
    // The handler has to be set up before the click, because the click does not return until the
    // modal dialog has closed.
    kavro::testing::onModal<TStayOnTopColorDialog>([&](TStayOnTopColorDialog* d) {
        seen = true;
        EXPECT_TRUE(picker->StandardDialogOpen());
        EXPECT_TRUE(picker->isVisible()) << "the open dialog keeps the picker";
        EXPECT_EQ(d->parentWidget(), picker.get());
        d->setCurrentColor(QColor(10, 20, 30));
        d->accept();
    });
    picker->OtherButton->click();
    // Without this a dialog that never opened would leave the checks inside the handler unrun and
    // unnoticed.
    ASSERT_TRUE(seen);
    EXPECT_FALSE(picker->StandardDialogOpen());
    EXPECT_EQ(box->ActiveColor(), rgb(10, 20, 30));
    EXPECT_EQ(picker->UserButton->SqareColor(), rgb(10, 20, 30));
    // The accepted colour is remembered apart from the box's colour, and the next dialog starts
    // from it.
    EXPECT_EQ(picker->DialogColour(), rgb(10, 20, 30));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(changed.count(), 1);

    // Cancelled: nothing chosen, the picker stays; the dialog starts on the
    // colour it had last.
    picker->DropDown(box);
    kavro::testing::onModal<TStayOnTopColorDialog>([&](TStayOnTopColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(10, 20, 30));
        d->setCurrentColor(QColor(200, 0, 0));
        d->reject();
    });
    picker->OtherButton->click();
    EXPECT_EQ(box->ActiveColor(), rgb(10, 20, 30));
    EXPECT_EQ(changed.count(), 1);
    // Cancelling returns to the open picker, so another colour can still be chosen there.
    EXPECT_TRUE(picker->isVisible());
    picker->hide();
}

// Destroying the picker stores the custom colours and making a new one loads them. Slot 3 goes
// under ColorD and slot 15 under ColorP, each as blue, green, red in hex: (1, 2, 3) becomes
// 030201.
TEST_F(ColourPickerTest, CustomColoursComeBackAfterARestart) {
    QColorDialog::setCustomColor(3, QColor(10, 20, 30));
    QColorDialog::setCustomColor(15, QColor(1, 2, 3));
    picker.reset();  // the program ends
    {
        const kavro::registry::Registry r(registryFile);
        const auto hive = kavro::registry::Hive::CurrentUser;
        EXPECT_EQ(r.readString(hive, "RtColorPicker\\CustomColors", "ColorD"), "1E140A");
        EXPECT_EQ(r.readString(hive, "RtColorPicker\\CustomColors", "ColorP"), "030201");
        // The default "absent" tells a missing value from an empty one: the untouched slot is
        // written, but as empty text.
        EXPECT_EQ(r.readString(hive, "RtColorPicker\\CustomColors", "ColorA", "absent"), "");
    }
    // Clears the slots in memory, so the colours found below can only come from the file. A slot
    // stored as empty text stays white.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
    picker = std::make_unique<TColorPickerForm>(registryFile);  // and starts again
    EXPECT_EQ(QColorDialog::customColor(3), QColor(10, 20, 30));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(1, 2, 3));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
}

// If no custom colour was changed, ending the picker does not even create the registry file.
TEST_F(ColourPickerTest, UnchangedCustomColoursAreNotWritten) {
    picker.reset();
    EXPECT_FALSE(std::filesystem::exists(registryFile));
}

// Repeats the placement rule with real windows. In the bottom right corner the picker ends at the
// screen's right edge and stands directly above the box.
TEST_F(ColourPickerTest, OpensBelowOrAboveTheBoxOnTheScreen) {
    // QRect::right() and bottom() give the last pixel inside the rectangle, which is why 1 is
    // added when the owner is moved to the corner.
    const QRect screen = owner.screen()->geometry();
    // Near the bottom-right corner of the screen.
    owner.move(screen.right() - owner.width() + 1, screen.bottom() - owner.height() + 1);
    box->move(owner.width() - box->width(), owner.height() - box->height());
    // Lets the moves take effect before the picker asks for the box's place on the screen.
    QApplication::processEvents();
    picker->DropDown(box);
    const QPoint boxAt = box->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->pos().x(), screen.x() + screen.width() - picker->width());
    EXPECT_EQ(picker->pos().y(), boxAt.y() - picker->height());
    picker->hide();
    // Well inside: just below, left edges together.
    owner.move(screen.topLeft());
    box->move(10, 10);
    QApplication::processEvents();
    picker->DropDown(box);
    // The point (0, height) of the box is the first row below it, so the two touch without
    // overlapping.
    EXPECT_EQ(picker->pos(), box->mapToGlobal(QPoint(0, box->height())));
    picker->hide();
}

// Here the box opens the picker itself through showPopup, and that is the shared one, not the
// fixture's.
TEST_F(ColourPickerTest, TheBoxDropsDownTheSharedPicker) {
    box->SetActiveColor(rgb(0, 0, 255));
    box->showPopup();
    TColorPickerForm* shared = TColorPickerForm::Shared();
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(shared->ServedBox(), box);
    // Index 14 is row 1, column 6, the dark blue expected next.
    shared->PaletteButtons[14]->click();
    EXPECT_EQ(box->ActiveColor(), rgb(0, 0, 128));
    // A box that goes away while the picker serves it leaves the picker safe.
    box->showPopup();
    delete box;
    box = nullptr;
    // The click finds no box to set; the picker has already let go of the deleted one and
    // ServedBox is null.
    shared->PaletteButtons[0]->click();
    EXPECT_EQ(shared->ServedBox(), nullptr);
}

// The hint is looked up on the parent's top-level window: the child has no such flag of its own,
// yet its dialog stays on top because the window around it does. Without the flag the dialog could
// open behind its owner.
TEST(StayOnTopColorDialog, StaysAboveAStayOnTopOwner) {
    QWidget plain;
    TStayOnTopColorDialog a(&plain);
    EXPECT_EQ(a.parentWidget(), &plain);
    EXPECT_FALSE(a.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* child = new QWidget(&onTop);
    TStayOnTopColorDialog b(child);
    EXPECT_TRUE(b.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(b.testOption(QColorDialog::DontUseNativeDialog));
}

// The same form is run twice. OK and Cancel are told apart by the result of exec, and the typed
// text is read from Edit1 after the form has closed.
TEST(InputForm, TakesTheTextUnlessCancelled) {
    QWidget owner;
    TInputForm form(&owner);
    EXPECT_EQ(form.size(), QSize(323, 129));
    EXPECT_EQ(form.objectName(), "InputForm");
    EXPECT_EQ(form.Image1->geometry(), QRect(8, 12, 32, 32));
    EXPECT_EQ(form.Label1->pos(), QPoint(49, 12));
    EXPECT_EQ(form.Edit1->geometry().topLeft(), QPoint(49, 30));
    EXPECT_EQ(form.Edit1->width(), 252);
    EXPECT_EQ(form.OkBtn->text().toStdString(), "Ok");
    EXPECT_EQ(form.CancelBtn->text().toStdString(), "Anuluj");
    form.setWindowTitle("Nazwa");
    form.Label1->setText("Podaj nazwę:");
    // exec blocks, so the typing and the click are arranged beforehand and run once the form is
    // open.
    kavro::testing::onModal<TInputForm>([](TInputForm* f) {
        QTest::keyClicks(f->Edit1, "abc");
        f->OkBtn->click();
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.Edit1->text(), "abc");
    kavro::testing::onModal<TInputForm>([](TInputForm* f) { f->CancelBtn->click(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

}  // namespace
