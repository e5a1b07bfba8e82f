// The map window's top bar in a real Tmapa: its three panels with the
// buttons' pictures, their rows on a narrow window and the view fitted
// under them, and the line-style sample with its button, which restyles the
// highlighted object.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/drawtool.h"
#include "map/window/layerdialog.h"
#include "map/window/linestylepanel.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "shell/dialogs/icons/icons.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

constexpr std::int32_t kGreen = 0x00FF00, kBlueW = 0xFF0000;  // Windows colours
constexpr QRgb kRedPixel = 0xFFFF0000, kGreenPixel = 0xFF00FF00, kBluePixel = 0xFF0000FF;

class TopBarTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    Tmapa& openWindow(int width = 700) {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        EXPECT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(width, 400);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        settle();
        return *window_;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    std::vector<QToolBar*> bars() const { return {window_->Panel2(), window_->Panel3(), window_->Panel4()}; }
    // The buttons of a panel in order (the sample panel by its widget's name).
    static std::vector<std::string> names(QToolBar* bar) {
        std::vector<std::string> out;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            if (auto* w = qobject_cast<QWidgetAction*>(a)) out.push_back(w->defaultWidget()->objectName().toStdString());
            else out.push_back(a->objectName().toStdString());
        }
        return out;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    std::int64_t objectField(std::int32_t id, const char* f) {
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(id));
        return o.field(f).isNull() ? -999 : o.field(f).asInteger();
    }
    // The sample as Styl_Image shows it.
    QImage shownSample() const {
        return window_->StylPanel()->StylImage()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The sample's rows with ink inside the frame, and the colour in its middle.
    int sampleRows() const {
        const QImage img = shownSample();
        int rows = 0;
        for (int y = 1; y < img.height() - 1; ++y)
            for (int x = 1; x < img.width() - 1; ++x)
                if ((img.pixel(x, y) | 0xFF000000) != 0xFFFFFFFF) {
                    ++rows;
                    break;
                }
        return rows;
    }
    QRgb sampleMiddle() const {
        const QImage img = shownSample();
        return img.pixel(img.width() / 2, img.height() / 2) | 0xFF000000;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

// The three panels hold their buttons in the bar's order; each button shows
// the picture the main window shows for the same command, its caption as
// text and tool tip.
TEST_F(TopBarTest, ThePanelsButtonsShowTheSharedPictures) {
    Tmapa& w = openWindow();
    EXPECT_EQ(names(w.Panel2()),
              (std::vector<std::string>{"SpeedButton1", "SpeedButton3", "SpeedButton2", "SpeedButton13",
                                        "SpeedButton24", "SpeedButton26", "sb_przes", "SpeedButton4", "SpeedButton7",
                                        "SpeedButton15", "SpeedButton16", "SpeedButton21", "SpeedButton5",
                                        "SpeedButton17", "SpeedButton8", "SpeedButton10", "SpeedButton20",
                                        "SpeedButton6"}));
    EXPECT_EQ(names(w.Panel3()), (std::vector<std::string>{"SiatkaKwadratow", "Wspolrzedne", "Informacja", "Styl_Panel"}));
    EXPECT_EQ(names(w.Panel4()), (std::vector<std::string>{"WarstwyButton", "SpeedButton12", "sb_clip", "sb_leg",
                                                           "sb_wid", "sb_Copy", "SpeedButton18", "koniecbtn"}));
    for (QToolBar* bar : bars()) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(bar->parentWidget(), w.Panel1());
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
            SCOPED_TRACE(a->objectName().toStdString());
            ASSERT_FALSE(a->icon().isNull());
            const QImage picture = a->icon().pixmap(16, 16).toImage();
            bool ink = false;
            for (int y = 0; y < picture.height() && !ink; ++y)
                for (int x = 0; x < picture.width() && !ink; ++x) ink = qAlpha(picture.pixel(x, y)) > 128;
            EXPECT_TRUE(ink) << "the picture has something drawn";
            EXPECT_FALSE(a->text().isEmpty());
            if (a->objectName() != "SpeedButton10") {
                EXPECT_EQ(a->toolTip(), a->text());
            }
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_TRUE(button);
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
    }
    // The same image as the main window's button of that command.
    const struct {
        const char* button;
        const char* picture;
    } same[] = {{"SpeedButton1", "zoom-in"},    {"SpeedButton6", "select"},       {"SpeedButton4", "closed-object"},
                {"SpeedButton20", "contour-divide"}, {"SiatkaKwadratow", "view-grid"}, {"WarstwyButton", "layers"},
                {"sb_leg", "view-list-bullet"}, {"koniecbtn", "window-close"}};
    for (const auto& s : same) {
        QAction* a = w.findChild<QAction*>(s.button);
        ASSERT_TRUE(a) << s.button;
        EXPECT_EQ(a->icon().pixmap(16, 16).toImage(), kavro::icons::CommandIcon(s.picture).pixmap(16, 16).toImage())
            << s.button;
    }
    QToolButton* styl = w.StylPanel()->StylButton();
    EXPECT_EQ(styl->objectName(), "Styl_Button");
    EXPECT_EQ(styl->icon().pixmap(16, 16).toImage(), kavro::icons::CommandIcon("line-style").pixmap(16, 16).toImage());
    EXPECT_FALSE(styl->toolTip().isEmpty());
}

// However narrow the window, every button of the three panels is shown
// whole inside the window, none behind an overflow arrow; the panels flow
// onto further rows, and the view is fitted under the bar's real height.
TEST_F(TopBarTest, ANarrowWindowWrapsThePanelsAndTheViewFollowsTheBar) {
    Tmapa& w = openWindow(1400);
    MapController& c = w.Controller();
    int oneRow = 0;
    for (int width : {1400, 700, 480, 200}) {
        SCOPED_TRACE(width);
        w.resize(width, 400);
        settle();
        const QRect barArea = w.Panel1()->geometry();
        EXPECT_LE(barArea.right(), w.width() - 1);
        std::vector<QRect> placed;
        for (QToolBar* bar : bars()) {
            SCOPED_TRACE(bar->objectName().toStdString());
            ASSERT_TRUE(bar->isVisible());
            EXPECT_GE(bar->width(), bar->sizeHint().width()) << "the panel has room for all its buttons";
            if (auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button")) {
                EXPECT_FALSE(more->isVisible());
            }
            const QRect r(bar->mapTo(&w, QPoint(0, 0)), bar->size());
            EXPECT_TRUE(barArea.contains(r)) << "within Panel1";
            for (const QRect& other : placed) EXPECT_FALSE(other.intersects(r)) << "panels do not overlap";
            placed.push_back(r);
            for (QAction* a : bar->actions()) {
                if (a->isSeparator()) continue;
                QWidget* button = bar->widgetForAction(a);
                ASSERT_TRUE(button) << a->objectName().toStdString();
                EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
                const QRect b(button->mapTo(&w, QPoint(0, 0)), button->size());
                EXPECT_TRUE(r.contains(b)) << a->objectName().toStdString();
            }
        }
        const ViewGeometry& g = c.Geometry();
        EXPECT_EQ(g.TopBarHeight, w.Panel1()->height());
        EXPECT_EQ(g.ClientHeight - g.TopBarHeight, w.Im()->height());
        EXPECT_EQ(g.ImageWidth, w.Im()->width());
        EXPECT_EQ(w.Im()->y(), w.Panel1()->geometry().bottom() + 1) << "the image lies under the bar";
        if (width == 1400) oneRow = w.Panel1()->height();
        if (width <= 480) {
            EXPECT_GT(w.Panel1()->height(), oneRow) << "the panels took more rows";
        }
    }
    EXPECT_GE(w.width(), w.Panel2()->sizeHint().width()) << "never narrower than the widest panel";

    // Hidden panels give their rows back; with none the view has the whole height.
    w.resize(480, 400);
    settle();
    const int threeRows = w.Panel1()->height();
    c.Settings().Panels[0] = false;
    w.ApplyPanels();
    settle();
    EXPECT_LT(w.Panel1()->height(), threeRows);
    EXPECT_EQ(c.Geometry().TopBarHeight, w.Panel1()->height());
    for (bool& p : c.Settings().Panels) p = false;
    w.ApplyPanels();
    settle();
    EXPECT_EQ(w.Panel1()->height(), 0);
    EXPECT_EQ(c.Geometry().TopBarHeight, 0);
    EXPECT_EQ(c.Geometry().ClientHeight, w.Im()->height());
}

// Styl_Button: the line-style dialog offers the drawing's line type and
// colour (the editable layer's for none); confirmed, the highlighted object
// takes them, new objects take them and the sample shows them. Cancelled,
// nothing changes; without a highlight or on a text only the drawing's style
// changes.
TEST_F(TopBarTest, TheStyleButtonRestylesTheHighlightedObject) {
    const std::int32_t line = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}});
    const std::int32_t other = addObject('o', 1, {{20, 150}, {120, 150}}, kBlueW, 0x0001);
    const std::int32_t text = addText(1, {60, 60}, "ABC");
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    DrawInput& d = c.Drawing();
    c.HighlightElement(line, 'o');
    EXPECT_EQ(d.CurrentLineType, 0) << "the marked object's style";
    EXPECT_EQ(d.CurrentColour, -1);

    struct Offer {
        std::int32_t lineType, colour;
    };
    std::vector<Offer> offered;
    bool confirm = false;
    Offer answer{0x0401, kGreen};
    w.ChooseLineStyle = [&](std::int32_t& lineType, std::int32_t& colour) {
        offered.push_back({lineType, colour});
        if (!confirm) return false;
        lineType = answer.lineType;
        colour = answer.colour;
        return true;
    };
    QToolButton* button = w.StylPanel()->StylButton();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].lineType, 0);
    EXPECT_EQ(offered[0].colour, drawmap_test::kRed) << "no colour of its own: the editable layer's";
    EXPECT_EQ(objectField(line, "Typ_l"), 0);
    EXPECT_EQ(d.CurrentLineType, 0);

    confirm = true;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(objectField(line, "Typ_l"), 0x0401);
    EXPECT_EQ(objectField(line, "kolor"), kGreen);
    EXPECT_EQ(objectField(other, "Typ_l"), 0x0001) << "only the highlighted object";
    EXPECT_EQ(objectField(other, "kolor"), kBlueW);
    EXPECT_EQ(d.CurrentLineType, 0x0401);
    EXPECT_EQ(d.CurrentColour, kGreen);
    EXPECT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(sampleMiddle(), kGreenPixel);
    EXPECT_EQ(sampleRows(), 2) << "width class 4";
    expectConsistent();

    // The layer's colour again: -1 is written.
    answer = {0x0001, -1};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(offered.back().colour, kGreen);
    EXPECT_EQ(objectField(line, "kolor"), -1);
    EXPECT_EQ(sampleMiddle(), kRedPixel) << "the default colour";

    // A text is not restyled; nothing highlighted, nothing written.
    c.HighlightElement(text, 'n');
    answer = {0x0401, kBlueW};
    QTest::mouseClick(button, Qt::LeftButton);
    c.ClearHighlight();
    answer = {0x0001, kGreen};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(objectField(line, "Typ_l"), 0x0001);
    EXPECT_EQ(objectField(line, "kolor"), -1);
    EXPECT_EQ(objectField(other, "kolor"), kBlueW);
    EXPECT_EQ(d.CurrentLineType, 0x0001);
    EXPECT_EQ(d.CurrentColour, kGreen);
    EXPECT_EQ(sampleMiddle(), kGreenPixel);
    expectConsistent();
}

