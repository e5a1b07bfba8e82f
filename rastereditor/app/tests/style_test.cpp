// gridell's element windows from its menus: the style window on a drawn
// polygon, on the preferences, and the image window on an image element.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/pattern/TfrmPattEditor.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/TfrmImage.h"
#include "rastereditor/surface/drawboxwidget.h"

using kavro::gridell::CommandId;
using kavro::gridell::TMainForm;

namespace style_test_detail {

// Opens the menus of `path` with keys and chooses its last item with Enter.
void pickFromMenus(TMainForm& f, std::initializer_list<CommandId> path) {
    QAction* first = f.Action(*path.begin());
    ASSERT_NE(first, nullptr);
    f.menuBar()->setActiveAction(first);
    QMenu* menu = first->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    auto it = path.begin();
    for (++it; it != path.end(); ++it) {
        QAction* item = f.Action(*it);
        ASSERT_TRUE(item && item->isEnabled()) << static_cast<int>(*it);
        menu->setActiveAction(item);
        if (item->menu()) {
            QTest::keyClick(menu, Qt::Key_Right);
            menu = item->menu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        } else {
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    QApplication::processEvents();
}

// The device point over the centre of raster pixel (c, r).
QPoint screenOf(TMainForm& f, int c, int r) {
    const kavro::gdi::Point p = f.Box().Transformer.WorldToDevice(kavro::rdraw::TSGPoint{c + 0.5, r + 0.5});
    return {p.x, p.y};
}

void clickPixel(TMainForm& f, int c, int r) {
    QTest::mouseMove(f.BoxWidget(), screenOf(f, c, r));
    QTest::mouseClick(f.BoxWidget(), Qt::LeftButton, {}, screenOf(f, c, r));
}

// Picks `file` in the next file dialog.
void answerNextFileDialog(const std::string& file, int* answered) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, file, answered] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++*answered;
            d->selectFile(QString::fromStdString(file));
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            *poll = nullptr;
        } else {
            QTimer::singleShot(10, [poll] {
                if (*poll) (*poll)();
            });
        }
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

constexpr QRgb kRed = qRgb(255, 0, 0);

class GridellStyle : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        auto& prefs = kavro::rdraw::SGPreferences();
        savedBrush = prefs.DefaultBrush;
        savedPen.Assign(prefs.DefaultPen);
        prefs.DefaultBrush.Style = 1;
        prefs.DefaultBrush.Color = 0x0000FF;  // red
    }
    void TearDown() override {
        auto& prefs = kavro::rdraw::SGPreferences();
        prefs.DefaultBrush = savedBrush;
        prefs.DefaultPen.Assign(savedPen);
        TempFolderTest::TearDown();
    }
    std::unique_ptr<TMainForm> start() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::processEvents();
        // The start picture at one screen pixel a raster pixel.
        f->Box().ActualSize();
        QApplication::processEvents();
        return f;
    }
    // A square polygon over raster pixels 60 .. 240, drawn from the menu.
    void drawSquare(TMainForm& f) {
        pickFromMenus(f, {CommandId::Vector1, CommandId::InsertElement1, CommandId::Polygon1});
        clickPixel(f, 60, 60);
        clickPixel(f, 240, 60);
        clickPixel(f, 240, 240);
        clickPixel(f, 60, 240);
        QTest::keyClick(f.BoxWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Red pixels inside the square on the screen, and how many of them go on
    // down to the right in red: a forward diagonal hatch has them all.
    struct Fill {
        int inside = 0, red = 0, diagonal = 0;
    };
    Fill fillOf(TMainForm& f) {
        const QImage shown = f.BoxWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint a = screenOf(f, 70, 70), b = screenOf(f, 230, 230);
        Fill fill;
        for (int y = a.y(); y < b.y(); ++y)
            for (int x = a.x(); x < b.x(); ++x) {
                ++fill.inside;
                if (shown.pixel(x, y) != kRed) continue;
                ++fill.red;
                if (shown.pixel(x + 1, y + 1) == kRed) ++fill.diagonal;
            }
        return fill;
    }

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::string program;
    kavro::rdraw::TSGBrush savedBrush;
    kavro::rdraw::TSGPen savedPen;
};

}  // namespace style_test_detail

using namespace style_test_detail;

