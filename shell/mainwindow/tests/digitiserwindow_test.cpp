// The digitising tablet reached as a user reaches it: the main window's
// "&Digitizer" over the active map window opens "Kalibracja Dig"; a
// recorded session through a pseudo-terminal calibrates the tablet and then
// points on the map.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "compute/digitiser/serialport.h"
#include "compute/digitiser/testsupport/ptytablet.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "map/window/Tmapa.h"
#include "map/window/digitisercalibrationdialog.h"
#include "map/control/digitiserinput.h"
#include "map/window/digitiserwindow.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::digitiser::testsupport::Packet;
using kavro::digitiser::testsupport::ProcessUntil;
using kavro::digitiser::testsupport::PtyTablet;
using kavro::digitiser::testsupport::ReadSession;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mapwindow::Tkal_dig;

std::string session(const char* name) {
    return std::string(KAVRO_SOURCE_DIR) + "/compute/digitiser/tests/data/" + name;
}

// The terrain of the recorded calibration: a similarity of scale 0.025 and
// rotation 30 degrees from tablet (X = v, Y = u) into the 2000 system.
std::array<double, 2> terrainOf(double u, double v) {
    const double c = 0.025 * std::cos(M_PI / 6), s = 0.025 * std::sin(M_PI / 6);
    return {5500100.0 + c * v - s * u, 7500200.0 + s * v + c * u};
}

class DigitiserWindowTest : public MapWindowsFixture {
protected:
    void SetUp() override {
        MapWindowsFixture::SetUp();
        kavro::mapwindow::DigitiserInput::ResyncFlag() = false;
        // The mouse cursor away from the map: tablet moves go to the tool.
        QCursor::setPos(-5000, -5000);
    }
    void TearDown() override {
        MapWindowsFixture::TearDown();
    }
    static void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
    // Sends packets one at a time, each read before the next goes.
    static bool play(PtyTablet& tablet, kavro::digitiser::TabletPort& port, const std::vector<Packet>& packets,
                     std::size_t& sent, const std::function<std::size_t()>& arrived) {
        for (const Packet& p : packets) {
            if (!tablet.Send(p)) return false;
            sent += p.size();
            if (!ProcessUntil([&] { return arrived() + port.waiting() == sent; })) return false;
        }
        return true;
    }
};

