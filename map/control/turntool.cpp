/*
 * Lets the user swing a highlighted text or point symbol round by its handle and stores the
 * resulting angle in the tables. StartTurn tests the press against the handle and fixes Kind, Id
 * and Centre; moves then shift the rubber end held in lastX_ and lastY_, and a release turns the
 * vector from Centre into an angle. The free functions do the arithmetic without touching the map.
 * active_ guards the sequence: moves, drops and cancels do nothing unless StartTurn has succeeded.
 */
#include "map/control/turntool.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/store/Ttabele.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

constexpr double kPi = 3.14159265358979323846;

// In C++ % keeps the sign of the dividend, so a negative remainder is lifted by one period: -450
// with period 3600 becomes 3150.
int wrap(int v, int period) {
    v %= period;
    return v < 0 ? v + period : v;
}

void reportError(const kavro::db::DbError& error) { kavro::ui::showError(error.message()); }

}  // namespace

std::optional<int> DirectionTenths(double dX, double dY) {
    if (dX == 0 && dY == 0) return std::nullopt;
    // atan covers only the half plane with dY above 0; the next line adds half a turn for the
    // other half, and a dY of 0 never reaches the division. (-1, 1) gives -450 and (1, -1) gives
    // (-0.25 + 1) * 1800 = 1350.
    if (dY > 0) return static_cast<int>(std::lround(std::atan(dX / dY) * 1800 / kPi));
    if (dY < 0) return static_cast<int>(std::lround((std::atan(dX / dY) / kPi + 1) * 1800));
    return dX > 0 ? 900 : 2700;
}

std::optional<int> DirectionDegrees(double dX, double dY) {
    if (dX == 0 && dY == 0) return std::nullopt;
    int a = 0;
    if (dY > 0) a = static_cast<int>(std::lround(std::atan(dX / dY) * 180 / kPi));
    else if (dY < 0) a = static_cast<int>(std::lround((std::atan(dX / dY) / kPi + 1) * 180));
    else a = dX > 0 ? 90 : 270;
    return a < 0 ? a + 360 : a;
}

int TextKatForDirection(int tenths, int viewRotationTenths, bool toFrame, bool rotateAll) {
    int n = tenths;
    if (rotateAll || toFrame) n += viewRotationTenths;
    n = wrap(n, 3600);
    // The sign of Kat carries the orientation, so a grid result lies in -3600..-1 and cannot be
    // taken for a frame angle. Direction 900 under a view rotation of 300 gives 1200 against the
    // frame, or 900 - 3600 = -2700 against the grid when rotateAll is off.
    return toFrame ? n : n - 3600;
}

int SymbolKatForDirection(int degrees, int viewRotationTenths, double symbolSize) {
    int a = degrees;
    // The integer division drops the tenths: 350 degrees with a rotation of 155 tenths gives 350 +
    // 15 = 365, wrapped to 5.
    if (symbolSize >= 0) a += viewRotationTenths / 10;
    return wrap(a, 360);
}

std::optional<std::array<double, 2>> SymbolHandleEnd(std::span<const SymbolElement> elements, double atX, double atY,
                                                     double degrees, double f, double radius) {
    if (elements.empty()) return std::nullopt;
    // The box starts at the symbol's origin, so it contains that point even when the elements lie
    // to one side of it.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto grow = [&](double ex, double ey) {
        x0 = std::min(x0, ex), x1 = std::max(x1, ex), y0 = std::min(y0, ey), y1 = std::max(y1, ey);
    };
    for (const SymbolElement& e : elements) {
        switch (e.Kind) {
        case '1': grow(e.X1, e.Y1); break;
        case '2': case 'l': case 'p': case 'q': case 'r': grow(e.X1, e.Y1), grow(e.X2, e.Y2); break;
        case 'a': case 'e': case 'k': case 'm': case 'n':
            // X2 is a half-size for these kinds, not a coordinate: X1 = 1 with X2 = 2 spans -1..3.
            grow(e.X1 - e.X2, e.Y1 - e.X2), grow(e.X1 + e.X2, e.Y1 + e.X2);
            break;
        default: break;
        }
    }
    const double left = x0 * f - radius, right = x1 * f + radius, top = y0 * f - radius, bottom = y1 * f + radius;
    // A box of -1..1 both ways with f = 4 and radius 5 widens to -9..9, so m = max(9, 4.5) + 7.5 =
    // 16.5 and the handle ends 25.5 pixels from the point.
    const double m = std::max((right - left) / 2, (bottom - top) / 4) + 1.5 * radius;
    if (!(static_cast<double>(std::lround(m)) > 2 * radius)) return std::nullopt;
    const double a = degrees * kPi / 180, d = right + m;
    return std::array<double, 2>{atX + d * std::cos(a), atY - d * std::sin(a)};
}

