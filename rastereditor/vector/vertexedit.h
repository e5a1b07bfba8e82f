#pragma once
// The vertex window's logic: what it shows for a vertex and what OK does.
#include <string>

#include "rastereditor/drawing/elements.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::rvector {

struct VertexEditState {
    std::string X, Y;
    // Segment type: 0 linear, 1 arc curve, 2 Bezier curve; lines only.
    bool SegmentEnabled = false;
    int SegmentType = 0;
    std::string Caption;  // "Edit Vertex <index> / <points>"
};

VertexEditState PrepareVertexEdit(const rdraw::TSGElement& e, int index);
// A number as typed: '.' or ',' before the decimals, blanks around it.
bool ParseVertexNumber(const std::string& text, double& value);
std::string FormatVertexNumber(double v);
// Puts vertex `index` of element `element` at the typed place with one undo
// step; false, and nothing changed, when a text is not a number or the
// vertex does not exist.
bool ApplyVertexEdit(rsurface::TSGBaseDrawBox& box, int element, int index, const std::string& x,
                     const std::string& y, int segmentType);

}  // namespace kavro::rvector
