#include "compute/tachymetry/tachydrag.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/text/codepage.h"

namespace kavro::tachy {
namespace {

void PutText(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '\t';
    // Tabs and line ends cannot stand in a value: a grid cell holds neither.
    for (char c : value) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

void PutNumber(std::string& out, std::string_view key, double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    PutText(out, key, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

bool ReadNumber(std::string_view text, double& value) {
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

std::string EncodeTachyDrag(const TachyDrag& d) {
    std::string out;
    PutText(out, "station", d.Station);
    PutNumber(out, "instrument_height", d.InstrumentHeight);
    PutNumber(out, "row", d.RowIndex);
    PutText(out, "number", d.Row.Number);
    PutText(out, "code", d.Row.Code);
    PutNumber(out, "distance", d.Row.Distance);
    PutNumber(out, "direction", d.Row.Direction);
    PutNumber(out, "vertical", d.Row.Vertical);
    PutNumber(out, "target_height", d.Row.TargetHeight);
    PutNumber(out, "offset", d.Row.Offset);
    PutText(out, "reference", d.Row.Reference ? "1" : "0");
    PutText(out, "height_reference", d.Row.HeightReference ? "1" : "0");
    PutNumber(out, "x", d.Row.X);
    PutNumber(out, "y", d.Row.Y);
    PutNumber(out, "h", d.Row.H);
    return out;
}

std::optional<TachyDrag> DecodeTachyDrag(std::string_view data) {
    TachyDrag d;
    bool station = false;
    double row = 0;
    bool haveRow = false;
    while (!data.empty()) {
        std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            if (line.empty()) continue;
            return std::nullopt;
        }
        std::string_view key = line.substr(0, tab), value = line.substr(tab + 1);
        double* number = nullptr;
        // Another program's drag may carry longer texts than the fields hold.
        if (key == "station") {
            d.Station = kavro::text::leftChars(value, kNumberLength);
            station = true;
        } else if (key == "number") {
            d.Row.Number = kavro::text::leftChars(value, kNumberLength);
        } else if (key == "code") {
            d.Row.Code = kavro::text::leftChars(value, kCodeLength);
        } else if (key == "reference") {
            d.Row.Reference = value == "1";
        } else if (key == "height_reference") {
            d.Row.HeightReference = value == "1";
        } else if (key == "row") {
            if (!ReadNumber(value, row)) return std::nullopt;
            haveRow = true;
        } else if (key == "instrument_height") {
            number = &d.InstrumentHeight;
        } else if (key == "distance") {
            number = &d.Row.Distance;
        } else if (key == "direction") {
            number = &d.Row.Direction;
        } else if (key == "vertical") {
            number = &d.Row.Vertical;
        } else if (key == "target_height") {
            number = &d.Row.TargetHeight;
        } else if (key == "offset") {
            number = &d.Row.Offset;
        } else if (key == "x") {
            number = &d.Row.X;
        } else if (key == "y") {
            number = &d.Row.Y;
        } else if (key == "h") {
            number = &d.Row.H;
        }
        if (number && !ReadNumber(value, *number)) return std::nullopt;
    }
    if (!station || !haveRow || row < 1 || row > kMaxRows || row != std::floor(row)) return std::nullopt;
    d.RowIndex = static_cast<int>(row);
    return d;
}

}  // namespace kavro::tachy
