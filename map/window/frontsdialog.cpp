#include "map/window/frontsdialog.h"

#include <charconv>
#include <cmath>

#include "platform/ui/ui.h"

namespace kavro::mapwindow {

bool ReadDialogNumber(const std::string& text, double& out) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c == ',' ? '.' : c;
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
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
    if (!ReadDialogNumber(Length, length) || length == 0) return false;
    if (!ReadDialogNumber(Start, start)) start = 0;
    if (!RightAngle && !ReadDialogNumber(Angle, angle)) angle = 90;
    record_.Length = length;
    record_.Start = start;
    record_.Cumulative = Cumulative;
    record_.Direction = static_cast<std::uint8_t>(Direction >= 0 && Direction <= 2 ? Direction : 0);
    record_.RightAngle = RightAngle;
    record_.Angle = RightAngle ? 90 : angle;
    record_.Number = Number.substr(0, 15);
    record_.Code = Code.substr(0, 5);
    return true;
}

FrontsForm::FrontsForm(FrontsRecord& r)
    : First(DialogNumberText(r.First)), Second(DialogNumberText(r.Second)), Side(r.Side), record_(r) {}

bool FrontsForm::Accept() {
    double a = 0, b = 0;
    Focus = Field::None;
    if (!ReadDialogNumber(First, a)) Focus = Field::First;
    else if (!ReadDialogNumber(Second, b)) Focus = Field::Second;
    if (Focus != Field::None) return false;
    const std::string refusal = FrontsRefusal(a, b, record_.Base);
    if (!refusal.empty()) {
        kavro::ui::Message m;
        m.text = refusal;
        m.icon = kavro::ui::Icon::Warning;
        kavro::ui::current().message(m);
        Focus = Field::First;
        return false;
    }
    record_.First = a;
    record_.Second = b;
    record_.Side = Side;
    return true;
}

}  // namespace kavro::mapwindow
