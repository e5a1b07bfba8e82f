/*
 * Turns tablet packets into the press, move and release calls that the mouse would make on the map
 * controller. A packet is read only while the tablet is on; its raw reading goes through the
 * coefficients to a map position, and its buttons are compared with the previous packet's to find
 * what changed. Presses, moves and releases of button 0 then run inside a frame that lends the
 * controller the exact map position and a search tolerance. That tolerance sits in one slot shared
 * by the program's windows and is put back when the frame ends.
 */
#include "map/control/digitiserinput.h"

#include <cmath>

#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

using kavro::digitiser::ButtonFlag;
using kavro::digitiser::TabletPacket;

namespace {

// The map window whose tablet event is being handled, with its tolerance.
struct ActiveTablet {
    const MapController* map = nullptr;
    double tolerance = 0;
};

// One slot for the whole program, empty until a frame fills it; the stored address tells which
// window the tolerance belongs to.
ActiveTablet& activeTablet() {
    static ActiveTablet a;
    return a;
}

}  // namespace

double TabletSearchTolerance(const MapController& map) {
    const ActiveTablet& a = activeTablet();
    // Another window asking during the event gets 0, because the addresses differ.
    return a.map == &map ? a.tolerance : 0;
}

bool& DigitiserInput::ResyncFlag() {
    static bool flag = false;
    return flag;
}

void DigitiserInput::SwitchOn(const kavro::digitiser::DigitizerCoefficients& c) {
    DigitizerCoefficients = c;
    DigitizerTolerance = 0;
    DigitizerOn = true;
}

void DigitiserInput::DigitizerDataAvailable(kavro::digitiser::PacketSource& port, kavro::digitiser::TabletType type) {
    if (!DigitizerOn) return;
    // The packet starts at the last raw position with no button down, before the reader is handed
    // it.
    TabletPacket p{DigitizerLastRaw[0], DigitizerLastRaw[1], 0};
    if (!kavro::digitiser::ReadDigitizerPacket(port, type, ResyncFlag(), p)) return;
    Packet(p);
}

std::array<double, 2> DigitiserInput::MapPosition(std::int32_t u, std::int32_t v) const {
    const auto& c = DigitizerCoefficients;
    const long double U = u, V = v;
    // With c = {100, 200, 0, 0.5, 0.5, 0}, u = 10 and v = 20 give X = 100 + 0.5·10 = 105 and Y =
    // 200 + 0.5·20 = 210.
    return {static_cast<double>(c[0] + c[2] * V + c[4] * U), static_cast<double>(c[1] + c[3] * V + c[5] * U)};
}

double DigitiserInput::TabletTolerance() const {
    const auto& c = DigitizerCoefficients;
    // The offsets c0 and c1 do not enter: with the other four at 0, 0.5, 0.5 and 0 the result is
    // 10 × √0.5, about 7.07.
    return 10.0 * std::sqrt(c[2] * c[2] + c[3] * c[3] + c[4] * c[4] + c[5] * c[5]);
}

void DigitiserInput::Packet(const TabletPacket& p) {
    const auto [x, y] = MapPosition(p.u, p.v);
    std::array<bool, 4> pressed{}, released{};
    for (int i = 0; i < 4; ++i) {
        const bool down = (p.buttons & ButtonFlag(i + 1)) != 0;
        // A button counts as pressed only in the first packet that has it down; while it stays
        // down it gives neither a press nor a release.
        pressed[static_cast<std::size_t>(i)] = down && !DigitizerButtons[static_cast<std::size_t>(i)];
        released[static_cast<std::size_t>(i)] = !down && DigitizerButtons[static_cast<std::size_t>(i)];
        DigitizerButtons[static_cast<std::size_t>(i)] = down;
    }
    const bool moved = p.u != DigitizerLastRaw[0] || p.v != DigitizerLastRaw[1];
    // Buttons and raw position are stored before any handler runs, and a packet that changes only
    // buttons brings no move.
    DigitizerLastRaw = {p.u, p.v};
    for (int i = 0; i < 4; ++i)
        if (pressed[static_cast<std::size_t>(i)]) DigitizerButtonDown(i, x, y);
    if (moved) DigitizerMove(x, y);
    for (int i = 0; i < 4; ++i)
        if (released[static_cast<std::size_t>(i)]) DigitizerButtonUp(i, x, y);
}

