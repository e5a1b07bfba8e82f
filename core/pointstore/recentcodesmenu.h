#pragma once
// The recent-codes pop-up menu of the new-point, parcel-centroid, azimuth and
// tachymetry windows, filled from TPolStr when it is about to show.
#include <cstdint>
#include <functional>

class QMenu;
class TPolStr;

// Removes and frees every item of `menu`, then adds one enabled item per
// recent code, newest first (caption from TPolStr::RecentCodesMenuItems in
// the display mode `characterCodes`, the code number as the action's data);
// choosing one calls onChosen with it.
void FillRecentCodesMenu(QMenu& menu, const TPolStr& codes, bool characterCodes,
                         const std::function<void(std::int32_t)>& onChosen);

// Makes `menu` fill itself from `codes` each time it is about to show.
void BindRecentCodesMenu(QMenu& menu, const TPolStr& codes, bool characterCodes,
                         std::function<void(std::int32_t)> onChosen);
