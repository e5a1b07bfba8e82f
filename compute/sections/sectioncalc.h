#pragma once
// The section computation: distances, slopes, heights from slopes and break
// angles of the layers of a task, and the order of the drawn table rows.
#include <optional>
#include <vector>

#include "compute/sections/sectiondata.h"

namespace kavro::sections {

// Clockwise angle at C from the direction to A to the direction to B, grads
// in [0, 400) (X north, Y east); 100 when C equals A or B.
double BreakAngle(double ax, double ay, double bx, double by, double cx, double cy);

// The leading run of usable points of layer L; none in distance mode
// without a distance kind (the count stays).
std::optional<int> CountLayerPoints(const SectionTask& task, int L);
// Bubble sort of the counted points by `dk`; equal distances keep their order.
void SortLayerByDistance(SectionTask& task, int L);
// The previous point that is not passed over, with the distance to it
// (`ds` of point i plus those of the passed-over points); -1 when none.
int PreviousUsedPoint(const SectionLayer& layer, int i, double& d);

void ComputeDistances(SectionTask& task, int L);
void ComputeSlopes(SectionTask& task, int L);
void HeightsFromSlopes(SectionTask& task, int L);
void ComputeBreakAngles(SectionTask& task, int L);
// All of the above for layers 1 to 15, counting the points first.
void ComputeSections(SectionTask& task);
// Points pasted into layer L at grid row `row` (1-based): the counted
// points from that row on move down by the number pasted; each target point
// is cleared before it takes the number (12 characters), X, Y and H.
void PastePoints(SectionTask& task, int L, int row, const std::vector<SectionPoint>& points);

// The table order of every layer and its compacted level list.
void OrderTableRows(SectionTask& task);

}  // namespace kavro::sections
