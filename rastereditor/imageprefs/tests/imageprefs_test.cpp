// The image preferences window offscreen: values applied as they are typed,
// the eraser's range, and the ".tab" closing lines in the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "platform/ini/bigini.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/imageprefs/TfrmImgPref.h"
#include "rastereditor/surface/rasterbox.h"
#include "shell/dialogs/TCalcEdit.h"

using namespace kavro;
using namespace kavro::rimageprefs;

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Points an ImagePrefsTarget at the fixture's own variables, so a test edits through the window
// and then reads box, eraser, save and the others directly.
class ImagePrefs : public kavro::testing::TempFolderTest {
public:
    // The base SetUp goes first, since path() below names files in the folder it prepares.
    void SetUp() override {
        TempFolderTest::SetUp();
        cfg = path("gridell.cfg");
        t.Box = &box;
        t.EraserSize = &eraser;
        t.PlaceAlpha = &placeAlpha;
        t.BlendMode = &blend;
        t.BrushShape = &brushShape;
        t.CustomBrush = &customBrush;
        t.CustomBrushAlpha = &customAlpha;
        t.Save = &save;
        t.CfgFile = cfg;
        t.PalIni = path("pal.ini");
        t.ProgramDir = path("");
    }
    // The keys tab_desc1 .. tab_desc5 of the file; "<none>" for a missing one.
    std::vector<std::string> keys() {
        TBigIniFile ini(cfg);
        std::vector<std::string> v;
        for (int n = 1; n <= 5; ++n) {
            const std::string k = "tab_desc" + std::to_string(n);
            // ValueExists tells a missing key from an empty one, which ReadString with an empty
            // default could not.
            v.push_back(ini.ValueExists("Save", k) ? ini.ReadString("Save", k, "") : "<none>");
        }
        return v;
    }
    // Types like a user: the window is made active and the widget focused, because typed keys go
    // to the focused widget. Ctrl+A selects the old text so that typing replaces it; an empty text
    // needs Backspace, as typing nothing would leave the selection standing.
    static void retype(QWidget* w, const QString& text) {
        w->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Backspace);
        else kavro::testing::typeText(text);
    }

    rsurface::TSGDrawBox box;
    int eraser = 2;
    std::uint8_t placeAlpha = 40, blend = 0, customAlpha = 0;
    int brushShape = 0;
    QImage customBrush{12, 12, QImage::Format_RGB32};
    rastereditor::SaveSettings save;
    ImagePrefsTarget t;
    std::string cfg;
    // Declared before installed, which holds its address and, as the later member, is destroyed
    // first.
    ui::ScriptedUi scripted;
    ui::ScopedInstall installed{&scripted};
};

}  // namespace

// An empty tab_desc2 does not end the list while "xxxx" does, even with a tab_desc3 after it, and
// tab_desc6 stays unread because the loop ends at five.
TEST_F(ImagePrefs, TabLinesReadUpToTheFirstMissingOrUnsetKey) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {nullptr, {"CoordSys NonEarth Units \"m\"", "Units \"m\""}},
        {"[Save]\nmake_tab=1\n", {"CoordSys NonEarth Units \"m\"", "Units \"m\""}},
        {"[Save]\ntab_desc1=a\ntab_desc2=b\n", {"a", "b"}},
        {"[Save]\ntab_desc1=a\ntab_desc2=xxxx\ntab_desc3=c\n", {"a"}},
        {"[Save]\ntab_desc1=a\ntab_desc2=\ntab_desc3=c\ntab_desc4=d\ntab_desc5=e\ntab_desc6=f\n",
         {"a", "", "c", "d", "e"}},
        {"[Save]\ntab_desc1=xxxx\n", {"CoordSys NonEarth Units \"m\"", "Units \"m\""}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(cfg);
        if (c.file) Write(cfg, c.file);
        EXPECT_EQ(ReadTabDescLines(cfg), c.lines) << (c.file ? c.file : "no file");
    }
}

