/*
 * Turns a mouse release into a new selection and deletes the selection on request, both through
 * hooks that the constructor sets on the map controller. A release either searches the spatial
 * indexes with a box or looks for one element at the pointer; the first find becomes the highlight
 * and the others the marked list. Deletion takes the list of seen targets, clears the highlight
 * and then goes row by row, asking where needed. Both paths work on the selection held by the
 * controller, so what is still needed of it is read before it is cleared.
 */
#include "map/window/selecttool.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"
#include "map/window/mapcontroller.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::interact::MarkedEntry;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

// These kinds go to DeleteObject in deleteElement. 'n' and 'p' have their own branches there, and
// a letter in neither group is refused with false.
bool isObjectKind(char k) {
    switch (k) {
    case 'a': case 'b': case 'd': case 'e': case 'h': case 'l': case 'o': case 's': case 'u': case 'w': case 'z':
        return true;
    default: return false;
    }
}

// The delete question's words for a kind.
std::string kindText(char kind, char layerKind) {
    // Only 'z' depends on the layer: on a layer of kind 'b' the closed object is called a
    // building.
    switch (kind) {
    case 'a': return "łuk.";
    case 'b': return "krzywą.";
    case 'c': return "czołówke.";
    case 'd': return "działke.";
    case 'e': return "okrąg.";
    case 'h': return "warstwice.";
    case 'l': return "linie.";
    case 'n': return "napis.";
    case 'o': return "obiekt otwarty.";
    case 'p': return "punkt (symbol).";
    case 's': return "odnośnik.";
    case 'u': return "użytek.";
    case 'w': return "obiekt (schody, skarpy).";
    case 'z': return layerKind == 'b' ? "budynek." : "obiekt zamknięty.";
    default: return "obiekt.";
    }
}

}  // namespace

SelectInput::SelectInput(MapController& map) : map_(map) {
    ToolHooks& h = map_.Hooks;
    // The init-capture copies the earlier Release hook before the assignment replaces it, so
    // releases of other tools still reach it. The lambda holds `this`, so this object must live as
    // long as the hook may be called.
    h.Release = [this, next = h.Release](int t, const MouseEvent& e, MapPoint at) {
        if (t == tool::SelectBox) {
            const kavro::gdi::Point start = map_.BoxStart();
            SelectMouseUp(start.x, start.y, e.X, e.Y, e.Shift);
        } else if (next) {
            next(t, e, at);
        }
    };
    // This hook is replaced, not chained, and drops the count that DeleteSelection returns.
    h.DeleteSelection = [this] { DeleteSelection(); };
}

AreaSelection SelectInput::SelectInRectangle(double minX, double minY, double maxX, double maxY) {
    AreaSelection out;
    Ttabele& t = map_.Table();
    std::size_t count = 0;
    const auto take = [&](char kind, std::int64_t id, std::int32_t layer) {
        // The first find counts towards the limit, so Further holds at most 3999 entries; later
        // finds are dropped without a message.
        if (count >= kMaxCollected) return;
        const MarkedEntry e{kind, static_cast<std::int32_t>(id)};
        if (count == 0) {
            out.First = e;
            out.FirstLayer = layer;
        } else {
            out.Further.push_back(e);
        }
        ++count;
    };
    // Whole containment, edges included: an element from X 10 to 20 fails in a box from 0 to 15,
    // because 20 > 15.
    const auto inside = [&](const MapIndexEntry& e) {
        return e.MinX >= minX && e.MinY >= minY && e.MaxX <= maxX && e.MaxY <= maxY;
    };
    // The found lists hold pointers to index entries, not copies, so they are used only while
    // these indexes are held.
    const auto points = kavro::store::GetMapIndex(t, MapIndexKind::Points);
    const auto objects = kavro::store::GetMapIndex(t, MapIndexKind::Objects);
    const auto texts = kavro::store::GetMapIndex(t, MapIndexKind::Texts);
    std::vector<const MapIndexEntry*> foundPoints, foundObjects, foundTexts;
    points->Search(minX, minY, maxX, maxY, foundPoints);
    objects->Search(minX, minY, maxX, maxY, foundObjects);
    texts->Search(minX, minY, maxX, maxY, foundTexts);
    // Row order makes the result independent of the search's own order. That matters because the
    // first entry becomes the highlight and the limit cuts off the tail.
    const auto byRow = [](const MapIndexEntry* a, const MapIndexEntry* b) { return a->RowId < b->RowId; };
    std::sort(foundPoints.begin(), foundPoints.end(), byRow);
    std::sort(foundObjects.begin(), foundObjects.end(), byRow);
    std::sort(foundTexts.begin(), foundTexts.end(), byRow);
    // The layer list sets the outer order; points, objects and texts follow each other within a
    // layer. A text on the first usable layer therefore comes before a point on the second.
    for (const kavro::interact::LayerInfo& layer : kavro::interact::ReadLayers(t)) {
        if (!layer.Selectable || !layer.Visible) continue;
        for (const MapIndexEntry* e : foundPoints)
            if (e->Layer == layer.Nr && inside(*e)) take('p', e->RowId, layer.Nr);
        for (const MapIndexEntry* e : foundObjects)
            if (e->Layer == layer.Nr && e->Letter != 0 && inside(*e))
                take(kavro::interact::Lower(e->Letter), e->RowId, layer.Nr);
        for (const MapIndexEntry* e : foundTexts)
            if (e->Layer == layer.Nr && inside(*e)) take('n', e->RowId, layer.Nr);
    }
    return out;
}

