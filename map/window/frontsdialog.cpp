/*
 * Holds the dialogs' rules apart from any widget: typed text is parsed, checked, and written to
 * the caller's record only once the whole input passes, so a refused OK leaves the record as it
 * was. For the fronts, Compute fills Corners for the two previews and PreviewOf scales one corner
 * with the base to pixels. Accept works from the typed text again and does not look at Corners.
 * The forms keep a reference to the record, which must outlive them.
 */
#include "map/window/frontsdialog.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/ui.h"

namespace kavro::mapwindow {

bool ReadDialogNumber(const std::string& text, double& out) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c == ',' ? '.' : c;
    // from_chars takes no leading plus, so "+1 234,5" has to arrive there as "1234.5".
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed, so "12m" fails; isfinite is needed because from_chars also
    // reads "inf" and "nan". On failure `out` keeps its value.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) >= 1e20) return false;
    out = v;
    return true;
}

std::string DialogNumberText(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

NextPointForm::NextPointForm(NextPointRecord& r)
    : Length("0"), Start(DialogNumberText(r.Length)), Angle(DialogNumberText(r.Angle)), Code(r.Code),
      Cumulative(r.Cumulative), RightAngle(r.RightAngle), Direction(r.Direction), record_(r) {}

bool NextPointForm::Accept() {
    double length = 0, start = 0, angle = 90;
    // Only the length can refuse. An unreadable start counts as 0 and an unreadable angle as 90,
    // without a message.
    if (!ReadDialogNumber(Length, length) || length == 0) return false;
    if (!ReadDialogNumber(Start, start)) start = 0;
    if (!RightAngle && !ReadDialogNumber(Angle, angle)) angle = 90;
    record_.Length = length;
    record_.Start = start;
    record_.Cumulative = Cumulative;
    // A Direction outside 0 to 2, such as the -1 of a combo box with no selection, is stored as 0,
    // straight on.
    record_.Direction = static_cast<std::uint8_t>(Direction >= 0 && Direction <= 2 ? Direction : 0);
    record_.RightAngle = RightAngle;
    record_.Angle = RightAngle ? 90 : angle;
    record_.Number = Number.substr(0, 15);
    record_.Code = Code.substr(0, 5);
    return true;
}

bool CornerLeftOf(MapPoint a, double d1, MapPoint b, double d2, MapPoint& out) {
    const double g = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!(d1 + d2 > g)) return false;
    // For d1 = 3, d2 = 4 and g = 5 these are i = 32, j = 18, k = 0, so n = 576 and q = 24, four
    // times the triangle's area. With a at (0, 0) and b at (5, 0) the corner is (1.8, -2.4), west
    // of a northward base. n is not positive when the three lengths make no triangle.
    const double i = d2 * d2 + g * g - d1 * d1, j = d1 * d1 + g * g - d2 * d2, k = d1 * d1 + d2 * d2 - g * g;
    const double n = i * j + i * k + j * k;
    if (!(n > 0) || !(i + j != 0)) return false;
    const double q = std::sqrt(n);
    out = {(b.X * j + q * b.Y + a.X * i - q * a.Y) / (i + j), (b.Y * j - q * b.X + q * a.X + a.Y * i) / (i + j)};
    return true;
}

namespace {

constexpr double kNoCorner = 1e20;

int pixel(double v) {
    // NaN and values too far out on either side all give this one number, so the cast below cannot
    // overflow.
    if (!(v < 1073741823.5 && v > -1073741823.5)) return 1073741823;
    return static_cast<int>(std::nearbyint(v));
}

std::string fixedText(double v, int decimals) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    // A value too long for the buffer in fixed notation falls back to the shortest form.
    return ec == std::errc() ? std::string(buf, end) : DialogNumberText(v);
}

}  // namespace

