/*
 * Carries the snapping choices between a map's stored settings and the form the snapping code
 * takes, and words the message for a click that snapping turned down. SymbolInput::PlaceSymbol
 * uses both: SnapSettingsOf before the search, RefusedClickText when nothing is accepted.
 */
#include "map/control/snapsettings.h"

#include <cstdio>

namespace kavro::mapwindow {

kavro::interact::SnapSettings SnapSettingsOf(const MapSettings& s) {
    kavro::interact::SnapSettings snap;
    snap.RangeMm = kavro::interact::RangeFromSnape(s.Snape);
    snap.ToLines = s.SnapToLines;
    snap.FreeClicks = s.SnapFreeClicks;
    snap.HelperPoints = s.SnapHelperPoints;
    return snap;
}

void ApplySnapSettings(MapSettings& s, const kavro::interact::SnapSettings& snap) {
    s.Snape = kavro::interact::SnapeFromRange(snap.RangeMm);
    s.SnapToLines = snap.ToLines;
    s.SnapToPoints = !snap.ToLines;
    s.SnapFreeClicks = snap.FreeClicks;
    s.SnapHelperPoints = snap.HelperPoints;
}

std::string RefusedClickText(const MapSettings& s, SnapTarget target) {
    char range[32];
    // The stored Snape is turned into a range and that into a radius, so the message gives
    // millimetres with one decimal.
    std::snprintf(range, sizeof range, "%.1f", kavro::interact::SnapRadiusMm(kavro::interact::RangeFromSnape(s.Snape)));
    std::string text = "Kliknięcie odrzucone: brak ";
    switch (target) {
        case SnapTarget::Point: text += "punktu"; break;
        case SnapTarget::PointOrSideWithHeights: text += "punktu z wysokością ani boku między takimi punktami"; break;
        case SnapTarget::CodelessPoint: text += "punktu bez kodu"; break;
    }
    text += std::string(" w zasięgu przyciągania (") + range + " mm)";
    // The hint about free clicks is left out when they are already on, and for the target with
    // heights.
    if (target != SnapTarget::PointOrSideWithHeights && !s.SnapFreeClicks)
        text += "; aby wstawiać w dowolnym miejscu, zaznacz „zaczepiaj bez punktu” w oknie „Przyciąganie”";
    return text + ".";
}

}  // namespace kavro::mapwindow
