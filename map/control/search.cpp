/*
 * Finds a place on the map from typed fields and moves the view there. Search reads the fields of
 * one page, works out a centre and a scale denominator, and passes them to show, which may also
 * highlight the element found. A field that can't be used ends the search before the view moves,
 * and the outcome names that field for the focus. Text searches share NextTextId, so repeating one
 * goes on to the next match. FillFromView works the other way and writes the present view into the
 * fields.
 */
#include "map/control/search.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/pointtable/gwiazdka.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "map/sheets/sheets.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

// A decimal number with '.', blanks around it allowed; nothing else.
std::optional<double> readNumber(const std::string& text) {
    // Trims blanks by moving two offsets, so the text itself is not copied.
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    const char* first = text.data() + b;
    // std::from_chars takes no leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, text.data() + e, v, std::chars_format::fixed);
    // The number has to reach the end of the trimmed text: "12.5" passes, while "1,5" stops at the
    // comma and "1e3" at the letter, as the fixed format has no exponent. The finite test turns
    // away "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + e || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

void MapSearch::FillFromView() {
    const MapPoint c = map_.Centre();
    const ViewGeometry& g = map_.Geometry();
    const double scale = map_.ViewScale();
    Fields.X = FloatToText(decimals_, c.X);
    Fields.Y = FloatToText(decimals_, c.Y);
    Fields.Scale = FloatToText(0, map_.ScaleDenominator());
    Fields.TextScale = Fields.Scale;
    // X runs along the height of the window and Y along its width, so `h` goes with X and `l` with
    // Y; the Rectangle page of Search relies on the same pairing.
    const double h = g.ClientHeight * scale, l = g.ClientWidth * scale;
    Fields.R = FloatToText(decimals_, std::min(h, l) / 2);
    Fields.MinX = FloatToText(decimals_, c.X - h / 2);
    Fields.MaxX = FloatToText(decimals_, c.X + h / 2);
    Fields.MinY = FloatToText(decimals_, c.Y - l / 2);
    Fields.MaxY = FloatToText(decimals_, c.Y + l / 2);
}

bool MapSearch::SheetToExtent() {
    kavro::map::SheetExtent e;
    if (!kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, Fields.Sheet, e)) return false;
    Fields.MinX = FloatToReportText(2, e.xSouth);
    Fields.MinY = FloatToReportText(2, e.yWest);
    Fields.MaxX = FloatToReportText(2, e.xNorth);
    Fields.MaxY = FloatToReportText(2, e.yEast);
    return true;
}

SearchOutcome MapSearch::show(double denominator, double x, double y, char kind, std::int64_t id) {
    // Kind 0 means that only a place was found; the highlight and the anchor then stay as they
    // are. SelectMouseUp can later start from this anchor when the highlighted element is a point.
    if (kind != 0) {
        map_.AnchorX = x;
        map_.AnchorY = y;
        map_.HighlightElement(static_cast<std::int32_t>(id), kind);
    }
    // ShowAt takes map units per pixel. The circle and rectangle pages multiply by the same pixels
    // per metre beforehand, so the factor cancels out for them.
    map_.ShowAt(denominator / map_.ScreenPixelsPerMetre(), x, y);
    return {true, SearchField::None};
}

