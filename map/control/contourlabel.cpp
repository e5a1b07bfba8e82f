/*
 * Writes one text row for a contour and paints it straight away. ObjectLabelPosition supplies the
 * place and angle, the renderer measures the text in the chosen font, and the row is stored with
 * the contour as its owner before DrawElement paints it by its new id. A missing height, map table
 * or label place ends the call before anything is written.
 */
#include "map/control/contourlabel.h"

#include <charconv>
#include <string>

#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "map/interact/elementpainter.h"
#include "map/render/trysuj.h"
#include "map/control/datasettexts.h"
#include "map/control/mapcontroller.h"
#include "map/control/textrowfields.h"
#include "map/control/texttool.h"

namespace kavro::mapwindow {

namespace {

constexpr double kLabelHeight = 1.5;

}  // namespace

std::int32_t LabelContourHeight(MapController& map, std::int32_t layer, std::int32_t contour, double height) {
    // The negated test also turns away NaN, which a plain height >= 1e20 would let through.
    if (!(height < 1e20)) return 0;
    Ttabele& t = map.Table();
    if (!t.HasMapTables()) return 0;
    const ObjectLabelPlace place = ObjectLabelPosition(t, contour);
    if (!place.Found()) return 0;
    const std::string font = map.Texting().TextSettings.FontName + "m";
    Trysuj& r = map.Renderer();
    r.SelectTextFont(font, kLabelHeight);
    const std::string text = FixedText(height, map.Options().HeightDecimals);
    double x = place.X, y = place.Y;
    const Trysuj::MapBox box = r.TextCorners(place.Angle, text, -1, x, y);
    kavro::edits::TextRowWrite n;
    n.Layer = layer;
    SetTextRowFields(n, x, y, kLabelHeight, kLabelHeight * map.Options().SettingsDefaults.TextWidthFactor, place.Angle,
                     text, font, box);
    n.Colour = -1;
    n.OwnerId = contour;
    n.OwnerKind = "h";
    const std::int32_t idN = kavro::edits::WriteTextRow(t, n);
    kavro::interact::PaintContext paint{&r, &t, map.ViewRect(), r.BackgroundColour == 0};
    kavro::interact::DrawElement(paint, idN, 'n');
    return idN;
}

}  // namespace kavro::mapwindow
