/*
 * Fills the placing, sizing and box fields of a text row and formats numbers as plain decimals.
 */
#include "map/control/textrowfields.h"

#include <charconv>

#include "core/edits/maptexts.h"

namespace kavro::mapwindow {

void SetTextRowFields(kavro::edits::TextRowWrite& n, double x, double y, double height, double width,
                      std::int32_t angle, const std::string& text, const std::string& font, const Trysuj::MapBox& box) {
    n.X = x;
    n.Y = y;
    n.W = height;
    n.D = width;
    n.Angle = angle;
    n.Text = text;
    n.Font = font;
    n.MaxX = box.Xmax;
    n.MinX = box.Xmin;
    n.MaxY = box.Ymax;
    n.MinY = box.Ymin;
}

std::string FixedText(double v, int decimals) {
    // The largest double has 309 digits before the point, so sign, point and 89 decimals just fit;
    // a longer result makes to_chars fail and gives an empty string.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                 decimals < 0 ? 0 : decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

}  // namespace kavro::mapwindow