// The memo is left untouched: it opens with the two defaults, and Close stores them as real keys,
// padded with three empty values to five.
TEST_F(ImagePrefs, CloseWritesTheTwoDefaultLinesAndThreeEmptyKeys) {
    Write(cfg, "[Save]\nmake_tfw=1\n");
    TfrmImgPref w(t);
    EXPECT_EQ(w.windowTitle().toStdString(), "Image Preferences");
    EXPECT_EQ(w.Pages->tabText(w.Pages->currentIndex()).toStdString(), "Rysowanie");
    EXPECT_EQ(w.TabDesc->toPlainText().toStdString(), "CoordSys NonEarth Units \"m\"\nUnits \"m\"");
    w.show();
    w.CloseBtn->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(keys(), (std::vector<std::string>{"CoordSys NonEarth Units \"m\"", "Units \"m\"", "", "", ""}));
    EXPECT_EQ(save.tab_desc.size(), 5u);
    // The file's other keys stay.
    EXPECT_TRUE(TBigIniFile(cfg).ReadBool("Save", "make_tfw", false));
}

// Covers both ways out of the window. The first one ends by close(), which does not reach
// CloseClicked, so the file gets no key. The second ends by the Close button and stores the first
// five of seven lines; a third window shows them read back from the file.
TEST_F(ImagePrefs, SevenTypedLinesStoreFiveAndTheCloseBoxWritesNothing) {
    {
        TfrmImgPref w(t);
        w.show();
        // The memo has to be on the current page to take the focus and the keys.
        w.Pages->setCurrentIndex(1);
        retype(w.TabDesc, "");
        for (int n = 1; n <= 7; ++n) {
            // Return goes between lines only, so seven lines make six line ends.
            if (n > 1) kavro::testing::typeKey(Qt::Key_Return, "\r");
            kavro::testing::typeText("l" + QString::number(n));
        }
        EXPECT_EQ(w.TabDesc->toPlainText().count('\n'), 6);
        w.close();
    }
    EXPECT_EQ(keys(), (std::vector<std::string>(5, "<none>")));
    TfrmImgPref w(t);
    w.show();
    w.TabDesc->setPlainText("l1\nl2\nl3\nl4\nl5\nl6\nl7");
    w.CloseBtn->click();
    EXPECT_EQ(keys(), (std::vector<std::string>{"l1", "l2", "l3", "l4", "l5"}));
    EXPECT_EQ(save.tab_desc, (std::vector<std::string>{"l1", "l2", "l3", "l4", "l5"}));
    TfrmImgPref again(t);
    EXPECT_EQ(again.TabDesc->toPlainText().toStdString(), "l1\nl2\nl3\nl4\nl5");
}

TEST_F(ImagePrefs, ValuesApplyAsTheyAreTypedAndAnEmptyTextChangesNothing) {
    TfrmImgPref w(t);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The eraser is at least one pixel.
    EXPECT_EQ(w.EraserSize->minimum(), 1);
    EXPECT_EQ(w.EraserSize->maximum(), 100);
    // Below the minimum of 1, so no new value is applied and the eraser keeps its starting 2.
    retype(w.EraserSize, "0");
    EXPECT_EQ(eraser, 2);
    retype(w.EraserSize, "35");
    EXPECT_EQ(eraser, 35);
    retype(w.EraserSize, "");
    EXPECT_EQ(eraser, 35);
    // Typed digit by digit, so smaller numbers may be taken on the way; the check is for the
    // range, not for one number.
    retype(w.EraserSize, "250");
    EXPECT_LE(eraser, 100);
    EXPECT_GE(eraser, 1);

    retype(w.PlaceAlpha, "");
    EXPECT_EQ(placeAlpha, 40);
    retype(w.PlaceAlpha, "77");
    EXPECT_EQ(placeAlpha, 77);
    retype(w.CornerRoundness, "31");
    EXPECT_EQ(rdraw::SGPreferences().CornerRoundness, 31);
    retype(w.AirIntensity, "12");
    EXPECT_EQ(box.AirBrush.Intensity(), 12);

    w.Pages->setCurrentIndex(1);
    EXPECT_FALSE(save.make_tab);
    // A click near the left edge, at half height, aims at the tick box itself whatever the width
    // of the widget.
    QTest::mouseClick(w.MakeTab, Qt::LeftButton, {}, QPoint(5, w.MakeTab->height() / 2));
    EXPECT_TRUE(save.make_tab);
    // Setting the index in code fires the same signal as a choice by hand; 5 is "LZW" in the list.
    w.TiffCompression->setCurrentIndex(5);
    EXPECT_EQ(save.tif_comp, 5);
    retype(w.JpegQuality, "90");
    EXPECT_EQ(save.jpeg_q, 90);

    w.Pages->setCurrentIndex(2);
    retype(w.UnitName, "km");
    EXPECT_EQ(box.Transformer.UnitName, "km");
    // The keys must go to the inner Edit. A comma is taken as the decimal mark: 0,25 becomes 0.25,
    // and the empty text after it leaves that value.
    retype(w.UnitsPerPixel->Edit, "0,25");
    EXPECT_DOUBLE_EQ(box.Transformer.UnitsPerPixel, 0.25);
    retype(w.UnitsPerPixel->Edit, "");
    EXPECT_DOUBLE_EQ(box.Transformer.UnitsPerPixel, 0.25);
    retype(w.NumDecimals, "4");
    EXPECT_EQ(box.Transformer.Decimals, 4);
}

