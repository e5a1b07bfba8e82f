/*
 * Turns each Add call into one chain record, provided the chain still has room for it. Strings are
 * cut to their stored length first, then the room is checked with the cut length, and only then is
 * the record appended, so a refused call leaves the chain unchanged. Saving hands the finished
 * chain to its own file writer and turns a failed result into an exception.
 */
#include "map/forms/formsheetwriter.h"

#include <stdexcept>

namespace kavro::forms {

namespace {
// Readers put a sheet-origin record (5 units) in front of a sheet without
// one: a written sheet leaves room for it.
constexpr std::int32_t kOriginUnits = 5;
}  // namespace

// The reserve is counted on every call but never used up: a 13-unit line needs 18 units free below
// kMaxEnd.
bool TTworz_Formularz::roomFor(std::int32_t units) const { return chain_.End() + units + kOriginUnits <= kMaxEnd; }

bool TTworz_Formularz::AddField(std::uint8_t flags, const std::string& table, double xMin, double yMin, double xMax,
                                double yMax, double x0, double y0, double scale, const std::string& sheetName) {
    WorkField f;
    f.Box = {xMin, yMin, xMax, yMax};
    f.MapX = x0;
    f.MapY = y0;
    f.Scale = scale;
    f.Rotation = 0;
    f.PointSize = 0;
    f.Flags = flags;
    // At most 263 bytes are kept. The cut has to precede the WorkFieldUnits call below, which
    // sizes the record from this string.
    f.TableName = table.substr(0, 8 + 255);
    f.Designation = sheetName.substr(0, 15);
    if (!roomFor(WorkFieldUnits(f.TableName.size()))) return false;
    return chain_.AppendWorkField(f);
}

bool TTworz_Formularz::AddFrame(std::uint8_t colourCode, std::int32_t style, double x1, double y1, double x2,
                                double y2, double width) {
    LineItem l;
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    l.Style = style;
    l.Width = width;
    l.Colour = ColourFromCode(colourCode);
    if (!roomFor(13)) return false;
    return chain_.AppendLine(l);
}

bool TTworz_Formularz::AddText(std::uint8_t vAlign, std::uint8_t hAlign, bool editable, double x1, double y1,
                               double x2, double y2, std::uint8_t colourCode, std::uint8_t style, double size,
                               const std::string& text) {
    TextItem t;
    t.Box = {x1, y1, x2, y2};
    t.Height = size;
    t.Colour = ColourFromCode(colourCode);
    t.Flags = style;
    t.VAlign = vAlign;
    t.HAlign = hAlign;
    t.Text = text.substr(0, 255);
    // Sized from the cut text, so a long input is shortened to 255 bytes and not refused for its
    // length.
    if (!roomFor(TextUnits(t.Text.size()))) return false;
    return chain_.AppendText(t, editable ? KindText : KindText3);
}

void TTworz_Formularz::SaveToFile(const std::string& fileName) const {
    const LoadResult r = chain_.SaveFile(fileName);
    // The chain's own message is preferred; the general one with the file name stands in when it
    // is empty.
    if (!r.Ok) throw std::runtime_error(r.Message.empty() ? "Nie można zapisać pliku " + fileName : r.Message);
}

}  // namespace kavro::forms
