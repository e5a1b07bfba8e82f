/*
 * Stores a text's position, size, angle, string, font and ready-made bounding box in the fields of
 * a table, and formats doubles with a fixed number of decimals.
 */
#include "map/window/textrowfields.h"

#include <charconv>

#include "platform/db/table.h"

namespace kavro::mapwindow {

void SetTextRowFields(kavro::db::Table& n, double x, double y, double height, double width, std::int32_t angle,
                      const std::string& text, const std::string& font, const Trysuj::MapBox& box) {
    n.field("X").setFloat(x);
    n.field("Y").setFloat(y);
    n.field("W").setFloat(height);
    n.field("D").setFloat(width);
    n.field("Kat").setInteger(angle);
    n.field("Napis").setString(text);
    n.field("Font").setString(font);
    n.field("Max_x").setFloat(box.Xmax);
    n.field("Min_x").setFloat(box.Xmin);
    n.field("Max_y").setFloat(box.Ymax);
    n.field("Min_y").setFloat(box.Ymin);
}

std::string FixedText(double v, int decimals) {
    // The largest double has 309 digits before the dot, so 400 characters leave room for a sign
    // and many decimals. A result that doesn't fit comes back as an empty string.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                 decimals < 0 ? 0 : decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

}  // namespace kavro::mapwindow
