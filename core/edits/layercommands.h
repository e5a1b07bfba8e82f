#pragma once
// The map window's layer commands over the layer table: making a layer the
// editable one, the exclusive and the selection mode, hiding a layer, and
// moving elements (objects and texts) to another layer with their data-set
// rows. Each command runs in one transaction; an engine error is shown and
// rolls everything back (result false).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::layers {

// One row of the layer table as the windows show it.
struct LayerState {
    std::int32_t Nr = 0;
    std::string Name;
    bool Visible = false, Selectable = false, Editable = false;
    std::int32_t Colour = 0;
    std::int32_t LineType = 257;
    std::int32_t Pattern = 0;    // wzor
    std::int32_t Order = 0;      // Kolej
    std::int32_t FolderId = 0;   // IdFolder
    bool NotPrinted = false;     // print
    bool DataSet = false;        // Zbior
    bool PointDataSet = false;   // Typ_z
    char Kind = 0;               // first letter of Typ_w, 0 for an ordinary layer
    bool operator==(const LayerState&) const = default;
};

std::optional<LayerState> ReadLayerState(Ttabele& table, std::int32_t nr);
// Every layer in Nr order.
std::vector<LayerState> ReadLayerStates(Ttabele& table);

enum class LayerCommand : int { SetEditable = 0, Exclusive = 1, SelectionMode = 2, Hide = 3 };

// Writes the flags of a command for the highlighted element's layer (0: no
// layer). Hide: that layer becomes hidden. Selection mode: every visible
// layer becomes selectable, then as SetEditable. Exclusive: every layer
// unselectable, layer 1 visible and selectable, then as SetEditable.
// SetEditable: no layer editable but that one, which becomes visible,
// selectable and editable. Without a highlighted layer only the selection
// mode's first step is done. False when nothing could be written.
bool RunLayerCommand(Ttabele& table, LayerCommand command, std::int32_t highlightedLayer);

// Kinds of element that move to another layer.
bool IsMovableKind(char kind);
// Warstwa of the text row ('n') or the object row; 0 when the row is missing.
std::int32_t ElementLayer(Ttabele& table, std::int32_t id, char kind);

// The layers an element may move to: visible layers other than its own, in
// Nr order; for an object of a parcel or land-use kind only layers of those
// kinds, for another object only layers of neither. `Preselected` is the
// index of layer `last`, -1 when it is not offered.
struct MoveTargetList {
    std::vector<std::string> Names;
    std::vector<std::int32_t> Numbers;
    int Preselected = -1;
};
MoveTargetList MoveTargets(Ttabele& table, std::int32_t fromLayer, char elementKind, std::int32_t last);

struct LayerMoveElement {
    std::int32_t Id = 0;
    char Kind = 0;
    bool operator==(const LayerMoveElement&) const = default;
};
struct LayerMoveResult {
    int Moved = 0;
    // The last element moved: its id, kind (a parcel that became land use
    // is 'u') and layer.
    LayerMoveElement Last;
    std::int32_t LastLayer = 0;
};

// Moves the elements of movable kinds to layer `target`, in order, in one
// transaction. A text takes the layer. An ordinary object goes to an
// ordinary layer, a parcel to the land-use layer and back (the object
// changes kind; its segments of the old kind become shared, "w"); any other
// pairing, an element already on the target or a missing row is skipped.
// An object's data-set row moves with it: the values of the fields that the
// target's set has too are carried over. When values would be lost (the
// target has no object set, or lacks fields that hold values) the user is
// asked once; "No" moves nothing. False when nothing was moved because the
// target is no layer, the user declined, or the engine failed.
bool MoveElementsToLayer(Ttabele& table, const std::vector<LayerMoveElement>& elements, std::int32_t target,
                         LayerMoveResult* result = nullptr);

// ------------------------------------------------------------ layer manager
// Each of these changes the layer table in one transaction; an engine error
// is shown and nothing is kept (result false).

// Renames layer `nr`. An empty name and a name that another layer has
// already (without regard to case) are refused with a message.
bool RenameLayer(Ttabele& table, std::int32_t nr, const std::string& name);

enum class LayerFlag : int { Visible, Selectable, Editable };
// A click on one flag of a layer: a visible layer hidden becomes neither
// selectable nor editable; a hidden one shown. A selectable one loses the
// flag and editing; an unselectable one becomes visible and selectable. An
// editable one loses the flag; another becomes visible, selectable and the
// only editable layer.
bool ToggleLayerFlag(Ttabele& table, std::int32_t nr, LayerFlag flag);
// Every layer gets the negation of layer `nr`'s flag; every layer hidden
// this way also becomes unselectable. The editable flag is not offered.
bool ToggleFlagForAll(Ttabele& table, std::int32_t nr, LayerFlag flag);
// Swaps the drawing order (Kolej) of two layers.
bool SwapLayerOrder(Ttabele& table, std::int32_t a, std::int32_t b);
// "print": true keeps the layer off the printout.
bool SetLayerNotPrinted(Ttabele& table, std::int32_t nr, bool notPrinted);
bool SetLayerStyle(Ttabele& table, std::int32_t nr, std::int32_t lineType, std::int32_t colour);
bool SetLayerPattern(Ttabele& table, std::int32_t nr, std::int32_t pattern);

// The fill dialog's list positions: 0 none, 1 background fill (pattern 8),
// 2 solid, 3 to 8 the six hatches.
int FillPositionOfPattern(std::int32_t pattern);
std::int32_t PatternOfFillPosition(int position);

// Copies the content of layer `source` to layer `target` as new objects and
// texts, in one transaction. Objects: on a parcel or land-use target only
// closed objects, as its kind; parcels and land use elsewhere become closed
// objects. With `markedOnly` (only when the source has an object data set)
// only objects whose data-set row is marked (ozn) go. Texts keep their
// place, size, angle, font and colour and are bound to no object. Returns
// the number of objects and texts written, -1 on failure.
struct LayerCopyChoice {
    bool Objects = true;
    bool Texts = true;
    bool MarkedOnly = false;
};
int CopyLayerContent(Ttabele& table, std::int32_t source, std::int32_t target, const LayerCopyChoice& choice);

}  // namespace kavro::layers
