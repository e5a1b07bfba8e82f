/*
 * Runs the popup's commands that join, close, split and intersect map elements. The Can methods
 * decide from the highlight, the marked list and the editable layer what is offered, and the
 * commands test their conditions again before acting. Commands that change the tables flush them,
 * drop the highlight and redraw; Join and CloseOpen then highlight their result. Intersect changes
 * nothing itself and only passes two ids and a layer to the dialog callback.
 */
#include "map/control/objectedits.h"

#include <string>
#include <vector>

#include "core/edits/objectedits.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/control/selecttool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

void warn(const char* text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    kavro::ui::current().message(m);
}

// The question's name of a piece.
const char* pieceKindText(char kind) {
    // The text finishes the question "Skasować " that Join asks, hence the full stop in each.
    switch (kind) {
        case 'l': return "linie.";
        case 'o': return "obiekt otwarty.";
        case 'w': return "obiekt (schody, skarpy).";
        default: return "obiekt.";
    }
}

}  // namespace

// Looks only at whether something is marked, not at its kind, so Join can still find too few
// pieces and warn.
bool ObjectEditCommands::CanJoin() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && map_.EditableLayer() > 0 && !s.Marked().empty();
}

bool ObjectEditCommands::CanClose() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && s.HighlightedKind == 'o';
}

// A layer number of 0 or less means that no editable layer is chosen.
bool ObjectEditCommands::CanSplit() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && (s.HighlightedKind == 'o' || s.HighlightedKind == 'z') && map_.EditableLayer() > 0;
}

namespace {

bool closedKind(char kind) { return kind == 'z' || kind == 'd' || kind == 'u'; }

}  // namespace

bool ObjectEditCommands::CanIntersect() const {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight || !closedKind(s.HighlightedKind)) return false;
    // The highlighted element may itself be in the marked list; the id test keeps it from being
    // paired with itself.
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (closedKind(e.Kind) && e.Id != s.HighlightedId) return true;
    return false;
}

void ObjectEditCommands::Intersect() {
    if (!CanIntersect() || !ShowObjectSetDialog) return;
    const kavro::interact::Selection& s = map_.Selection();
    // Uses the same test as CanIntersect, so a partner is found here. With z 12 highlighted and o
    // 3, z 12, d 8, u 5 marked in that order, the dialog opens for 12 and 8.
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (closedKind(e.Kind) && e.Id != s.HighlightedId) {
            ShowObjectSetDialog(s.HighlightedId, e.Id, map_.EditableLayer());
            return;
        }
}

void ObjectEditCommands::Join() {
    kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return;
    if (map_.EditableLayer() <= 0) {
        warn("Nie wybrano warstwy edytowalnej.");
        return;
    }
    // The highlighted element leads the list. JoinPieces serves here to count the usable pieces
    // for the two warnings; JoinObjects below is given the full list again.
    std::vector<kavro::edits::ElementRef> elements{{s.HighlightedKind, s.HighlightedId}};
    for (const kavro::interact::MarkedEntry& e : s.Marked()) elements.push_back({e.Kind, e.Id});
    const std::vector<kavro::edits::ElementRef> pieces = kavro::edits::JoinPieces(elements);
    if (pieces.empty()) {
        warn("Nie wybrano żadnych obiektów otwartych, lini ani wielo lini.");
        return;
    }
    if (pieces.size() == 1) {
        warn("Wybrano tylko jeden obiekt otwarty, linie lub wielo linie.");
        return;
    }
    // The pieces go as the marked elements of a deletion do: asked on a
    // layer that is not editable or when every deletion asks.
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(map_.Table());
    const bool askAlways = map_.Selecting().WarnBeforeDelete;
    bool yesToAll = false, abort = false;
    // Decides for one piece whether it may be deleted. The answers last for the whole join: after
    // All the later pieces pass without a question, even on layers that are not editable, and
    // after Abort they are refused without one. A piece on an unknown layer is refused silently.
    // Escape counts as Abort.
    const auto mayDelete = [&](const kavro::edits::ElementRef& piece, std::int32_t layer) {
        const kavro::interact::LayerInfo* info = kavro::interact::FindLayer(layers, layer);
        if (!info || abort) return false;
        if ((info->Editable && !askAlways) || yesToAll) return true;
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = std::string("Skasować ") + pieceKindText(piece.Kind);
        m.icon = kavro::ui::Icon::Warning;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Abort, kavro::ui::Button::All};
        m.escapeAnswer = kavro::ui::Button::Abort;
        const kavro::ui::Button answer = kavro::ui::current().message(m);
        if (answer == kavro::ui::Button::All) yesToAll = true;
        if (answer == kavro::ui::Button::Abort) abort = true;
        return answer == kavro::ui::Button::Yes || answer == kavro::ui::Button::All;
    };
    const kavro::edits::JoinResult r =
        kavro::edits::JoinObjects(map_.Table(), elements, map_.EditableLayer(), mayDelete);
    // Dropped for both outcomes, before the marks are set or the map is drawn again.
    map_.ClearHighlight();
    if (r.State != kavro::edits::JoinResult::Status::Joined) {
        // The pieces stay, marked.
        std::vector<kavro::interact::MarkedEntry> marked;
        // The marks now cover just the pieces, so an element that could not take part in the join
        // loses its mark. This path neither flushes nor redraws.
        for (const kavro::edits::ElementRef& p : r.Pieces) marked.push_back({p.Kind, p.Id});
        s.SetMarked(map_.MarkContext(), marked);
        return;
    }
    Ttabele& t = map_.Table();
    // Deleted pieces leave their element groups too, or a group would go on naming elements that
    // are gone. The groups may be absent.
    if (t.ElementGroups)
        for (const kavro::edits::ElementRef& p : r.Deleted) t.ElementGroups->RemoveMember(p.Id, p.Kind);
    s.SetMarked(map_.MarkContext(), {});
    t.FlushTables();
    map_.Redraw();
    map_.HighlightElement(r.IdO, r.Kind);
}

void ObjectEditCommands::CloseOpen() {
    if (!CanClose()) return;
    kavro::interact::Selection& s = map_.Selection();
    // The id is kept because ClearHighlight comes before its last use. The closed object is
    // highlighted under the same id, now as kind z.
    const std::int32_t id = s.HighlightedId;
    if (!kavro::edits::CloseOpenObject(map_.Table(), id)) return;
    map_.Table().FlushTables();
    map_.ClearHighlight();
    map_.Redraw();
    map_.HighlightElement(id, 'z');
}

void ObjectEditCommands::Split() {
    if (!CanSplit()) return;
    const std::int32_t id = map_.Selection().HighlightedId;
    // Comes before the split, so the highlight is gone even when SplitIntoSides returns 0 and
    // nothing else happens. No side is highlighted afterwards.
    map_.ClearHighlight();
    if (kavro::edits::SplitIntoSides(map_.Table(), id) == 0) return;
    map_.Table().FlushTables();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
