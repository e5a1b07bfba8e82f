#pragma once
// The drawing popup's "zakończ" and "rysuj prostopadle": when they are
// offered, and the end of the current tool's input as "zakończ" ends it.
namespace kavro::mapwindow {

class MapController;

// "zakończ": three vertices of a closed object or masking polygon, two of an
// open object, contour or curve, three of a marking, print-area or lasso
// polygon.
bool FinishOffered(int tool, int vertexCount);
// "rysuj prostopadle" is shown for the closed, open and masking tools.
bool PerpendicularItemShown(int tool);
// Stores the pending input of the current tool: closed objects, masking
// polygons, open objects, contours and curves with an editable layer; the
// points inside a marking polygon, a print area and a lasso selection.
void FinishDrawingInput(MapController& map);

}  // namespace kavro::mapwindow