TurnInput::TurnInput(MapController& map) : map_(map) {}

void TurnInput::Move(int t, const MouseEvent&, MapPoint at) {
    if ((t == tool::TextTurn || t == tool::SymbolTurn) && active_) MoveTurn(at.X, at.Y);
}

void TurnInput::Release(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::TextTurn && active_) DropTextDirection(at.X, at.Y);
    else if (t == tool::SymbolTurn && active_) DropSymbolDirection(at.X, at.Y);
}

void TurnInput::Cancel(int, int) { CancelTurn(); }

void TurnInput::rubber() { map_.Drawing().RubberSegment(Centre.X, Centre.Y, lastX_, lastY_); }

bool TurnInput::StartTurn(const MouseEvent& e, MapPoint at) {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return false;
    const char kind = kavro::interact::Lower(s.HighlightedKind);
    const double radius =
        kavro::interact::SnapRadiusPx(kavro::interact::RangeFromSnape(map_.Settings().Snape), map_.ScreenPixelsPerMetre());
    if (kind == 'n') {
        const std::array<double, 4>& h = s.TextRotationHandle;
        // Written as a negated "less than" so that NaN is refused along with the huge values.
        if (!(h[0] < 1e19 && h[2] < 1e19)) return false;
        // The text handle is compared in map units, so the pixel radius is scaled first; the
        // symbol branch compares pixels with the mouse event directly.
        const double reach = radius * map_.ViewScale();
        if (std::fabs(at.X - h[2]) > reach || std::fabs(at.Y - h[3]) > reach) return false;
        Centre = {h[0], h[1]};
    } else if (kind == 'p') {
        Ttabele& t = map_.Table();
        const Trysuj& r = map_.Renderer();
        kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::interact::PointRow row;
        if (!kavro::interact::ReadPoint(p, s.HighlightedId, row)) return false;
        if (!(std::fabs(row.X) < 1e20 && std::fabs(row.Y) < 1e20)) return false;
        const SymbolLibrary& lib = SymbolLibraryOf(r.ScaleClass);
        const std::int32_t symbol = SymbolOfCode(t.Options.Codes, row.Code);
        const SymbolIndexEntry* entry = symbol > 0 ? lib.Entry(symbol) : nullptr;
        if (!entry || entry->First == 0) return false;
        double degrees = row.Angle;
        if (map_.Options().Renderer.RotateAllTexts || entry->Size < 0) degrees += r.RotationTenths / 10.0;
        // Pixels per sheet millimetre: at a nominal scale of 500 a millimetre is 0.5 m, which at
        // 0.25 m per pixel makes 2 pixels.
        const double f = r.NominalScale * 0.001 / std::fabs(r.MetresPerPixelY);
        const auto end = SymbolHandleEnd(lib.ElementsOf(symbol), r.ScreenXF(row.X, row.Y), r.ScreenYF(row.X, row.Y),
                                         degrees, f, radius);
        if (!end || std::fabs(e.X - (*end)[0]) > radius || std::fabs(e.Y - (*end)[1]) > radius) return false;
        Centre = {row.X, row.Y};
    } else {
        return false;
    }
    Kind = kind;
    Id = s.HighlightedId;
    map_.AnchorX = Centre.X;
    map_.AnchorY = Centre.Y;
    // The rubber line starts with zero length, so the first MoveTurn has a defined old end to work
    // from.
    lastX_ = Centre.X;
    lastY_ = Centre.Y;
    active_ = true;
    map_.BeginDrag(kind == 'n' ? tool::TextTurn : tool::SymbolTurn);
    if (map_.OnRedrawn) map_.OnRedrawn();
    return true;
}