TEST_F(GridellStyle, EditingTheStyleOfADrawnPolygonHatchesItAtOnce) {
    auto f = start();
    drawSquare(*f);
    ASSERT_EQ(f->Box().Elements.Count(), 1);
    const Fill solid = fillOf(*f);
    EXPECT_EQ(solid.red, solid.inside);

    pickFromMenus(*f, {CommandId::Vector1, CommandId::EditStyle1});
    clickPixel(*f, 150, 150);
    kavro::stylewin::TfrmConfigure* w = StyleWindowOf(*f);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* polygon = dynamic_cast<kavro::rdraw::TSGPolygon*>(f->Box().Elements.Get(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(w->Brush(), &polygon->Brush);
    EXPECT_EQ(w->Pen(), &polygon->Pen);
    EXPECT_TRUE(f->Action(CommandId::Style1)->isChecked());

    // Brush style 4 chosen with the keys in the brush page's list.
    QTest::mouseClick(w->Pages->tabBar(), Qt::LeftButton, {}, w->Pages->tabBar()->tabRect(1).center());
    ASSERT_EQ(w->Pages->currentWidget(), w->BrushPage);
    QTest::keyClick(w->BrushStyles, Qt::Key_Home);
    for (int i = 0; i < 4; ++i) QTest::keyClick(w->BrushStyles, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(polygon->Brush.Style, 4);
    const Fill hatched = fillOf(*f);
    // One diagonal line every 8 pixels: an eighth of the pixels, each going on.
    EXPECT_GT(hatched.red, hatched.inside / 12);
    EXPECT_LT(hatched.red, hatched.inside / 5);
    EXPECT_GT(hatched.diagonal, hatched.red * 9 / 10);

    // Leaving the element tool closes the window and clears the check mark.
    QTest::keyClick(f->BoxWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(StyleWindowOf(*f), nullptr);
    EXPECT_FALSE(f->Action(CommandId::Style1)->isChecked());
}

TEST_F(GridellStyle, StyleEntriesToggleTheWindowOnThePreferences) {
    auto f = start();
    pickFromMenus(*f, {CommandId::Edit1, CommandId::Style1});
    kavro::stylewin::TfrmConfigure* w = StyleWindowOf(*f);
    ASSERT_NE(w, nullptr);
    auto& prefs = kavro::rdraw::SGPreferences();
    EXPECT_EQ(w->Pen(), &prefs.DefaultPen);
    EXPECT_EQ(w->Brush(), &prefs.DefaultBrush);
    EXPECT_TRUE(w->Pages->isTabEnabled(0));
    EXPECT_TRUE(w->Pages->isTabEnabled(1));
    EXPECT_TRUE(f->Action(CommandId::TbStyle)->isChecked());
    // A colour set elsewhere (the colour pick, the pattern editor) shows on its page.
    EXPECT_EQ(w->Pages->currentWidget(), w->PenPage);
    prefs.DefaultBrush.SetColor(0x00FF00);
    EXPECT_EQ(w->Pages->currentWidget(), w->BrushPage);
    EXPECT_EQ(w->Swatch1->pixmap().toImage().pixel(2, 2), qRgb(0, 255, 0));
    prefs.DefaultPen.SetColor(0xFF0000);
    EXPECT_EQ(w->Pages->currentWidget(), w->PenPage);
    EXPECT_EQ(w->PenSwatch->pixmap().toImage().pixel(2, 2), qRgb(0, 0, 255));
    // "Zastosuj" with the brush page in front leaves it in front.
    w->Pages->setCurrentWidget(w->BrushPage);
    QTest::mouseClick(w->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(w->Pages->currentWidget(), w->BrushPage);
    // The tool bar's button takes it away again.
    QWidget* button = f->LeftBar()->widgetForAction(f->Action(CommandId::TbStyle));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(StyleWindowOf(*f), nullptr);
    EXPECT_FALSE(f->Action(CommandId::Style1)->isChecked());
    // Shown again and closed by the user: the check marks follow.
    QTest::mouseClick(button, Qt::LeftButton);
    w = StyleWindowOf(*f);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f->Action(CommandId::Style1)->isChecked());
    EXPECT_FALSE(f->Action(CommandId::TbStyle)->isChecked());
    // "Pobierz kolor" shows it on the preferences too.
    QWidget* pick = f->LeftBar()->widgetForAction(f->Action(CommandId::TbPickColour));
    ASSERT_NE(pick, nullptr);
    QTest::mouseClick(pick, Qt::LeftButton);
    QApplication::processEvents();
    w = StyleWindowOf(*f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Pen(), &prefs.DefaultPen);
    EXPECT_TRUE(f->Action(CommandId::Style1)->isChecked());
    EXPECT_TRUE(f->Action(CommandId::TbStyle)->isChecked());
    // The preferences keep no call into a window that is gone.
    f.reset();
    EXPECT_FALSE(prefs.DefaultPen.OnChange);
    EXPECT_FALSE(prefs.DefaultBrush.OnChange);
}

TEST_F(GridellStyle, AnImageElementOpensTheImageWindowAndAnEmptyClickClosesIt) {
    auto f = start();
    const std::string picture = path("znak.png");
    QImage sign(20, 10, QImage::Format_RGB32);
    sign.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(sign.save(QString::fromStdString(picture), "PNG"));
    drawSquare(*f);
    int answered = 0;
    answerNextFileDialog(picture, &answered);
    pickFromMenus(*f, {CommandId::Vector1, CommandId::InsertElement1, CommandId::Image1});
    EXPECT_EQ(answered, 1);
    clickPixel(*f, 250, 250);
    clickPixel(*f, 290, 290);
    QApplication::processEvents();
    ASSERT_EQ(f->Box().Elements.Count(), 2);
    auto* image = dynamic_cast<kavro::rdraw::TSGImage*>(f->Box().Elements.Get(1));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Bitmap.Empty());

    pickFromMenus(*f, {CommandId::Vector1, CommandId::EditStyle1});
    clickPixel(*f, 150, 150);
    ASSERT_NE(StyleWindowOf(*f), nullptr);
    clickPixel(*f, 270, 260);
    QApplication::processEvents();
    EXPECT_EQ(StyleWindowOf(*f), nullptr);
    kavro::stylewin::TfrmImage* w = ImageWindowOf(*f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Image(), image);
    // Pressed where nothing lies: every element window goes.
    clickPixel(*f, 20, 20);
    QApplication::processEvents();
    EXPECT_EQ(ImageWindowOf(*f), nullptr);
    EXPECT_EQ(StyleWindowOf(*f), nullptr);
}

// The style window's hidden "&Edit..." on a raster line type opens the pattern
// editor; a pixel drawn there and "E&xit && Save Changes" reach the line type
// and the program folder's rlinetypes.sgr.
TEST_F(GridellStyle, TheLineTypeEditButtonEditsInThePatternEditorAndSaves) {
    auto& types = kavro::rdraw::SGRasterLineTypes();
    types.Clear();
    types.FileName = program + "/" + kavro::rdraw::kLineTypeFileName;
    QImage dash(8, 1, QImage::Format_RGB32);
    dash.fill(Qt::white);
    for (int x = 0; x < 4; ++x) dash.setPixel(x, 0, qRgb(0, 0, 0));
    types.AddFromBitmap(dash, "Dashes");
    auto f = start();
    pickFromMenus(*f, {CommandId::Edit1, CommandId::Style1});
    kavro::stylewin::TfrmConfigure* w = StyleWindowOf(*f);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->PenStyles->count(), 8);
    w->PenStyles->setCurrentRow(7);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<kavro::rpattern::TfrmPattEditor*>(QApplication::activeModalWidget());
        if (!ed) return;
        QTest::mouseClick(ed->ButtonFor(ed->TbPencil), Qt::LeftButton);
        const kavro::gdi::Point p = ed->Box().Transformer.WorldToDevice(kavro::rdraw::TSGPoint{6.0, 0.0});
        QTest::mouseClick(ed->BoxWidget(), Qt::LeftButton, {}, QPoint(p.x, p.y));
        edited = ed->Box().Raster.pixelColor(6, 0) == QColor(Qt::black);
        ed->ExitSave->trigger();
    });
    w->EditButton->click();
    EXPECT_TRUE(edited);
    const QImage now = kavro::rdraw::RenderLineTypeBitmap(*types.GetItem(0));
    ASSERT_EQ(now.width(), 8);
    EXPECT_EQ(now.pixelColor(6, 0), QColor(Qt::black));
    EXPECT_EQ(now.pixelColor(5, 0), QColor(Qt::white));
    kavro::rdraw::TSGRasterLineTypes back;
    back.FileName = types.FileName;
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(kavro::rdraw::RenderLineTypeBitmap(*back.GetItem(0)).pixelColor(6, 0), QColor(Qt::black));
    f.reset();
    types.Clear();
    types.FileName.clear();
}
