/*
 * Drives a DigitiserInput with tablet packets and checks which presses, moves, releases and keys
 * reach the map tools, at which map position and with which search tolerance. The fixture puts a
 * recording spy in front of the tool handlers of a real MapController, so the recorded calls still
 * take effect and a test can also check the current tool, the view or the readout. Packets are
 * handed over directly, as bytes in a queue, or as bytes through a pseudo-terminal. DigitiserInput
 * remembers the last position and buttons, so the order of packets within a test matters.
 */
#include "map/control/digitiserinput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "compute/digitiser/serialport.h"
#include "compute/digitiser/testsupport/ptytablet.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::digitiser::ButtonFlag;
using kavro::digitiser::DigitizerButtons;
using kavro::digitiser::TabletPacket;
using window_test::WindowFixture;

namespace {

// Flags for a packet's button field; they combine with |, and 0 means that no button is held.
constexpr DigitizerButtons B1 = ButtonFlag(1), B2 = ButtonFlag(2), B3 = ButtonFlag(3), B4 = ButtonFlag(4);

// X = 1 + 0.001·v, Y = 2 + 0.001·u.
const kavro::digitiser::DigitizerCoefficients Coefficients = {1.0, 2.0, 0.001, 0.0, 0.0, 0.001};

// One call seen by the spy, with its position in map coordinates. Keys are recorded under "enter",
// "escape" or "key", depending on which key arrived.
struct Event {
    std::string kind;  // "press", "move", "release", "key"
    int tool;
    double x, y;
    // Positions come out of floating-point sums such as 1 + 0.001·2600, so they are compared
    // within 1e-9. That is far below the 0.001 that one raw tablet unit is worth here, so a shift
    // of a single unit still counts as a difference.
    bool operator==(const Event& o) const {
        return kind == o.kind && tool == o.tool && std::abs(x - o.x) < 1e-9 && std::abs(y - o.y) < 1e-9;
    }
};

// Lets GoogleTest print the events themselves when a comparison fails. It has to stay in the
// namespace of Event to be found.
std::ostream& operator<<(std::ostream& s, const Event& e) {
    return s << e.kind << " " << e.tool << " (" << e.x << ", " << e.y << ")";
}

// In front of the handlers of every tool code: each press, move, release
// and key is seen, then handed on.
class ToolSpy : public MapTool {
public:
    using Seen = std::function<void(const char* kind, int tool, MapPoint at)>;
    // Set hands back the handler it replaces, which is kept per tool code for forwarding and for
    // the destructor. A code without a handler gives null, hence the checks before each forwarded
    // call.
    ToolSpy(MapController& c, Seen seen) : c_(c), seen_(std::move(seen)) {
        for (int code = 0; code < ToolTable::kCodes; ++code) next_[code] = c.Tools().Set(code, this);
    }
    // Puts a handler back only where this spy is still the one in front, so a handler set later is
    // not overwritten. Stacked spies must therefore go in reverse order of creation, and the
    // controller must outlive them.
    ~ToolSpy() override {
        for (int code = 0; code < ToolTable::kCodes; ++code)
            if (c_.Tools().At(code) == this) c_.Tools().Set(code, next_[code]);
    }
    // The tool table holds this object's address, so a copy would not be the one that receives the
    // calls.
    ToolSpy(const ToolSpy&) = delete;
    ToolSpy& operator=(const ToolSpy&) = delete;
    void Press(int t, const MouseEvent& e, MapPoint at) override {
        // Recorded before forwarding, because the handler may change the tool or the view, and the
        // callback must see the state in which the call arrived.
        seen_("press", t, at);
        if (next_[t]) next_[t]->Press(t, e, at);
    }
    void Move(int t, const MouseEvent& e, MapPoint at) override {
        seen_("move", t, at);
        if (next_[t]) next_[t]->Move(t, e, at);
    }
    void Release(int t, const MouseEvent& e, MapPoint at) override {
        seen_("release", t, at);
        if (next_[t]) next_[t]->Release(t, e, at);
    }
    void Key(int t, MapKey k) override {
        // A key call carries no position, so the controller's readout stands in for it. The
        // expected "enter" events thus also check that the readout is already at the tablet's
        // position when the key is sent.
        seen_(k == MapKey::Enter ? "enter" : k == MapKey::Escape ? "escape" : "key", t, {c_.MouseX, c_.MouseY});
        if (next_[t]) next_[t]->Key(t, k);
    }
    // Forwarded without a record, so tool changes add nothing to the expected event lists.
    void Cancel(int t, int subMode) override {
        if (next_[t]) next_[t]->Cancel(t, subMode);
    }
    bool KeepsTextGhost(int t) const override { return next_[t] && next_[t]->KeepsTextGhost(t); }

private:
    MapController& c_;
    Seen seen_;
    std::array<MapTool*, ToolTable::kCodes> next_{};
};

class DigitiserInputTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // install returns the interface that was active. TearDown must put it back, since ui_ dies
        // with the fixture.
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // The flag is reached without an instance and so outlives a single test; clearing it keeps
        // one test from influencing the next.
        kavro::mapwindow::DigitiserInput::ResyncFlag() = false;
    }
    void TearDown() override {
        // The input and the spy both refer to the controller, so they go before the base fixture
        // is torn down.
        input_.reset();
        spy_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // 1 px = 1 cm, map (0, 0) at the top-left pixel; the tablet on.
    DigitiserInput& start() {
        MapController& c = open();
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = true;
        c.UpdateEditableLayerInfo();
        // Every operation the tablet reaches, with the tolerance it saw.
        const auto record = [this, &c](const char* kind, int tool, MapPoint at) {
            events_.push_back({kind, tool, at.X, at.Y});
            tolerances_.push_back(input_ ? input_->DigitizerTolerance : -1);
        };
        spy_ = std::make_unique<ToolSpy>(c, record);
        input_ = std::make_unique<DigitiserInput>(c);
        input_->SwitchOn(Coefficients);
        return *input_;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<ToolSpy> spy_;
    std::unique_ptr<DigitiserInput> input_;
    std::vector<Event> events_;
    // The value of DigitizerTolerance at the moment of each recorded event.
    std::vector<double> tolerances_;
};

TEST_F(DigitiserInputTest, PositionAndTolerance) {
    DigitiserInput& d = start();
    // With u = 1000 and v = 2000: X = 1 + 0.001·2000 = 3 and Y = 2 + 0.001·1000 = 3.
    const auto p = d.MapPosition(1000, 2000);
    EXPECT_DOUBLE_EQ(p[0], 3.0);
    EXPECT_DOUBLE_EQ(p[1], 3.0);
    d.DigitizerCoefficients = {0, 0, 0.01, 0, 0, 0.01};
    // 10·√(0.01² + 0.01²) ≈ 0.1414.
    EXPECT_NEAR(d.TabletTolerance(), 0.1414, 1e-4);
    d.DigitizerCoefficients = {5500000.0, 7500000.0, 0.02, -0.001, 0.003, 0.03};
    // With u = v the two factors of each axis add up: 0.02 + 0.003 = 0.023 for X, and -0.001 +
    // 0.03 = 0.029 for Y. The offsets run into millions, so 1e-6 leaves room for rounding.
    const auto big = d.MapPosition(1048575, 1048575);
    EXPECT_NEAR(big[0], 5500000.0 + 0.023 * 1048575, 1e-6);
    EXPECT_NEAR(big[1], 7500000.0 + 0.029 * 1048575, 1e-6);
}

TEST_F(DigitiserInputTest, PacketsBecomePressesMovesAndReleases) {
    DigitiserInput& d = start();
    MapController& c = *controller_;
    c.SetTool(tool::ClosedObject);
    // The steps build on each other: whether a packet gives a press, a move, a release or nothing
    // depends on the position and buttons of the one before. Tool 4 is the code of
    // tool::ClosedObject. For example, going from v = 2000 to 2500 moves X from 3 to 3.5 and
    // leaves Y at 3.
    const struct Step {
        const char* name;
        TabletPacket packet;
        std::vector<Event> events;
    } steps[] = {
        {"press and move: the press first", {1000, 2000, B1}, {{"press", 4, 3, 3}, {"move", 4, 3, 3}}},
        {"held and still: nothing", {1000, 2000, B1}, {}},
        {"held and moved: a move", {1000, 2500, B1}, {{"move", 4, 3.5, 3}}},
        {"released", {1000, 2500, 0}, {{"release", 4, 3.5, 3}}},
        {"the same position again: nothing", {1000, 2500, 0}, {}},
        {"u alone moves", {1200, 2500, 0}, {{"move", 4, 3.5, 3.2}}},
        {"v alone moves", {1200, 2600, 0}, {{"move", 4, 3.6, 3.2}}},
        {"buttons 1 and 2 together: 1 first", {1200, 2600, B1 | B2}, {{"press", 4, 3.6, 3.2}, {"enter", 4, 3.6, 3.2}}},
        {"both released: only button 1 releases", {1200, 2600, 0}, {{"release", 4, 3.6, 3.2}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        events_.clear();
        tolerances_.clear();
        d.Packet(s.packet);
        EXPECT_EQ(events_, s.events);
        // 10·√(0.001² + 0.001²) ≈ 0.01414 while an event is handled; once Packet returns, the
        // tolerance is back at 0.
        for (double t : tolerances_) EXPECT_NEAR(t, 10 * std::sqrt(2e-6), 1e-12);
        EXPECT_EQ(d.DigitizerTolerance, 0.0);
        if (!s.events.empty()) {
            // The readout shows the tablet's position.
            EXPECT_NEAR(c.MouseX, s.events.back().x, 1e-9);
            EXPECT_NEAR(c.MouseY, s.events.back().y, 1e-9);
        }
    }
    EXPECT_EQ(d.DigitizerLastRaw, (std::array<std::int32_t, 2>{1200, 2600}));
}

TEST_F(DigitiserInputTest, ButtonsThreeAndFourAndTheLayer) {
    DigitiserInput& d = start();
    MapController& c = *controller_;
    std::vector<std::pair<int, int>> popups;
    d.PopupAt = [&](int px, int py) { popups.emplace_back(px, py); };

    c.SetTool(tool::ClosedObject);
    d.Packet({1000, 2000, B3});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], std::make_pair(c.Renderer().ScreenX(3, 3), c.Renderer().ScreenY(3, 3)));
    d.Packet({1000, 2000, B4});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    // Lets go of button 4, so that the next packet is a new press of it, this time with the select
    // tool already current.
    d.Packet({1000, 2000, 0});
    d.Packet({1000, 2000, B4});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    d.Packet({1000, 2000, 0});

    // Without an editable layer the drawing presses and button 2 do nothing.
    setLayerFlag(1, "Edytowalna", false);
    c.UpdateEditableLayerInfo();
    c.SetTool(tool::ClosedObject);
    events_.clear();
    d.Packet({1000, 2100, B1 | B2});
    d.Packet({1000, 2100, 0});
    // Moves and releases may still come through; a press or an "enter" from button 2 fails the
    // test.
    for (const Event& e : events_) EXPECT_TRUE(e.kind == "move" || e.kind == "release") << e;
}

TEST_F(DigitiserInputTest, ZoomRectangleWithTheTablet) {
    DigitiserInput& d = start();
    MapController& c = *controller_;
    c.SetTool(tool::ZoomIn);
    const double before = c.ViewScale();
    d.Packet({0, 0, 0});
    d.Packet({200, 200, B1});  // map (1.2, 2.2): pixel (120, 20)
    EXPECT_EQ(c.CurrentTool(), tool::ZoomBox);
    // Drags the opposite corner to map (1.4, 2.6) with the button still held, so the box stays
    // open until the release.
    d.Packet({600, 400, B1});
    EXPECT_EQ(c.CurrentTool(), tool::ZoomBox);
    d.Packet({600, 400, 0});
    EXPECT_EQ(c.CurrentTool(), tool::ZoomIn);
    EXPECT_LT(c.ViewScale(), before);
}

TEST_F(DigitiserInputTest, HitTestingAndSnappingUseTheTabletTolerance) {
    DigitiserInput& d = start();
    MapController& c = *controller_;
    d.SwitchOn({1.0, 2.0, 0.05, 0.0, 0.0, 0.05});  // tolerance 10·√0.005 ≈ 0.707
    const double screen = c.SearchTolerance();
    ASSERT_GT(screen, 0.0);
    // Were the two tolerances equal, the checks below could not tell which one was in use.
    ASSERT_GT(std::abs(screen - d.TabletTolerance()), 1e-3);
    std::vector<double> seen, hit;
    c.SetTool(tool::ClosedObject);
    // Stacked in front of the fixture's spy. Being local, it is destroyed before TearDown resets
    // that one, which keeps the reverse order the destructor relies on.
    ToolSpy press(c, [&](const char* kind, int, MapPoint) {
        if (std::string(kind) != "press") return;
        seen.push_back(c.SearchTolerance());
        hit.push_back(c.HitOptions().Tolerance);
    });
    d.Packet({10, 20, B1});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0], d.TabletTolerance());
    EXPECT_DOUBLE_EQ(hit[0], d.TabletTolerance());
    // Outside a tablet event the screen's snapping radius again.
    EXPECT_DOUBLE_EQ(c.SearchTolerance(), screen);
    d.Packet({10, 20, 0});
    EXPECT_DOUBLE_EQ(c.SearchTolerance(), screen);
}

