/*
 * Carries route data between text files and the tables of RouteData. On the way in, a vertex file
 * is cut into lines and ';' fields, and a field that is no number turns into NoValue instead of
 * stopping the import; GSI points go into the first free controlled rows. On the way out, the
 * controlled rows become TAB-separated text and the computed points become layers of a section
 * task. The readers of these tables stop at the first row without X, so a gap in X hides the rows
 * behind it.
 */
#include "compute/route/routeexchange.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::route {

std::string SplitFirstField(std::string_view text, char sep) {
    const std::size_t at = text.find(sep);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string TrimLeadingSpaces(std::string_view text) {
    const std::size_t b = text.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string TakeField(std::string& line, char sep) {
    const std::size_t at = line.find(sep);
    if (at == std::string::npos) {
        // A moved-from string has no specified content, so it is cleared to give the caller a
        // truly empty rest.
        std::string field = std::move(line);
        line.clear();
        return field;
    }
    std::string field = line.substr(0, at);
    // A separator at the very end gives an empty view, since at + 1 may equal the size. The view
    // points into `line`, but the trimmed copy is complete before `line` is assigned.
    line = TrimLeadingSpaces(std::string_view(line).substr(at + 1));
    return field;
}

double ParseRouteNumber(std::string_view field) {
    std::size_t b = 0;
    while (b < field.size() && field[b] == ' ') ++b;
    field.remove_prefix(b);
    // std::from_chars takes no leading plus, so one is dropped here: "+5" gives 5, while "++5" and
    // "+ 5" are refused below.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+' || field.front() == ' ') return NoValue;
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The whole field must be consumed, so "12.5 " is refused for its trailing space. from_chars
    // also reads "inf" and "nan", hence the finite test, and a number beyond EmptyLimit would
    // later count as empty.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v) || std::fabs(v) > EmptyLimit)
        return NoValue;
    return v;
}

VertexImportResult ImportVertexText(RouteData& d, std::string_view bytes) {
    VertexImportResult res;
    const std::vector<std::string_view> all = LinesOfText(bytes);
    const int capacity = std::min<int>(VertexCapacity, static_cast<int>(d.vertices.size()));
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (static_cast<int>(k) >= capacity) {
            // With 500 rows and 502 lines the loop stops at k = 500 and reports 2.
            res.LinesLeft = static_cast<int>(all.size() - k);
            break;
        }
        std::string line(all[k]);
        std::string f[11];
        // Once the line is used up TakeField keeps returning empty strings, so the missing fields
        // of a short line become NoValue. Fields past the eleventh stay in `line` and are dropped.
        for (std::string& field : f) field = TakeField(line, ';');
        // Starting from a fresh vertex also resets the computed curve values and the remark of the
        // row being replaced. A line whose X does not parse still takes its row, and
        // UsedVertexRows ends there.
        RouteVertex v;
        v.hekt = ParseRouteNumber(f[0]);
        v.metr = ParseRouteNumber(f[1]);
        v.point.number = kavro::text::leftChars(kavro::text::decodeLegacyText(f[2]), PointRecord::NumberLength);
        v.point.X = ParseRouteNumber(f[3]);
        v.point.Y = ParseRouteNumber(f[4]);
        v.point.H = ParseRouteNumber(f[5]);
        v.r = ParseRouteNumber(f[6]);
        v.k1 = ParseRouteNumber(f[7]);
        v.luk = ParseRouteNumber(f[8]);
        v.k2 = ParseRouteNumber(f[9]);
        v.gamma = ParseRouteNumber(f[10]);
        v.typ = CurveType::NotSet;
        v.centreX = 0;
        v.centreY = 0;
        d.vertices[k] = std::move(v);
        ++res.Rows;
    }
    return res;
}

GsiAppendResult AppendControlPoints(RouteData& d, const std::vector<PointRecord>& points) {
    GsiAppendResult res;
    const int capacity = std::min<int>(ControlPointCapacity, static_cast<int>(d.controlPoints.size()));
    int row = 0;
    while (row < capacity && IsGiven(d.controlPoints[static_cast<std::size_t>(row)].point.X)) ++row;
    for (const PointRecord& p : points) {
        // Points without number, X or Y are passed over and counted neither as appended nor as
        // left.
        if (p.number.empty() || !IsGiven(p.X) || !IsGiven(p.Y)) continue;
        if (row >= capacity) {
            ++res.Left;
            continue;
        }
        d.controlPoints[static_cast<std::size_t>(row++)].point = PointRecord{p.number, p.X, p.Y, p.H, ""};
        ++res.Appended;
    }
    return res;
}

std::string StationToKmText(double hekt, double metr, int decimals) {
    const double s = StationOf(hekt, metr);
    // Hekt 10 and metr 5.25 make 1005.25 m: k is 1, the rest 5.25, and padding turns that into
    // "1+005.25".
    const double k = std::trunc(s / 1000);
    const double rest = s - 1000 * k;
    std::string r = FloatToText(decimals, rest);
    // Whole metres in three digits, after a sign when there is one.
    const std::size_t sign = (!r.empty() && r.front() == '-') ? 1 : 0;
    std::size_t point = r.find('.');
    if (point == std::string::npos) point = r.size();
    // `point - sign` is the number of whole digits; `point` moves along with each zero put in
    // front of them.
    while (point - sign < 3) {
        r.insert(sign, "0");
        ++point;
    }
    char km[32];
    std::snprintf(km, sizeof km, "%.0f", k);
    return std::string(km) + "+" + r;
}

std::string FormatControlPointsText(const RouteData& d, int xyDecimals, int hDecimals) {
    // An empty value gives an empty column, so the number of TABs per line stays the same.
    const auto num = [](int dec, double v) { return IsGiven(v) ? FloatToText(dec, v) : std::string(); };
    std::string out;
    for (const ControlPoint& c : d.controlPoints) {
        if (!IsGiven(c.point.X)) break;
        std::string line = c.point.number;
        line += '\t';
        line += StationToKmText(c.hekt, c.metr, xyDecimals);
        line += '\t' + num(xyDecimals, c.domiar);
        line += '\t' + num(hDecimals, c.odch);
        line += '\t' + num(xyDecimals, c.point.X);
        line += '\t' + num(xyDecimals, c.point.Y);
        line += '\t' + num(hDecimals, c.point.H);
        out += kavro::text::fromUtf8(line, kavro::text::CodePage::Cp1250);
        out += "\r\n";
    }
    return out;
}

bool IsPlainTaskName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Windows drops trailing spaces and dots from file names, so such a name would not match the
    // file it makes.
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.') return false;
    for (char c : name) {
        // Without the cast, bytes above 0x7F could be negative and fail the control character
        // test, which would refuse letters outside ASCII.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return false;
    }
    return true;
}

kavro::sections::SectionTask ProfileTask(const RouteData& d) {
    kavro::sections::SectionTask task;
    // Generic over the row type because main-axis rows and edge rows are different structs that
    // share only the `point` member used here.
    const auto fill = [](kavro::sections::SectionLayer& layer, const auto& rows, int capacity) {
        layer.points.clear();
        for (const auto& r : rows) {
            if (static_cast<int>(layer.points.size()) >= capacity || r.point.X > 1e19) break;
            kavro::sections::SectionPoint p;
            p.nr = r.point.number;
            p.x = r.point.X;
            p.y = r.point.Y;
            p.h = r.point.H;
            layer.points.push_back(std::move(p));
        }
        layer.count = static_cast<int>(layer.points.size());
    };
    fill(task.layer(1), d.intermediate, IntermediateCapacity);
    fill(task.layer(2), d.edgePoints, AdditionalCapacity);
    return task;
}

}  // namespace kavro::route
