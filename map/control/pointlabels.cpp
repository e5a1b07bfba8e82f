/*
 * Carries label settings between the map window and the label dialog. Values are gathered from the
 * text settings, the renderer and two options passed in; an accepted answer goes back to the
 * renderer first and from there into the settings, so both hold the same choice. The returned flag
 * tells the caller whether the view was already redrawn.
 */
#include "map/control/pointlabels.h"

#include <cmath>

#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"
#include "map/control/mapsettings.h"
#include "map/control/texttool.h"

namespace kavro::mapwindow {

PointLabelValues PointLabelValuesOf(MapController& map, double printedLabelSize, bool selectiveNumbers) {
    const TextSettingsRecord& t = map.Texting().TextSettings;
    const Trysuj& r = map.Renderer();
    PointLabelValues v;
    v.Text.FontName = t.FontName;
    v.Text.Height = t.Height;
    // One bit per text attribute: bold with underline gives 1 + 4 = 5, masking alone gives 16.
    v.Text.Style = static_cast<std::uint8_t>((t.Bold ? 1 : 0) | (t.Italic ? 2 : 0) | (t.Underline ? 4 : 0) |
                                             (t.DoubleLine ? 8 : 0) | (t.Masking ? 16 : 0));
    v.Text.AgainstGrid = false;
    v.Text.NumberMode = r.NumberMode;
    v.Text.Separator = r.NumberSeparator;
    v.Text.Characters = r.NumberCut;
    v.Content = r.LabelItems;
    v.Colour = static_cast<std::int32_t>(r.LabelColour);
    v.XYDecimals = static_cast<std::uint8_t>(r.CoordDecimals);
    v.HDecimals = static_cast<std::uint8_t>(r.HeightDecimals);
    v.Shown = r.LabelsOn;
    v.LabelSize = printedLabelSize;
    v.SelectiveNumbers = selectiveNumbers;
    return v;
}

bool ApplyPointLabelAnswer(MapController& map, int result, const PointLabelValues& before,
                           const PointLabelValues& after, const PointLabelWriter& writeTexts) {
    Trysuj& r = map.Renderer();
    MapSettings& s = map.Settings();
    if (result == 1) {
        r.NumberMode = after.Text.NumberMode;
        r.NumberCut = after.Text.Characters;
        r.NumberSeparator = after.Text.Separator;
        s.NumberMode = r.NumberMode;
        s.NumberCut = r.NumberCut;
        s.NumberSeparator = r.NumberSeparator;
        // Decimals count as a visible change only while their item is among the labels: going from
        // 2 to 3 height decimals without kLabelH needs no redraw.
        const bool xy = after.Content & (kLabelX | kLabelY);
        const bool h = after.Content & kLabelH;
        const bool shownChange = after.Content != before.Content ||
                                 (xy && after.XYDecimals != before.XYDecimals) ||
                                 (h && after.HDecimals != before.HDecimals) ||
                                 std::abs(after.LabelSize - before.LabelSize) > 1e-10 ||
                                 after.Colour != before.Colour;
        // Switching the labels on or off redraws in any case; other changes made while they stay
        // hidden are stored without a redraw.
        const bool redraw = after.Shown != before.Shown || (after.Shown && shownChange);
        r.LabelsOn = after.Shown;
        r.LabelItems = after.Content;
        r.CoordDecimals = after.XYDecimals;
        r.HeightDecimals = after.HDecimals;
        r.LabelColour = static_cast<Trysuj::Colour>(after.Colour);
        s.LabelsOn = r.LabelsOn;
        s.LabelItems = r.LabelItems;
        s.LabelColour = after.Colour;
        if (redraw) map.Redraw();
        return redraw;
    }
    if (result == 2) {
        // Read before LabelsOn is cleared, because labels that were showing have to be redrawn
        // away even when no texts are written.
        const bool wasOn = r.LabelsOn;
        r.LabelsOn = false;
        s.LabelsOn = false;
        if (writeTexts) writeTexts(after);
        if (wasOn || writeTexts) {
            map.Redraw();
            return true;
        }
    }
    return false;
}

}  // namespace kavro::mapwindow