FrontsPreview PreviewOf(const FrontsRecord& r, MapPoint c, int width, int height) {
    FrontsPreview p;
    if (c.X > 1e15 || c.Y > 1e15) return p;
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const MapPoint& q : {MapPoint{r.FirstX, r.FirstY}, MapPoint{r.LastX, r.LastY}, c}) {
        minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    }
    // A base running exactly along an axis with a flat corner has no extent the other way; the
    // small widening avoids a division by zero.
    if (maxX - minX == 0) maxX += 1e-4;
    if (maxY - minY == 0) maxY += 1e-4;
    // The tighter direction sets one scale for both axes, so angles stay true, and 10 pixels are
    // left over as margin. An extent of 5 north and 2.4 east in 139 x 109 gives min(53.75, 19.8) =
    // 19.8.
    const double k = std::min((width - 10) / (maxY - minY), (height - 10) / (maxX - minX));
    const double rowOffset = (height - (maxX - minX) * k) / 2, colOffset = (width - (maxY - minY) * k) / 2;
    const auto col = [&](double y) { return pixel((y - minY) * k + colOffset); };
    const auto row = [&](double x) { return height - pixel((x - minX) * k + rowOffset); };
    p.Empty = false;
    p.FirstCol = col(r.FirstY), p.FirstRow = row(r.FirstX);
    p.LastCol = col(r.LastY), p.LastRow = row(r.LastX);
    p.CornerCol = col(c.Y), p.CornerRow = row(c.X);
    return p;
}

FrontsForm::FrontsForm(FrontsRecord& r, int decimals, Reduction reduce)
    : First(fixedText(r.First, decimals)), Second(fixedText(r.Second, decimals)), record_(r),
      reduce_(std::move(reduce)) {
    Corners[0] = Corners[1] = {kNoCorner, kNoCorner};
}

void FrontsForm::Compute() {
    // Clearing first means that an unreadable field blanks both previews instead of leaving old
    // corners.
    Corners[0] = Corners[1] = {kNoCorner, kNoCorner};
    double a = 0, b = 0;
    if (!ReadDialogNumber(First, a) || !ReadDialogNumber(Second, b)) return;
    const MapPoint p1{record_.FirstX, record_.FirstY}, p2{record_.LastX, record_.LastY};
    const auto reduced = [&](MapPoint at, double length) { return reduce_ ? reduce_(at.X, at.Y, length) : length; };
    // The closing puts the corner at the first front from the last vertex
    // and the second from the first vertex: left and right of the base.
    MapPoint c;
    // Each length is reduced at the end it is measured from. Swapping the two ends in the second
    // call turns its left side into the right of the base.
    if (CornerLeftOf(p1, reduced(p1, b), p2, reduced(p1, a), c)) Corners[0] = c;
    if (CornerLeftOf(p2, reduced(p2, a), p1, reduced(p2, b), c)) Corners[1] = c;
}

bool FrontsForm::Accept(int solution) {
    double a = 0, b = 0;
    Focus = Field::None;
    if (!ReadDialogNumber(First, a)) Focus = Field::First;
    else if (!ReadDialogNumber(Second, b)) Focus = Field::Second;
    if (Focus != Field::None) return false;
    const double c = record_.Base;
    const char* refusal = nullptr;
    // The lengths are compared as typed, without reduce_. Over a base of 5, fronts 3 and 2 pass,
    // while 8 and 3 are refused because the difference equals the base.
    if (a + b < c) {
        refusal = "Za mała suma dlugości czołowek.";
        Focus = Field::First;
    } else if (a + c <= b) {
        refusal = "Za duża różnica czołówek (druga - pierwsza).";
        Focus = Field::Second;
    } else if (b + c <= a) {
        refusal = "Za duża różnica czołówek (pierwsza - druga).";
        Focus = Field::First;
    }
    if (refusal) {
        kavro::ui::Message m;
        m.text = refusal;
        m.icon = kavro::ui::Icon::Warning;
        kavro::ui::current().message(m);
        return false;
    }
    record_.First = a;
    record_.Second = b;
    record_.Side = solution == 1;
    return true;
}

}  // namespace kavro::mapwindow
