/*
 * Carries out layer commands on the highlighted element and, for moves, on the marked ones too. A
 * command takes its layer or elements from the map's selection, changes the table through
 * kavro::layers and then updates what depends on it: the map, the legend or the drawing settings.
 * Hiding and moving remember their layer for a later call.
 */
#include "map/window/layerdialog.h"

#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

using kavro::layers::LayerCommand;

void MapLayerCommands::Run(int tag) {
    if (tag < 0 || tag > 3) return;
    kavro::interact::Selection& s = map_.Selection();
    const std::int32_t layer = s.HasHighlight ? s.HighlightedLayer : 0;
    Ttabele& t = map_.Table();
    if (tag == 3) {
        if (layer == 0 || !kavro::layers::RunLayerCommand(t, LayerCommand::Hide, layer)) return;
        LastHiddenLayer = layer;
        map_.Redraw();
        refreshLayer(layer);
        return;
    }
    // Layer 0 means that nothing is highlighted. The command still runs, but then only tag 2
    // repaints the legend.
    kavro::layers::RunLayerCommand(t, static_cast<LayerCommand>(tag), layer);
    if (layer == 0) {
        if (tag == 2) repaint();
        return;
    }
    map_.UpdateEditableLayerInfo();
    if (map_.EditableLayer() == layer) {
        DrawInput& d = map_.Drawing();
        // With the highlighted element on the editable layer, drawing takes over its line type and
        // colour. The type is reset first, so it stays 0 when no record is found, while a null
        // kolor keeps the former colour: Typ_l 3 with a null kolor gives type 3 in the old colour.
        d.CurrentLineType = 0;
        const char kind = s.HighlightedKind;
        if (kind == 'l' || kind == 'o' || kind == 'z') {
            kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
            o.setIndex("");
            if (o.findKey({kavro::db::Value(s.HighlightedId)})) {
                d.CurrentLineType = static_cast<std::int32_t>(o.field("Typ_l").isNull() ? 0 : o.field("Typ_l").asInteger());
                if (o.hasField("kolor") && !o.field("kolor").isNull())
                    d.CurrentColour = static_cast<std::int32_t>(o.field("kolor").asInteger());
            }
        }
        if (map_.OnLineStyleSample) map_.OnLineStyleSample();
    }
    repaint();
}

void MapLayerCommands::ShowLastHidden() {
    if (LastHiddenLayer == 0) return;
    Ttabele& t = map_.Table();
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(t, LastHiddenLayer);
    // The flag is toggled, not set, so a layer already made visible must be left alone or this
    // call would hide it. LastHiddenLayer is not cleared, and a repeated call normally ends here.
    if (!s || s->Visible) return;
    if (!kavro::layers::ToggleLayerFlag(t, LastHiddenLayer, kavro::layers::LayerFlag::Visible)) return;
    map_.Redraw();
    refreshLayer(LastHiddenLayer);
}

bool MapLayerCommands::CanSetEditable() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && s.HighlightedLayer > 0;
}

bool MapLayerCommands::CanMove() const {
    const kavro::interact::Selection& s = map_.Selection();
    // Marks count whatever their kind, so this can be true while MoveSelectionToLayer finds no
    // movable element and returns false.
    return (s.HasHighlight && kavro::layers::IsMovableKind(s.HighlightedKind)) || !s.Marked().empty();
}

// The highlight supplies the kind and source layer; without one the first marked element stands
// for all the marks.
std::int32_t MapLayerCommands::ChooseTargetLayer(std::int32_t last) {
    const kavro::interact::Selection& s = map_.Selection();
    char kind = s.HasHighlight ? s.HighlightedKind : 0;
    std::int32_t from = s.HasHighlight ? s.HighlightedLayer : 0;
    if (!s.HasHighlight && !s.Marked().empty()) {
        kind = s.Marked().front().Kind;
        from = kavro::layers::ElementLayer(map_.Table(), s.Marked().front().Id, kind);
    }
    const kavro::layers::MoveTargetList list = kavro::layers::MoveTargets(map_.Table(), from, kind, last);
    if (list.Names.empty() || !ShowMoveToLayer) return -1;
    const int chosen = ShowMoveToLayer(list.Names, list.Preselected);
    if (chosen < 0 || chosen >= static_cast<int>(list.Numbers.size())) return -1;
    // Names and Numbers are read by the same index: with Numbers {4, 7, 9}, a chosen index of 1
    // gives layer 7.
    return list.Numbers[static_cast<std::size_t>(chosen)];
}

bool MapLayerCommands::MoveToLayer() {
    if (!CanMove()) return false;
    const std::int32_t layer = ChooseTargetLayer(LastMoveTargetLayer);
    if (layer < 0) return false;
    // Stored before the move, so the choice is offered again next time even if the move fails.
    LastMoveTargetLayer = layer;
    return MoveSelectionToLayer(layer);
}

bool MapLayerCommands::MoveSelectionToLayer(std::int32_t layer) {
    kavro::interact::Selection& s = map_.Selection();
    std::vector<kavro::layers::LayerMoveElement> elements;
    if (s.HasHighlight && kavro::layers::IsMovableKind(s.HighlightedKind))
        elements.push_back({s.HighlightedId, s.HighlightedKind});
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (kavro::layers::IsMovableKind(e.Kind)) elements.push_back({e.Id, e.Kind});
    if (elements.empty()) return false;
    kavro::layers::LayerMoveResult result;
    if (!kavro::layers::MoveElementsToLayer(map_.Table(), elements, layer, &result)) return false;

    // Parcels and land use that moved changed kind; the marks follow.
    const std::optional<kavro::layers::LayerState> target = kavro::layers::ReadLayerState(map_.Table(), layer);
    // This copy is corrected and handed to SetMarked after the redraw. With a target of kind 'u',
    // a marked 'd' becomes 'u' and an 'l' stays 'l'.
    std::vector<kavro::interact::MarkedEntry> marked = s.Marked();
    if (target && (target->Kind == 'd' || target->Kind == 'u'))
        for (kavro::interact::MarkedEntry& e : marked)
            if (e.Kind == 'd' || e.Kind == 'u') e.Kind = target->Kind;
    map_.ClearHighlight();
    map_.Redraw();
    s.SetMarked(map_.MarkContext(), marked);
    map_.HighlightElement(result.Last.Id, result.Last.Kind);
    refreshLayer(layer);
    return true;
}

}  // namespace kavro::mapwindow