SearchOutcome MapSearch::Search(SearchPage page) {
    const ViewGeometry& g = map_.Geometry();
    const double ppm = map_.ScreenPixelsPerMetre();
    Ttabele& t = map_.Table();
    switch (page) {
    case SearchPage::Point: {
        // Without a number the view keeps its centre and takes the scale.
        MapPoint at = map_.Centre();
        std::int64_t id = 0;
        if (!Fields.Number.empty()) {
            kavro::db::Table points = t.Points.openAnother();
            const std::string byNumber = kavro::store::IndexNamed(points, "numer");
            bool found = false;
            if (!byNumber.empty()) {
                points.setIndex(byNumber);
                found = points.findKey({kavro::db::Value(Fields.Number)});
            } else {
                // Without an index on the number the rows are compared one by one, and the first
                // equal number wins.
                for (points.first(); !points.eof(); points.next())
                    if (points["Numer"].asString() == Fields.Number) {
                        found = true;
                        break;
                    }
            }
            if (!found) {
                kavro::ui::showWarning("Punktu o danym numerze nie ma w bazie.");
                return {false, SearchField::Number};
            }
            at = {points["x"].asFloat(), points["y"].asFloat()};
            id = points["Id_p"].asInteger();
        }
        // The scale is read after the point was looked up, so an unknown number is reported before
        // a bad scale. `id` is still 0 when no number was typed, and show then highlights nothing.
        const auto s = readNumber(Fields.Scale);
        if (!s) return {false, SearchField::Scale};
        return show(*s, at.X, at.Y, id ? 'p' : 0, id);
    }
    case SearchPage::Circle: {
        const auto x = readNumber(Fields.X);
        if (!x) return {false, SearchField::X};
        const auto y = readNumber(Fields.Y);
        if (!y) return {false, SearchField::Y};
        const auto r = readNumber(Fields.R);
        if (!r) return {false, SearchField::R};
        const double d = std::abs(2 * *r);
        // The circle's diameter has to fit the shorter side of the window: radius 50 in a window
        // of 800 by 600 gives 100 / 600 map units per pixel. The lower bound of 1 prevents a
        // division by zero in a window without size.
        const int n = std::max(1, std::min(g.ClientHeight, g.ClientWidth));
        return show(ppm * d / n, *x, *y, 0, 0);
    }
    case SearchPage::Rectangle: {
        // A valid sheet name overwrites the typed corners. Otherwise the fields are untouched and
        // the typed corners count, which is why the result is not looked at.
        SheetToExtent();
        const auto minX = readNumber(Fields.MinX);
        if (!minX) return {false, SearchField::MinX};
        const auto maxX = readNumber(Fields.MaxX);
        if (!maxX) return {false, SearchField::MaxX};
        const auto minY = readNumber(Fields.MinY);
        if (!minY) return {false, SearchField::MinY};
        const auto maxY = readNumber(Fields.MaxY);
        if (!maxY) return {false, SearchField::MaxY};
        const double x = (*minX + *maxX) / 2, dx = std::abs(*maxX - *minX);
        const double y = (*minY + *maxY) / 2, dy = std::abs(*maxY - *minY);
        const double w = std::max(1, g.ClientWidth), h = std::max(1, g.ClientHeight);
        // Picks the larger of dy / w and dx / h, compared by cross-multiplying, so that both sides
        // fit. With a window of 800 by 600, dx 300 and dy 200, 120000 is less than 240000, so the
        // scale is 300 / 600 = 0.5, and dy takes 400 of the 800 pixels.
        const double v = h * dy >= w * dx ? dy / w : dx / h;
        return show(ppm * v, x, y, 0, 0);
    }
    case SearchPage::Text: {
        if (t.N.isEmpty()) {
            kavro::ui::showWarning("W bazie nie ma żadnego napisu.");
            return {false, SearchField::Text};
        }
        std::optional<std::int64_t> hit = FindNextText(Fields.Text);
        // Each try goes round the whole table, so a looser mask is used only when no text matches
        // the tighter one. For "ab" the masks are "ab", "ab*" and "*ab*".
        if (!hit) hit = FindNextText(Fields.Text + "*");
        if (!hit) hit = FindNextText("*" + Fields.Text + "*");
        if (!hit) {
            kavro::ui::showWarning("Napisu o podanym wzorcu nie ma w bazie.");
            return {false, SearchField::Text};
        }
        // The next search starts behind this text: after a hit on 41 it starts from 42.
        NextTextId = *hit + 1;
        kavro::db::Table n = t.N.openAnother();
        n.setIndex(kavro::store::IndexNamed(n, "Id_n"));
        if (!n.findKey({kavro::db::Value(static_cast<long long>(*hit))})) return {false, SearchField::Text};
        const double x = n["X"].asFloat(), y = n["Y"].asFloat();
        const auto s = readNumber(Fields.TextScale);
        if (!s) return {false, SearchField::TextScale};
        return show(*s, x, y, 'n', *hit);
    }
    }
    return {};
}

std::optional<std::int64_t> MapSearch::FindNextText(const std::string& mask) {
    kavro::db::Table n = map_.Table().N.openAnother();
    n.setIndex(kavro::store::IndexNamed(n, "Id_n"));
    if (n.isEmpty()) return std::nullopt;
    const auto id = [&] { return n["Id_n"].asInteger(); };
    n.findNearest({kavro::db::Value(static_cast<long long>(NextTextId))});
    // When no row is left at or after NextTextId, the search wraps round to the first row.
    if (!n.hasCurrent() || id() < NextTextId) n.first();
    const std::int64_t start = id();
    NextTextId = start;
    const Tgwiazdka matcher(mask);
    // Ends when the walk is back at the starting id. In a table of one row, next() reaches the
    // end, first() returns to the same row and the loop stops after one test.
    do {
        if (matcher.Matches(n["Napis"].asString())) return id();
        n.next();
        if (n.eof()) n.first();
    } while (id() != start);
    return std::nullopt;
}

}  // namespace kavro::mapwindow
