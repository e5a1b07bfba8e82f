#pragma once
// Point tools of the cross-section window: intersection points with another
// layer, the axis point, projection of the points onto a straight line, a
// layer at a thickness above another and the height and distance increments.
#include <string>

#include "compute/sections/sectiondata.h"

namespace kavro::sections {

// Whether P lies on the segment A-B (|AB| - |PA| - |PB| within 0.0001), in
// the plane of height and cumulative distance.
bool PointOnSegment(double ph, double pd, double ah, double ad, double bh, double bd);

// "Dodaj punkty przecięcia z inną warstwą": the crossings of layer `other`'s
// terrain line with layer L's are inserted after the start point of L's
// segment, numbered as it with "p" (at most 256). The number inserted.
int AddIntersectionPoints(SectionTask& task, int L, int other);

// "Oznacz jako punkt osiowy": grid row `row` (1-based) is the axis of layer L.
void MarkAxisPoint(SectionTask& task, int L, int row);

// "Zrzutuj punkty przekroju na prostą": the points of layer L (0: every
// layer) moved to their perpendicular foot on the line A-B. Coordinate data
// only; false when nothing could be done.
bool ProjectLayerPointsOnLine(SectionTask& task, int L, double ax, double ay, double bx, double by);

enum class ThicknessOutcome { Done, SameLayer, NoSourceData };
// "Zwiększ miąższość": layer `target` made anew at thickness m above
// `source`, numbers with `suffix`. The caller asks before a target with
// points is overwritten.
ThicknessOutcome BuildThicknessLayer(SectionTask& task, int source, int target, double m, const std::string& suffix);

// The increments of the options dialog added to the layers' heights and
// distances, then cleared.
void ApplyIncrements(SectionTask& task);

}  // namespace kavro::sections
