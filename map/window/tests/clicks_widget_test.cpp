// The map window as the user meets it on the first day: a refused click says
// why in the status bar, the click sounds go quiet without an audio device,
// the view and the overview come back as they were left, a view needs a name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "map/interact/Tfw_snape.h"
#include "map/render/trysuj.h"
#include "map/window/Tmapa.h"
#include "map/control/drawtool.h"
#include "map/control/overview.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/toolsound.h"
#include "map/control/views.h"
#include "map/window/viewswindow.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class MapClicksTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        addObject('z', 1, {{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    }
    void TearDown() override {
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // The map window shown at `size`, its view at 1 cm a pixel with the
    // map's origin in the top-left corner unless the map keeps a view.
    Tmapa& openWindow(QSize size = {400, 320}, const MapWindowOptions* options = nullptr, bool placeView = true) {
        auto c = MapController::Create(list(), "T1", project(), options ? *options : windowOptions(),
                                       geometry(320, 240));
        EXPECT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(size);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        QApplication::processEvents();
        if (placeView) window_->Controller().SetView({0.01, 0, 0, 0});
        QApplication::processEvents();
        return *window_;
    }
    void closeWindow() {
        window_.reset();
        QApplication::processEvents();
    }
    // A tool button of the tool bar pressed.
    static void press(Tmapa& w, const char* name) {
        QAction* a = w.Panel2()->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        QWidget* b = w.Panel2()->widgetForAction(a);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void click(Tmapa& w, QPoint p) {
        QTest::mouseMove(w.Im(), p);
        QTest::mouseClick(w.Im(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    static QString status(Tmapa& w) {
        auto* l = w.findChild<QLabel*>("mf_Panel6");
        return l ? l->text() : QString("(no status panel)");
    }
    // "zaczepiaj bez punktu" checked in the snapping window.
    static void allowFreeClicks(Tmapa& w) {
        w.ShowSnapping();
        ASSERT_NE(w.Snapping(), nullptr);
        QTest::mouseClick(w.Snapping()->chkzacz, Qt::LeftButton);
        ASSERT_TRUE(w.Controller().Settings().SnapFreeClicks);
        w.Snapping()->hide();
    }
    static bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }
    // The layer's red, or the cyan it turns into under the overview's inverting frame.
    static bool isLayerInk(QRgb c) { return isRed(c) || (qRed(c) < 100 && qGreen(c) > 150 && qBlue(c) > 150); }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

// With the snapping a new map has (points only, no free clicks) a click on
// empty map is refused: the status bar says why and what lets it through,
// until the mouse moves on; a click on a point is taken.
TEST_F(MapClicksTest, ARefusedClickSaysWhyInTheStatusBar) {
    addPoints({{100, 100}}, 1);
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    ASSERT_FALSE(c.Settings().SnapFreeClicks);
    press(w, "SpeedButton4");
    ASSERT_EQ(c.CurrentTool(), tool::ClosedObject);
    EXPECT_EQ(status(w), "Edytowalna : W1");

    click(w, {180, 150});
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(c.Drawing().LastSound, 1);
    const QString refused = status(w);
    EXPECT_TRUE(refused.startsWith(QString::fromUtf8("Kliknięcie odrzucone: brak punktu w zasięgu przyciągania (1.5 mm)")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QString::fromUtf8("„zaczepiaj bez punktu”"))) << refused.toStdString();
    EXPECT_TRUE(ui_.shown().empty()) << "the refusal is no message box";
    // A small tremble of the hand keeps it; moving on clears it.
    QTest::mouseMove(w.Im(), {183, 152});
    QApplication::processEvents();
    EXPECT_EQ(status(w), refused);
    QTest::mouseMove(w.Im(), {240, 150});
    QApplication::processEvents();
    EXPECT_FALSE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone"))) << status(w).toStdString();

    // On the point the click is taken.
    click(w, {101, 100});
    EXPECT_EQ(c.VertexCount, 1);
    EXPECT_EQ(c.Drawing().LastSound, 2);
    EXPECT_FALSE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone")));

    // Refused again, then a tool change takes the word away.
    click(w, {180, 150});
    EXPECT_EQ(c.VertexCount, 1);
    EXPECT_TRUE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone")));
    QTest::keyClick(w.Im(), Qt::Key_Escape);
    press(w, "SpeedButton6");
    EXPECT_EQ(status(w), "Edytowalna : W1");

    // "zaczepiaj bez punktu" lets the same click through.
    allowFreeClicks(w);
    press(w, "SpeedButton4");
    click(w, {180, 150});
    EXPECT_EQ(c.VertexCount, 1);
    EXPECT_EQ(c.Drawing().LastSound, 4);
    EXPECT_FALSE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone")));
}

// A visible label of the window whose text is `text` and which has the room
// to show all of it; null when none has.
static const QLabel* labelShowingWhole(const Tmapa& w, const QString& text) {
    for (const QLabel* l : w.findChildren<QLabel*>()) {
        if (l->text() != text || !l->isVisibleTo(&w)) continue;
        const QRect inWindow(l->mapTo(&w, QPoint()), l->size());
        if (!w.rect().contains(inWindow)) continue;
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        const QFontMetrics fm(l->font());
        const QRect needed = l->wordWrap() ? fm.boundingRect(room, Qt::TextWordWrap | l->alignment(), text)
                                           : QRect(0, 0, fm.horizontalAdvance(text), fm.height());
        if (needed.width() <= room.width() && needed.height() <= room.height()) return l;
    }
    return nullptr;
}

// In the size the map window opens at, the status panel has room for the
// first words of the reason only: the whole reason is shown over the status
// bar until the mouse moves on.
TEST_F(MapClicksTest, TheWholeReasonOfARefusedClickIsShownOverTheStatusBar) {
    addPoints({{100, 100}}, 1);
    Tmapa& w = openWindow({630, 510});
    press(w, "SpeedButton4");
    click(w, {180, 150});
    const QString refused = status(w);
    ASSERT_TRUE(refused.startsWith(QString::fromUtf8("Kliknięcie odrzucone"))) << refused.toStdString();

    QPointer<const QLabel> whole = labelShowingWhole(w, refused);
    ASSERT_NE(whole, nullptr) << "no label has room for: " << refused.toStdString();
    const QWidget* bar = w.findChild<QWidget*>("Panel5");
    ASSERT_NE(bar, nullptr);
    const QRect barInWindow(bar->mapTo(&w, QPoint()), bar->size());
    const QRect wholeInWindow(whole->mapTo(&w, QPoint()), whole->size());
    EXPECT_EQ(wholeInWindow.bottom(), barInWindow.bottom());
    EXPECT_EQ(wholeInWindow.left(), barInWindow.left());
    EXPECT_EQ(wholeInWindow.width(), barInWindow.width());

    // A narrower window gives it more lines, still whole.
    w.resize(420, 510);
    QApplication::processEvents();
    EXPECT_NE(labelShowingWhole(w, refused), nullptr);

    // The mouse moving on takes it away.
    QTest::mouseMove(w.Im(), {260, w.Im()->height() - 5});
    QApplication::processEvents();
    EXPECT_FALSE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone")));
    ASSERT_FALSE(whole.isNull());
    EXPECT_FALSE(whole->isVisible());
}

// The shipped sounds: four short PCM wave files.
TEST_F(MapClicksTest, TheShippedClickSoundsAreShortWaveFiles) {
    const char* source = std::getenv("KAVRO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::filesystem::path p = std::filesystem::path(source) / "data" / "wavy" / (std::to_string(n) + ".wav");
        std::ifstream f(p, std::ios::binary);
        ASSERT_TRUE(f) << p;
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        const auto u16 = [&](std::size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(u16(20), 1u) << "PCM";
        const unsigned channels = u16(22), rate = u32(24), bits = u16(34);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        const double seconds = static_cast<double>(u32(40)) / (rate * channels * bits / 8);
        EXPECT_GT(seconds, 0.01);
        EXPECT_LT(seconds, 0.5);
    }
}

// With the sound option on and no audio output at all (no sound server), a
// click's sound finds no device: the sounds go off for good, the program is
// told to switch its option off, and nothing is shown to the user.
TEST_F(MapClicksTest, TheClickSoundsGoOffQuietlyWithoutAnAudioDevice) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/kavro-no-sound-server");
    qputenv("PULSE_NO_AUTOSPAWN", "1");
    const char* source = std::getenv("KAVRO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    MapWindowOptions o = windowOptions();
    o.Sounds = true;
    o.SoundFolder = (std::filesystem::path(source) / "data" / "wavy").string();
    Tmapa& w = openWindow({400, 320}, &o);
    MapController& c = w.Controller();
    ASSERT_TRUE(c.Drawing().SoundsOn);
    QSignalSpy off(&w, &Tmapa::soundsSwitchedOff);
    press(w, "SpeedButton4");
    click(w, {180, 150});
    EXPECT_EQ(c.Drawing().LastSound, 1);
    EXPECT_EQ(w.Sounds().LastFile(), std::string()) << "no device: nothing was handed to it";
    EXPECT_FALSE(c.Drawing().SoundsOn);
    EXPECT_EQ(off.count(), 1);
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_TRUE(status(w).startsWith(QString::fromUtf8("Kliknięcie odrzucone")));
    // Later clicks stay silent and say nothing more.
    allowFreeClicks(w);
    press(w, "SpeedButton4");
    click(w, {180, 150});
    EXPECT_EQ(c.VertexCount, 1);
    EXPECT_EQ(off.count(), 1);
    EXPECT_TRUE(ui_.shown().empty());
}

// Closed in one size and opened in another, the map shows the same place in
// the middle of the window, its content on the screen.
TEST_F(MapClicksTest, TheViewComesBackCentredWhateverSizeTheWindowOpensIn) {
    struct Case {
        QSize closedAt, openedAt;
    };
    const Case cases[] = {{{400, 320}, {700, 520}}, {{700, 520}, {400, 320}}, {{520, 400}, {520, 400}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.closedAt.width() << "x" << k.closedAt.height() << " -> "
                                        << k.openedAt.width() << "x" << k.openedAt.height());
        Tmapa& w = openWindow(k.closedAt);
        MapController& c = w.Controller();
        // The square in the middle of the view.
        c.CentreOn(-0.4, 0.4);
        QApplication::processEvents();
        const MapPoint centre = c.Centre();
        closeWindow();

        Tmapa& again = openWindow(k.openedAt, nullptr, false);
        MapController& d = again.Controller();
        EXPECT_EQ(d.Geometry().ImageWidth, again.Im()->width());
        EXPECT_NEAR(d.Centre().X, centre.X, 0.011);
        EXPECT_NEAR(d.Centre().Y, centre.Y, 0.011);
        // The square's corner pixel is on the image.
        const kavro::gdi::Point corner = d.Renderer().MapToPixel({-0.2, 0.2});
        EXPECT_GE(corner.x, 0);
        EXPECT_GE(corner.y, 0);
        EXPECT_LT(corner.x, again.Im()->width());
        EXPECT_LT(corner.y, again.Im()->height());
        closeWindow();
    }
}

// A building drawn in the window is in the overview when the map opens
// again, and the overview's frame stands where the view is.
TEST_F(MapClicksTest, TheOverviewShowsWhatWasDrawnWhenTheMapOpensAgain) {
    {
        Tmapa& w = openWindow();
        EXPECT_FALSE(w.OverviewLogic().LoadedFromFile());
        allowFreeClicks(w);
        press(w, "SpeedButton4");
        for (QPoint p : {QPoint(200, 120), QPoint(280, 120), QPoint(280, 180), QPoint(200, 180)}) click(w, p);
        QTest::keyClick(w.Im(), Qt::Key_Return);
        ASSERT_GT(w.Controller().Drawing().LastStoredObject, 0);
        closeWindow();
    }
    Tmapa& w = openWindow({400, 320}, nullptr, false);
    Overview& o = w.OverviewLogic();
    ASSERT_TRUE(o.LoadedFromFile());
    // The new building's middle (2.4 m east, 1.5 m south of the origin) and
    // its north-west corner in the picture.
    const kavro::gdi::Point p = o.Renderer().MapToPixel({-1.5, 2.4});
    const kavro::gdi::Point q = o.Renderer().MapToPixel({-1.2, 2.0});
    int red = 0;
    for (int y = std::min(p.y, q.y) - 2; y <= std::max(p.y, q.y) + 2; ++y)
        for (int x = std::min(p.x, q.x) - 2; x <= std::max(p.x, q.x) + 2; ++x)
            if (x >= 0 && y >= 0 && x < o.Picture().width() && y < o.Picture().height())
                red += isLayerInk(o.Picture().pixel(x, y));
    EXPECT_GT(red, 0) << "the building is in the overview";
    // The frame stands around what the view shows.
    EXPECT_TRUE(o.FrameShown());
    EXPECT_TRUE(o.PointInFrame(o.Renderer().MapToPixel(w.Controller().Centre())));
    EXPECT_FALSE(o.PointInFrame(o.Renderer().MapToPixel({-50, -50})));
}

// "Zapisz bieżący widok" with no name (or blanks only) writes nothing and
// says a name is needed; a real name makes its file and its list entry.
TEST_F(MapClicksTest, AViewNeedsAName) {
    Tmapa& w = openWindow();
    w.ShowViews();
    ViewsWindow* views = w.Views();
    ASSERT_NE(views, nullptr);
    auto* save = views->findChild<QToolButton*>("sb_wid_save");
    ASSERT_NE(save, nullptr);
    const std::string folder = w.Controller().MapFolder();
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        ui_.clear();
        ui_.queueText(std::string(name));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / (std::string(name) + ".wid")));
        EXPECT_TRUE(ListViews(folder).empty());
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Podaj nazwę widoku.");
    }
    ui_.clear();
    ui_.queueText(std::string("Dom"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "Dom.wid"));
    EXPECT_EQ(ListViews(folder), std::vector<std::string>{"Dom"});
    EXPECT_TRUE(ui_.shown().empty());
}