void SelectInput::SelectMouseUp(int startX, int startY, int endX, int endY, int shift) {
    kavro::interact::Selection& s = map_.Selection();
    // A release 5 pixels away on both axes is still a click; 6 pixels on either axis make a box.
    const bool box = std::abs(endX - startX) > 5 || std::abs(endY - startY) > 5;
    // Kept selection: with Ctrl, the highlighted element and the marked list.
    std::vector<MarkedEntry> kept;
    // This must run before the clearing below. The highlight goes in first, so it is the last kept
    // entry to be cut when room is short.
    if ((shift & kCtrl) && s.HasHighlight) {
        kept.push_back({kavro::interact::Lower(s.HighlightedKind), s.HighlightedId});
        kept.insert(kept.end(), s.Marked().begin(), s.Marked().end());
    }
    if (s.HasHighlight) map_.ClearHighlight();
    s.SetMarked(map_.MarkContext(), {});
    AreaSelection found;
    if (box) {
        // Taking minimum and maximum over four converted corners gives a proper rectangle
        // whichever way the box was dragged and however pixel axes run against map axes.
        const MapPoint corners[] = {map_.PixelToMap(startX, startY), map_.PixelToMap(startX, endY),
                                    map_.PixelToMap(endX, endY), map_.PixelToMap(endX, startY)};
        ExtentAccumulator extent;
        for (const MapPoint& p : corners) extent.add(p.X, p.Y);
        found = SelectInRectangle(extent.e.MinX, extent.e.MinY, extent.e.MaxX, extent.e.MaxY);
        const MapPoint centre = map_.PixelToMap((startX + endX) / 2, (startY + endY) / 2);
        map_.AnchorX = centre.X;
        map_.AnchorY = centre.Y;
    } else {
        const MapPoint at = map_.PixelToMap((startX + endX) / 2, (startY + endY) / 2);
        const kavro::interact::HitResult hit =
            kavro::interact::FindElementAt(map_.Table(), at.X, at.Y, {}, map_.HitOptions());
        // A hit needs both a positive id and a kind; otherwise `found` stays empty and the test
        // below ends the release without a highlight.
        if (hit.Element.Id > 0 && hit.Element.Kind != 0) {
            found.First = {kavro::interact::Lower(hit.Element.Kind), hit.Element.Id};
            found.FirstLayer = hit.Element.Layer;
        }
        map_.AnchorX = at.X;
        map_.AnchorY = at.Y;
    }
    if (found.First.Kind == 0) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    // The kept entries, without what was found now, behind the new ones.
    const auto foundNow = [&](const MarkedEntry& e) {
        return e == found.First || std::find(found.Further.begin(), found.Further.end(), e) != found.Further.end();
    };
    // With Ctrl, an element kept from before may be found again. It is removed here so that it is
    // not both highlighted and marked, or marked twice.
    kept.erase(std::remove_if(kept.begin(), kept.end(), foundNow), kept.end());
    // The sizes are unsigned, so a plain subtraction would wrap round to a huge room when Further
    // is the longer. New finds take precedence, and kept entries are cut from the end.
    const std::size_t room =
        kavro::interact::Selection::MaxMarked > found.Further.size()
            ? kavro::interact::Selection::MaxMarked - found.Further.size()
            : 0;
    if (kept.size() > room) kept.resize(room);
    // Further is moved out here, so foundNow, which reads it, must not be called after this line.
    std::vector<MarkedEntry> marked = std::move(found.Further);
    marked.insert(marked.end(), kept.begin(), kept.end());
    map_.HighlightElement(found.First.Id, found.First.Kind);
    s.SetMarked(map_.MarkContext(), std::move(marked));
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// ------------------------------------------------------------------ deleting

bool SelectInput::deleteElement(std::int32_t id, char kind, std::int32_t layer, bool& cancelled) {
    // True means the element was dealt with, which includes a text or point row that is already
    // gone. False means an unknown layer or kind. A database error leaves as an exception, which
    // DeleteSelection catches.
    Ttabele& t = map_.Table();
    if (isObjectKind(kind)) {
        kavro::edits::DeleteObject(t, id, true, true);
        return true;
    }
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
    if (!kavro::interact::FindLayer(layers, layer)) return false;
    if (kind == 'n') {
        kavro::db::Table n = t.N.openAnother();
        if (n.findRowId(id)) n.deleteRow();
        return true;
    }
    if (kind == 'p') {
        kavro::db::Table p = t.Points.openAnother();
        if (!p.findRowId(id)) return true;
        const std::int64_t code = p.field("Kod").asInteger();
        kavro::ui::Button answer = kavro::ui::Button::Yes;
        // Only a point with a positive Kod raises the question; otherwise the preset Yes stands
        // and the point goes without asking.
        if (code > 0) answer = kavro::ui::askYesNoCancel("Czy usunąc punkt wraz z symbolem ?", "Potwierdzenie");
        if (answer == kavro::ui::Button::Cancel) {
            cancelled = true;
            return true;
        }
        // No keeps the point and sets its Kod to -1. As -1 is not above 0, a later deletion of the
        // same point does not ask this again.
        if (answer == kavro::ui::Button::No) {
            p.edit();
            p.field("Kod").setInteger(-1);
            p.post();
            return true;
        }
        // The first table is closed before DetachPoint does its work, and the row is looked up
        // afresh afterwards, so no row position from before the change is relied on.
        p.close();
        kavro::edits::DetachPoint(t, id, layer, true);
        kavro::db::Table q = t.Points.openAnother();
        if (q.findRowId(id)) q.deleteRow();
        return true;
    }
    return false;
}

int SelectInput::DeleteSelection() {
    kavro::interact::Selection& s = map_.Selection();
    Ttabele& t = map_.Table();
    // Only what the user sees marked: elements marked and hidden since (a
    // display range, a hidden layer, a tool change) stay.
    const kavro::interact::Selection::Targets targets = s.ActionTargets(t);
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
    int deleted = 0;
    // Remembered before ClearHighlight, because the choice of question in the loop still needs it.
    const bool highlighted = s.HasHighlight;
    if (s.HasHighlight) map_.ClearHighlight();
    for (const MarkedEntry& e : targets.Shown) {
        std::int32_t layer = 0;
        {
            // The inner block closes this read-only table before any question is shown or row
            // deleted. A row that no longer exists is skipped.
            kavro::db::Table rows = e.Kind == 'p'   ? t.Points.openAnother(kavro::db::OpenMode::ReadOnly)
                                    : e.Kind == 'n' ? t.N.openAnother(kavro::db::OpenMode::ReadOnly)
                                                    : t.O.openAnother(kavro::db::OpenMode::ReadOnly);
            if (!rows.findRowId(e.Id)) continue;
            layer = static_cast<std::int32_t>(rows.field("Warstwa").asInteger());
        }
        const kavro::interact::LayerInfo* info = kavro::interact::FindLayer(layers, layer);
        if (!info) continue;
        // A layer that is not editable asks even when WarnBeforeDelete is off.
        if (!info->Editable || WarnBeforeDelete) {
            // The highlighted element: Yes or No; a marked one may also end the deletion.
            const std::string text = "Skasować " + kindText(e.Kind, info->Kind);
            // Comparing addresses works because `e` is a reference into targets.Shown; a copy in
            // the loop would never match.
            const kavro::ui::Button answer = &e == &targets.Shown.front() && highlighted
                                                 ? (kavro::ui::askYesNo(text, "Uwaga") ? kavro::ui::Button::Yes
                                                                                      : kavro::ui::Button::No)
                                                 : kavro::ui::askYesNoCancel(text, "Uwaga");
            // Cancel ends the loop but does not undo earlier deletions; No only skips this
            // element.
            if (answer == kavro::ui::Button::Cancel) break;
            if (answer != kavro::ui::Button::Yes) continue;
        }
        bool cancelled = false;
        // A database error is shown and ends the loop. It breaks rather than returns, so the marks
        // are still cleared, the tables flushed and the map redrawn for what was already deleted.
        try {
            if (deleteElement(e.Id, e.Kind, layer, cancelled) && !cancelled) ++deleted;
        } catch (const kavro::db::DbError& error) {
            kavro::ui::Message m;
            m.caption = "Błąd";
            m.text = error.message();
            m.icon = kavro::ui::Icon::Error;
            kavro::ui::current().message(m);
            break;
        }
        if (cancelled) break;
    }
    s.SetMarked(map_.MarkContext(), {});
    t.FlushTables();
    map_.Redraw();
    if (targets.NotShown > 0) {
        kavro::ui::Message m;
        m.caption = "Informacja";
        m.text = "Usunięto elementów: " + std::to_string(deleted) +
                 ". Zaznaczonych elementów, których nie widać, nie usunięto: " + std::to_string(targets.NotShown) + ".";
        m.icon = kavro::ui::Icon::Information;
        kavro::ui::current().message(m);
    }
    return deleted;
}

}  // namespace kavro::mapwindow