// The first rubber() call repeats the segment at its old end and the second draws the new one.
// This relies on a repeated segment erasing itself, so lastX_ and lastY_ may change only between
// the two calls.
void TurnInput::MoveTurn(double x, double y) {
    if (!active_) return;
    rubber();
    lastX_ = x;
    lastY_ = y;
    rubber();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void TurnInput::finish() {
    if (active_) rubber();
    // Cleared before EndDrag, so a Cancel raised from there would find no turn to end. EndDrag
    // itself is skipped when another tool has already taken over.
    active_ = false;
    lastX_ = Centre.X;
    lastY_ = Centre.Y;
    if (map_.CurrentTool() == tool::TextTurn || map_.CurrentTool() == tool::SymbolTurn) map_.EndDrag();
}

void TurnInput::CancelTurn() {
    if (!active_) return;
    finish();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// Writes to the element remembered in Id. A database error is shown and reported as false, and the
// tables are flushed either way.
bool TurnInput::writeAngle(bool text, double value) {
    Ttabele& t = map_.Table();
    bool written = false;
    try {
        written = text ? kavro::edits::SetTextAngle(t, Id, static_cast<std::int32_t>(value))
                                  : kavro::edits::SetSymbolAngle(t, Id, value);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
    }
    t.FlushTables();
    return written;
}

void TurnInput::DropTextDirection(double x, double y) {
    if (!active_) return;
    const std::optional<int> tenths = DirectionTenths(x - Centre.X, y - Centre.Y);
    // A release on the centre gives no direction: the turn goes on.
    if (!tenths) return;
    // Ends the drag but leaves Id and Centre as they were; the reading and writing below still
    // need Id.
    finish();
    Ttabele& t = map_.Table();
    bool toFrame = true;
    {
        kavro::db::Table n = t.N.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::interact::TextRow row;
        if (!kavro::interact::ReadText(n, Id, row)) {
            if (map_.OnRedrawn) map_.OnRedrawn();
            return;
        }
        // The text keeps its orientation: against the frame (Kat 0 or more)
        // or against the grid (negative).
        toFrame = row.Kat >= 0;
    }
    const int kat = TextKatForDirection(*tenths, map_.Renderer().RotationTenths, toFrame,
                                        map_.Options().Renderer.RotateAllTexts);
    writeAngle(true, kat);
    map_.Redraw();
}

void TurnInput::DropSymbolDirection(double x, double y) {
    if (!active_) return;
    const std::optional<int> degrees = DirectionDegrees(x - Centre.X, y - Centre.Y);
    // Unlike the text turn, this one ends before the direction is checked, so a release on the
    // centre finishes it without a write.
    finish();
    if (!degrees) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    Ttabele& t = map_.Table();
    double size = 0;
    {
        kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::interact::PointRow row;
        if (!kavro::interact::ReadPoint(p, Id, row)) {
            if (map_.OnRedrawn) map_.OnRedrawn();
            return;
        }
        const kavro::interact::HitOptions o = map_.HitOptions();
        // With no SymbolSize function set, size stays 0 and SymbolKatForDirection adds the view
        // rotation.
        if (o.SymbolSize) size = o.SymbolSize(row.Code);
    }
    writeAngle(false, SymbolKatForDirection(*degrees, map_.Renderer().RotationTenths, size));
    map_.Redraw();
}

}  // namespace kavro::mapwindow