template <class F>
void DigitiserInput::frame(double x, double y, F&& f) {
    MapController& m = map_;
    const MapPoint exact{x, y};
    // The tools are handed the tablet's map position; the controller's
    // state is put back whatever happens.
    struct Restore {
        DigitiserInput& d;
        MapController& m;
        std::optional<MapPoint> point;
        ActiveTablet active;
        ~Restore() {
            // These run on an exception too; the point and the slot return to their earlier
            // values, the tolerance to 0.
            m.TabletPoint = point;
            d.DigitizerTolerance = 0;
            activeTablet() = active;
        }
    } restore{*this, m, m.TabletPoint, activeTablet()};
    m.TabletPoint = exact;
    DigitizerTolerance = TabletTolerance();
    activeTablet() = {&m, DigitizerTolerance};
    const int px = m.Renderer().ScreenX(x, y), py = m.Renderer().ScreenY(x, y);
    f(px, py);
}

void DigitiserInput::DigitizerButtonDown(int button, double x, double y) {
    frame(x, y, [&](int px, int py) {
        MapController& m = map_;
        const int t = m.CurrentTool();
        switch (button) {
        case 0:
            if (t == tool::Select && ClickToolbarUnderMouse && ClickToolbarUnderMouse()) break;
            if (t == tool::Centre) {
                // Centred on the tablet's position itself, not its pixel's.
                const MapPoint c = m.ConstrainPointer(MapPoint{x, y});
                m.CentreOn(c.X, c.Y);
                m.MouseX = x;
                m.MouseY = y;
                if (m.OnRedrawn) m.OnRedrawn();
                break;
            }
            m.MouseDown(MouseEvent{MouseButton::Left, 0, px, py});
            // Written after the call, so that the exact position replaces whatever the pixel-based
            // handling left there.
            m.MouseX = x;
            m.MouseY = y;
            break;
        case 1:
            // Finishing the input: the objects and lines are stored, the
            // circle and arc inputs given up, as their keys do.
            if (m.EditableLayer() < 1) break;
            if (t == 4 || t == 7 || t == 19 || t == 20) m.ToolKey(t, MapKey::Enter);
            else if (t == 15 || t == 16 || t == 29) m.ToolKey(t, MapKey::Escape);
            break;
        case 2:
            if (m.Presentation().Popup != MapPopup::None && PopupAt) PopupAt(px, py);
            break;
        case 3:
            if (t != tool::Select) m.SetTool(tool::Select);
            break;
        default: break;
        }
    });
    // Called outside the frame, when the tolerance has already been put back.
    if (Changed) Changed();
}

void DigitiserInput::DigitizerMove(double x, double y) {
    frame(x, y, [&](int px, int py) {
        map_.MouseX = x;
        map_.MouseY = y;
        if (ShowCoordinates) ShowCoordinates();
        // True leaves the lambda only: the tool gets no move from here, but Changed is still
        // called.
        if (MoveMouseTo && MoveMouseTo(px, py)) return;
        map_.MouseMove(MouseEvent{MouseButton::Left, 0, px, py});
        map_.MouseX = x;
        map_.MouseY = y;
    });
    if (Changed) Changed();
}

void DigitiserInput::DigitizerButtonUp(int button, double x, double y) {
    // The other buttons act on the press alone.
    if (button != 0) return;
    frame(x, y, [&](int px, int py) { map_.MouseUp(MouseEvent{MouseButton::Left, 0, px, py}); });
    if (Changed) Changed();
}

}  // namespace kavro::mapwindow