// The sample shows the line type and colour new objects take: the start's,
// the highlighted object's, a line type preset from a code, and the new
// editable layer's colour as the default.
TEST_F(TopBarTest, TheSampleFollowsTheHighlightedObjectsStyle) {
    addLayer(2, 2, drawmap_test::kGreen, drawmap_test::kThin);
    setLayerFlag(2, "Wybieralna", true);
    const std::int32_t blue = addObject('o', 1, {{20, 20}, {100, 20}}, kBlueW, 0x0001);
    const std::int32_t wide = addObject('z', 1, {{20, 60}, {100, 60}, {100, 100}}, -1, 0x0401);
    const std::int32_t plain = addObject('o', 2, {{20, 150}, {120, 150}}, -1, 0x0001);
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    DrawInput& d = c.Drawing();
    EXPECT_EQ(shownSample(), w.LineStyleSampleImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(sampleMiddle(), kRedPixel) << "the start's style in the editable layer's colour";

    struct Step {
        std::int32_t id;
        char kind;
        std::int32_t lineType, colour;
        QRgb middle;
        int rows;
    } const steps[] = {
        {blue, 'o', 0x0001, kBlueW, kBluePixel, 1},
        {wide, 'z', 0x0401, -1, kRedPixel, 2},
        {plain, 'o', 0x0001, -1, kRedPixel, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        c.HighlightElement(s.id, s.kind);
        EXPECT_EQ(d.CurrentLineType, s.lineType);
        EXPECT_EQ(d.CurrentColour, s.colour);
        EXPECT_EQ(sampleMiddle(), s.middle);
        EXPECT_EQ(sampleRows(), s.rows);
    }

    // Its layer made editable: the layer's colour is the default now.
    w.LayerCommands().Run(0);
    EXPECT_EQ(c.EditableLayer(), 2);
    EXPECT_EQ(sampleMiddle(), 0xFF00C000u);

    // A line type preset from a code (the K1 objects' palette).
    c.ClearHighlight();
    d.StartObjectFromCode('o', 0x0401, -1, -1, -1);
    EXPECT_EQ(sampleRows(), 2);
    EXPECT_EQ(shownSample(), w.LineStyleSampleImage().convertToFormat(QImage::Format_RGB32));
    expectConsistent();
}