TEST_F(DigitiserInputTest, CentreToolCentresOnTheTabletPositionItself) {
    DigitiserInput& d = start();
    MapController& c = *controller_;
    c.SetTool(tool::Centre);
    // Map (3.004, 3.003): between the pixels, 1 cm each.
    d.Packet({1003, 2004, B1});
    const auto want = d.MapPosition(1003, 2004);
    EXPECT_NEAR(c.Centre().X, want[0], 1e-9);
    EXPECT_NEAR(c.Centre().Y, want[1], 1e-9);
    EXPECT_EQ(c.CurrentTool(), tool::Centre);
}

TEST_F(DigitiserInputTest, OffReadsNothing) {
    DigitiserInput& d = start();
    d.SwitchOff();
    kavro::digitiser::ByteQueue port;
    port.push({0x84, 0x07, 0x68, 0x00, 0x0F, 0x50});
    d.DigitizerDataAvailable(port, kavro::digitiser::TabletType::Kurta6Byte);
    // The bytes stay in the queue while the tablet is off, and the same six are read as one packet
    // after switching on again.
    EXPECT_EQ(port.waiting(), 6u);
    EXPECT_TRUE(events_.empty());
    d.SwitchOn(Coefficients);
    controller_->SetTool(tool::ClosedObject);
    d.DigitizerDataAvailable(port, kavro::digitiser::TabletType::Kurta6Byte);
    EXPECT_EQ(port.waiting(), 0u);
    EXPECT_EQ(events_, (std::vector<Event>{{"press", 4, 3, 3}, {"move", 4, 3, 3}}));
}

