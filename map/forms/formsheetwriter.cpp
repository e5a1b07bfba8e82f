#include "map/forms/formsheetwriter.h"

#include <stdexcept>

namespace kavro::forms {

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
    f.TableName = table.substr(0, 8 + 255);
    f.Designation = sheetName.substr(0, 15);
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
    return chain_.AppendLine(l);
}

bool TTworz_Formularz::AddText(std::uint8_t vAlign, std::uint8_t hAlign, bool record, double x1, double y1,
                               double x2, double y2, std::uint8_t colourCode, std::uint8_t style, double size,
                               const std::string& text) {
    (void)record;
    TextItem t;
    t.Box = {x1, y1, x2, y2};
    t.Height = size;
    t.Colour = ColourFromCode(colourCode);
    t.Flags = style;
    t.VAlign = vAlign;
    t.HAlign = hAlign;
    t.Text = text;
    return chain_.AppendText(t);
}

void TTworz_Formularz::SaveToFile(const std::string& fileName) const {
    const LoadResult r = chain_.SaveFile(fileName);
    if (!r.Ok) throw std::runtime_error(r.Message.empty() ? "Nie można zapisać pliku " + fileName : r.Message);
}

}  // namespace kavro::forms