TEST_F(ImagePrefs, HiddenControlsStayHiddenAndWriteTheirValues) {
    // Set before the window exists, because the constructor is what copies it into the box.
    box.SelectionAlphaChannel = 9;
    TfrmImgPref w(t);
    w.show();
    for (QWidget* c : std::initializer_list<QWidget*>{w.SelectionAlpha, w.SelectionTransparent, w.PlaceAlphaHidden,
                                                      w.BlendMode, w.BrushStyle, w.AirShape, w.CustomAlpha,
                                                      w.CustomTransparent, w.CustomDefineBtn})
        EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(w.SelectionAlpha->value(), 9);
    // The placing transparency of the hidden box is not filled at opening.
    EXPECT_EQ(w.PlaceAlphaHidden->value(), 0);
    EXPECT_EQ(w.BlendMode->count(), 30);
    EXPECT_EQ(w.BlendMode->itemText(29).toStdString(), "Blue");
    w.BlendMode->setCurrentIndex(14);
    EXPECT_EQ(blend, 14);
    w.BrushStyle->setCurrentIndex(17);
    EXPECT_EQ(brushShape, 17);
    w.SelectionTransparent->setChecked(true);
    EXPECT_TRUE(box.SelectionTransparent);
    w.CustomAlpha->setValue(120);
    EXPECT_EQ(customAlpha, 120);

    // A custom brush from a file takes its pixels; its bottom-left colour is the key.
    QImage pic(8, 6, QImage::Format_RGB32);
    pic.fill(Qt::yellow);
    // One odd pixel at the bottom left of a yellow picture: with height 6 the last row is 5. PNG
    // keeps colours exactly, so the key can be compared after loading.
    pic.setPixel(0, 5, qRgb(10, 20, 30));
    const std::string file = path("pedzel.png");
    ASSERT_TRUE(pic.save(QString::fromStdString(file), "PNG"));
    ASSERT_TRUE(w.LoadCustomBrush(file));
    EXPECT_EQ(customBrush.size(), QSize(8, 6));
    EXPECT_EQ(CustomBrushKeyColour(customBrush), qRgb(10, 20, 30));
    // Ticking the box clears the pixels of the key colour. Only (0, 5) has it, so its alpha falls
    // to 0 and the yellow (1, 1) stays at 255.
    w.CustomTransparent->setChecked(true);
    EXPECT_TRUE(customBrush.hasAlphaChannel());
    EXPECT_EQ(qAlpha(customBrush.pixel(0, 5)), 0);
    EXPECT_EQ(qAlpha(customBrush.pixel(1, 1)), 255);
    // With no such file the load returns false and the 8 by 6 brush stays.
    EXPECT_FALSE(w.LoadCustomBrush(path("brak.png")));
    EXPECT_EQ(customBrush.size(), QSize(8, 6));
}

TEST_F(ImagePrefs, TheWindowFitsTheSmallScreen) {
    TfrmImgPref w(t);
    const QSize h = w.sizeHint();
    EXPECT_LE(h.width(), 1366);
    EXPECT_LE(h.height(), 768);
}
