/*
 * Copies the snapping settings field by field in both directions; only the range is converted, by
 * RangeFromSnape and SnapeFromRange.
 */
#include "map/window/snapsettings.h"

namespace kavro::mapwindow {

kavro::interact::SnapSettings SnapSettingsOf(const MapSettings& s) {
    kavro::interact::SnapSettings snap;
    snap.RangeMm = kavro::interact::RangeFromSnape(s.Snape);
    // SnapToPoints is not read here, so SnapToLines alone decides if the two stored flags
    // disagree.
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

}  // namespace kavro::mapwindow
