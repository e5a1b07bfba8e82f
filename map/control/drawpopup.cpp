/*
 * Tells from the tool and its vertex count whether the popup may offer to end a drawing, and ends
 * it: DrawInput::StoreDrawnObject gets the letter of the tool's kind, while a lasso goes to the
 * select tool.
 */
#include "map/control/drawpopup.h"

#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"

namespace kavro::mapwindow {

bool FinishOffered(int t, int c) {
    switch (t) {
    case tool::ClosedObject:
    case tool::Masking:
    case tool::MarkByArea:
    case tool::PrintArea:
    case tool::Lasso: return c >= 3;
    case tool::OpenObject:
    case tool::ContourLinks:
    case tool::Curve: return c >= 2;
    default: return false;
    }
}

bool PerpendicularItemShown(int t) { return t == tool::ClosedObject || t == tool::OpenObject || t == tool::Masking; }

void FinishDrawingInput(MapController& map) {
    const int t = map.CurrentTool();
    // StoreDrawnObject empties an object's input when no layer is editable; the test here keeps
    // the pending vertices instead. The marking polygon, the print area and the lasso end without
    // an editable layer.
    const bool layer = map.EditableLayer() > 0;
    DrawInput& d = map.Drawing();
    switch (t) {
    case tool::ClosedObject:
    case tool::Masking:
        if (layer) d.StoreDrawnObject('z', t);
        break;
    case tool::OpenObject:
        if (layer) d.StoreDrawnObject('o', t);
        break;
    case tool::ContourLinks:
        if (layer) d.StoreDrawnObject('h', t);
        break;
    case tool::Curve:
        if (layer) d.StoreDrawnObject('b', t);
        break;
    case tool::MarkByArea: d.StoreDrawnObject('x', t); break;
    case tool::PrintArea: d.StoreDrawnObject('y', t); break;
    case tool::Lasso: map.Selecting().FinishLassoSelection(); break;
    default: break;
    }
}

}  // namespace kavro::mapwindow