// The recorded map session played through a pseudo-terminal into the port
// the map window reads.
TEST_F(DigitiserInputTest, RecordedPacketsThroughAPseudoTerminal) {
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does.
    // The application is created once and left in place for later tests.
    static int argc = 1;
    static char name[] = "kavro_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    DigitiserInput& d = start();
    controller_->SetTool(tool::ClosedObject);
    const auto session = kavro::digitiser::testsupport::ReadSession(std::string(KAVRO_SOURCE_DIR) +
                                                                     "/compute/digitiser/tests/data/mapinput_6byte.hex");
    ASSERT_EQ(session.size(), 7u);
    kavro::digitiser::testsupport::PtyTablet tablet;
    ASSERT_TRUE(tablet.ok());
    kavro::digitiser::TabletPort port;
    kavro::digitiser::PortSettings s;
    s.device = tablet.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open());
    std::size_t arrived = 0, sent = 0;
    port.DataAvailable = [&] {
        const std::size_t before = port.waiting();
        d.DigitizerDataAvailable(port, kavro::digitiser::TabletType::Kurta6Byte);
        // Counts the bytes taken out of the port by this call. Bytes of an incomplete packet may
        // remain waiting, so the loop below adds the two numbers to know that everything sent has
        // arrived.
        arrived += before - port.waiting();
    };
    for (const auto& p : session) {
        ASSERT_TRUE(tablet.Send(p));
        sent += p.size();
        ASSERT_TRUE(kavro::digitiser::testsupport::ProcessUntil([&] { return arrived + port.waiting() == sent; }));
    }
    // One packet can give several events, in the order press, enter, move. The step from Y = 10 to
    // 10.001 is a single raw unit of u, from 8000 to 8001.
    const std::vector<Event> want = {
        {"move", 4, 7, 7},
        {"press", 4, 10, 10},   {"move", 4, 10, 10},
        {"release", 4, 10, 10},
        {"press", 4, 10, 10.001}, {"enter", 4, 10, 10.001}, {"move", 4, 10, 10.001},
        {"move", 4, 10.005, 10.001}, {"release", 4, 10.005, 10.001},
    };
    EXPECT_EQ(events_, want);
}

}  // namespace