TEST_F(DigitiserWindowTest, CalibratedFromTheMapMenuThenPointsOnTheMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Digitiser(), nullptr);
    // The fitting points in the map's point table, typed by number in the dialog.
    Ttabele& table = map->Content()->Controller().Table();
    const int tablet3[3][2] = {{1000, 2000}, {30000, 4000}, {15000, 40000}};
    PointStoreSession store;
    store.Hooks = kavro::edits::MapPointHooks();
    for (int i = 0; i < 3; ++i) {
        PointRecord p;
        p.number = std::to_string(101 + i);
        const auto t = terrainOf(tablet3[i][0], tablet3[i][1]);
        p.X = t[0];
        p.Y = t[1];
        StorePoint(store, p, nullptr, &table);
    }
    EndPointStore(store, &table);
    PtyTablet tablet;
    ASSERT_TRUE(tablet.ok());
    // The activation hands the map window its port: here the pseudo-terminal.
    kavro::mapwindow::DigitiserCalibrationOptions options;
    options.port.device = tablet.Device();
    map->Digitiser()->DigitizerActivation(true, options);

    // Cancelled: the tablet stays off and the item unchecked.
    bool cancelledShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tkal_dig*>(QApplication::activeModalWidget());
        if (!dialog) return;
        cancelledShown = dialog->windowTitle() == "Kalibracja Dig";
        dialog->BitBtn2->click();
    });
    trigger(*form, CommandId::Digitizer1);
    EXPECT_TRUE(cancelledShown);
    EXPECT_FALSE(CommandAction(*form, CommandId::Digitizer1)->isChecked());
    EXPECT_FALSE(map->Digitiser()->Input().DigitizerOn);

    const std::vector<Packet> calibration = ReadSession(session("calibration_6byte.hex"));
    ASSERT_FALSE(calibration.empty());
    int rows = 0;
    bool openOnOneRow = false, portOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tkal_dig*>(QApplication::activeModalWidget());
        if (!dialog) return;
        portOpen = dialog->Port().IsOpen();
        std::size_t sent = 0, arrived = 0;
        kavro::digitiser::TabletPort& port = dialog->Port();
        // Count what the dialog reads: its own handler runs first.
        auto handler = port.DataAvailable;
        port.DataAvailable = [&, handler] {
            const std::size_t before = port.waiting();
            handler();
            arrived += before - port.waiting();
        };
        if (!play(tablet, port, calibration, sent, [&] { return arrived; })) return;
        for (int i = 0; i < 3; ++i) {
            const auto& row = dialog->Calibration().Rows[static_cast<std::size_t>(i)];
            if (row.NumberD.empty() || row.Xd != tablet3[i][1] || row.Yd != tablet3[i][0]) continue;
            dialog->CellTyped(i, 0, QString::number(101 + i));
            const auto t = terrainOf(tablet3[i][0], tablet3[i][1]);
            if (row.NumberT == std::to_string(101 + i) && std::abs(row.Xt - t[0]) < 0.01 && std::abs(row.Yt - t[1]) < 0.01)
                ++rows;
            if (i == 0) {
                // One fitting point: "Ok" keeps the dialog open.
                dialog->BitBtn1->click();
                openOnOneRow = dialog->isVisible();
            }
        }
        dialog->helm_btn->click();
        dialog->BitBtn1->click();
        if (dialog->isVisible()) dialog->BitBtn2->click();
    });
    trigger(*form, CommandId::Digitizer1);
    // The window is active again after the dialog, with the port of the test.
    QApplication::processEvents();
    map->Digitiser()->DigitizerActivation(true, options);
    EXPECT_TRUE(portOpen);
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(openOnOneRow);
    ASSERT_TRUE(CommandAction(*form, CommandId::Digitizer1)->isChecked());
    ASSERT_TRUE(map->Digitiser()->Input().DigitizerOn);
    ASSERT_TRUE(map->Digitiser()->Port().IsOpen());

    // The tablet points on the map: a press of button 1 at u = 8000, v = 9000.
    const std::vector<Packet> input = ReadSession(session("mapinput_6byte.hex"));
    ASSERT_GE(input.size(), 2u);
    kavro::digitiser::TabletPort& port = map->Digitiser()->Port();
    std::size_t sent = 0, arrived = 0;
    auto handler = port.DataAvailable;
    port.DataAvailable = [&, handler] {
        const std::size_t before = port.waiting();
        handler();
        arrived += before - port.waiting();
    };
    ASSERT_TRUE(play(tablet, port, {input[0], input[1]}, sent, [&] { return arrived; }));
    const kavro::mapwindow::MapController& c = map->Content()->Controller();
    const auto want = terrainOf(8000, 9000);
    // The table keeps the fitting points to the centimetre.
    EXPECT_NEAR(c.MouseX, want[0], 0.02);
    EXPECT_NEAR(c.MouseY, want[1], 0.02);
    EXPECT_EQ(map->Digitiser()->Input().DigitizerLastRaw, (std::array<std::int32_t, 2>{8000, 9000}));

    // Switched off by the item: unchecked, the port closed.
    trigger(*form, CommandId::Digitizer1);
    EXPECT_FALSE(CommandAction(*form, CommandId::Digitizer1)->isChecked());
    EXPECT_FALSE(map->Digitiser()->Input().DigitizerOn);
    EXPECT_FALSE(map->Digitiser()->Port().IsOpen());
}

