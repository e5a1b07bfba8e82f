/*
 * Runs the object commands on the map's selection: intersecting, joining, closing and splitting.
 * The Can methods answer from the highlighted element, its kind letter, the marked list and the
 * editable layer, and the commands check their own conditions again before they act. A command
 * that has changed the table flushes it before the redraw, and a new highlight is set only after
 * that redraw. The old highlight is dropped on the way, so ids needed later are copied out of the
 * selection first.
 */
#include "map/window/objectedits.h"

#include <vector>

#include "core/edits/objectedits.h"
#include "core/store/Ttabele.h"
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

}  // namespace

bool ObjectEditCommands::CanJoin() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && map_.EditableLayer() > 0 && !s.Marked().empty();
}

bool ObjectEditCommands::CanClose() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && s.HighlightedKind == 'o';
}

bool ObjectEditCommands::CanSplit() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && (s.HighlightedKind == 'o' || s.HighlightedKind == 'z') && map_.EditableLayer() > 0;
}

namespace {

bool closedKind(char kind) { return kind == 'z' || kind == 'd' || kind == 'u'; }

}  // namespace

// Needs a closed element besides the highlighted one. With z 7 highlighted, a marked o 3 and z 7
// give false, while an added u 9 gives true.
bool ObjectEditCommands::CanIntersect() const {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight || !closedKind(s.HighlightedKind)) return false;
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (closedKind(e.Kind) && e.Id != s.HighlightedId) return true;
    return false;
}

void ObjectEditCommands::Intersect() {
    if (!CanIntersect() || !ShowObjectSetDialog) return;
    const kavro::interact::Selection& s = map_.Selection();
    // The first marked closed element in list order becomes the second object and later ones are
    // ignored. Returning right after the dialog keeps the loop from going on over a list that may
    // have changed meanwhile.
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
    std::vector<kavro::edits::ElementRef> elements{{s.HighlightedKind, s.HighlightedId}};
    for (const kavro::interact::MarkedEntry& e : s.Marked()) elements.push_back({e.Kind, e.Id});
    // The count that matters is that of the pieces, not of the marked elements, so a long marked
    // list can still end in either warning below.
    const std::vector<kavro::edits::ElementRef> pieces = kavro::edits::JoinPieces(elements);
    if (pieces.empty()) {
        warn("Nie wybrano żadnych obiektów otwartych, lini ani wielo lini.");
        return;
    }
    if (pieces.size() == 1) {
        warn("Wybrano tylko jeden obiekt otwarty, linie lub wielo linie.");
        return;
    }
    const kavro::edits::JoinResult r = kavro::edits::JoinObjects(map_.Table(), elements, map_.EditableLayer());
    map_.ClearHighlight();
    if (r.State != kavro::edits::JoinResult::Status::Joined) {
        // The pieces stay, marked.
        std::vector<kavro::interact::MarkedEntry> marked;
        for (const kavro::edits::ElementRef& p : r.Pieces) marked.push_back({p.Kind, p.Id});
        s.SetMarked(map_.MarkContext(), marked);
        return;
    }
    s.SetMarked(map_.MarkContext(), {});
    map_.Table().FlushTables();
    map_.Redraw();
    map_.HighlightElement(r.IdO, r.Kind);
}

void ObjectEditCommands::CloseOpen() {
    if (!CanClose()) return;
    kavro::interact::Selection& s = map_.Selection();
    const std::int32_t id = s.HighlightedId;
    if (!kavro::edits::CloseOpenObject(map_.Table(), id)) return;
    map_.Table().FlushTables();
    map_.ClearHighlight();
    map_.Redraw();
    // The object keeps its id but its kind goes from o to z, so the highlight has to name the new
    // kind.
    map_.HighlightElement(id, 'z');
}

void ObjectEditCommands::Split() {
    if (!CanSplit()) return;
    const std::int32_t id = map_.Selection().HighlightedId;
    map_.ClearHighlight();
    if (kavro::edits::SplitIntoSides(map_.Table(), id) == 0) return;
    map_.Table().FlushTables();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