// Button 1 of the tablet over the top bar clicks the button under the
// cursor on whichever of the three panels it lies.
TEST_F(DigitiserWindowTest, TheTabletClicksTheButtonUnderTheCursorOnEveryPanel) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Digitiser(), nullptr);
    kavro::mapwindow::Tmapa& m = *map->Content();
    QApplication::processEvents();
    const std::function<bool()>& click = map->Digitiser()->Input().ClickToolbarUnderMouse;
    ASSERT_TRUE(click);
    QCursor::setPos(-5000, -5000);
    EXPECT_FALSE(click());
    const auto pointAt = [](QToolBar* bar, const char* name) {
        QAction* a = bar->findChild<QAction*>(name);
        QWidget* w = a ? bar->widgetForAction(a) : nullptr;
        if (w) QCursor::setPos(w->mapToGlobal(w->rect().center()));
        return a;
    };
    QAction* information = pointAt(m.Panel3(), "Informacja");
    ASSERT_NE(information, nullptr);
    const bool was = information->isChecked();
    EXPECT_TRUE(click());
    EXPECT_NE(information->isChecked(), was);
    const std::uint64_t redraws = m.Controller().RedrawCount();
    ASSERT_NE(pointAt(m.Panel4(), "SpeedButton12"), nullptr);
    EXPECT_TRUE(click());
    EXPECT_GT(m.Controller().RedrawCount(), redraws);
    ASSERT_NE(pointAt(m.Panel2(), "SpeedButton1"), nullptr);
    EXPECT_TRUE(click());
    EXPECT_EQ(m.Controller().CurrentTool(), kavro::mapwindow::tool::ZoomIn);
}

TEST_F(DigitiserWindowTest, CalibrationGridEnterMovesOnAndJumpsAfterAFetchedNumber) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    Ttabele& table = map->Content()->Controller().Table();
    PointRecord p;
    p.number = "101";
    p.X = 5500100;
    p.Y = 7500200;
    PointStoreSession store;
    store.Hooks = kavro::edits::MapPointHooks();
    StorePoint(store, p, nullptr, &table);
    EndPointStore(store, &table);
    PtyTablet tablet;
    ASSERT_TRUE(tablet.ok());
    kavro::mapwindow::DigitiserCalibrationOptions options;
    options.port.device = tablet.Device();
    map->Digitiser()->DigitizerActivation(true, options);

    using Cell = std::pair<int, int>;
    std::vector<Cell> cells;
    const auto key = [](QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    std::string fetchedX;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tkal_dig*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QTableWidget* t = dialog->tabela;
        const auto at = [t] { return Cell{t->currentRow(), t->currentColumn()}; };
        // Typed into a cell editor and ended with Enter.
        const auto type = [&](int row, int column, const char* text) {
            t->setCurrentCell(row, column);
            if (!t->item(row, column)) t->setItem(row, column, new QTableWidgetItem);
            t->editItem(t->item(row, column));
            QLineEdit* editor = t->viewport()->findChild<QLineEdit*>();
            if (!editor) return;
            editor->setText(text);
            key(editor);
            cells.push_back(at());
        };
        const auto enter = [&] {
            key(t);
            cells.push_back(at());
        };
        type(0, 0, "101");  // found: on to X
        fetchedX = t->item(0, 1) ? t->item(0, 1)->text().toStdString() : "";
        enter();            // out of X after the fetch: the next row's number
        type(1, 0, "999");  // not found: on to X
        enter();            // no jump
        t->setCurrentCell(4, 5);
        enter();  // after the last column the next row
        t->setCurrentCell(99, 5);
        enter();  // the last cell stays
        dialog->BitBtn2->click();
    });
    trigger(*form, CommandId::Digitizer1);
    EXPECT_EQ(fetchedX.substr(0, 8), "5500100.");
    EXPECT_EQ(cells, (std::vector<Cell>{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {5, 0}, {99, 5}}));
}

}  // namespace

