/*
 * Handles selecting, measuring and deleting on the map. Mouse and key events arrive through Press,
 * Move, Release and Key, and become a click, a box or a lasso polygon. What is found replaces the
 * selection: the first element is highlighted, the further ones are marked, and ReportSelection
 * tells the receivers about the first. The delete commands work from that same selection, ask the
 * user where needed, and then flush the tables and redraw. The selection is cleared before new
 * results or deletions are applied, so needed values are copied out of it first.
 */
#include "map/control/selecttool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <string_view>
#include <string>

#include "core/codes/codelookups.h"
#include "core/edits/boundaryedits.h"
#include "core/edits/elementstyles.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "core/store/tablefiles.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/snapsettings.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::interact::MarkedEntry;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

// DeleteElement sends these kinds through DeleteObject. Segments 'c', texts 'n' and points 'p' are
// not among them, as each has its own way of being deleted.
bool isObjectKind(char k) {
    switch (k) {
    case 'a': case 'b': case 'd': case 'e': case 'h': case 'l': case 'o': case 's': case 'u': case 'w': case 'z':
        return true;
    default: return false;
    }
}

// The delete question's words for a kind.
std::string kindText(char kind, char layerKind) {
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
    // The same kind has two wordings, and the kind of the layer decides: on a layer of kind 'b' it
    // is called a building.
    case 'z': return layerKind == 'b' ? "budynek." : "obiekt zamknięty.";
    default: return "obiekt.";
    }
}

}  // namespace

SelectInput::SelectInput(MapController& map) : map_(map) {}

void SelectInput::Release(int t, const MouseEvent& e, MapPoint) {
    if (t != tool::SelectBox) return;
    const kavro::gdi::Point start = map_.BoxStart();
    SelectMouseUp(start.x, start.y, e.X, e.Y, e.Shift);
}

void SelectInput::Press(int t, const MouseEvent& e, MapPoint at) {
    if (t == tool::Measure) {
        MeasureMouseDown(at.X, at.Y);
        return;
    }
    if (t != tool::Lasso) return;
    AddPolygonCorner(at.X, at.Y);
    // The first click without Alt is the lasso's last corner.
    if (!(e.Shift & kAlt)) FinishLassoSelection();
}

void SelectInput::Move(int t, const MouseEvent&, MapPoint at) {
    if (t != tool::Lasso || polygon_.empty()) return;
    // Drawing the same segments a second time takes them off. The old band therefore has to be
    // drawn with the old end point before bandX_ and bandY_ change, and the new one after.
    polygonFeedback();
    bandX_ = at.X;
    bandY_ = at.Y;
    polygonFeedback();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void SelectInput::Key(int t, MapKey key) {
    if (t != tool::Lasso) return;
    switch (key) {
    case MapKey::Backspace:
        // The first corner can't be taken back with Backspace; Escape drops the whole polygon.
        if (polygon_.size() < 2) break;
        polygonFeedback();
        polygon_.pop_back();
        polygonFeedback();
        if (map_.OnRedrawn) map_.OnRedrawn();
        break;
    case MapKey::Enter:
        FinishLassoSelection();
        break;
    case MapKey::Escape:
        CancelPolygon();
        map_.SetTool(tool::Select);
        break;
    default: break;
    }
}

void SelectInput::Cancel(int t, int) {
    // Another tool drops the polygon.
    if (t == tool::Lasso) CancelPolygon();
}

void SelectInput::Redrawn() {
    // The redraw has left the map without the rubber segments, so they are drawn once, with no
    // taking off before it.
    if (!polygon_.empty()) polygonFeedback();
}

bool SelectInput::StartLasso(MapPoint at) {
    map_.SetTool(tool::Lasso);
    AddPolygonCorner(at.X, at.Y);
    return true;
}

// Counts by the even-odd rule: each edge that the ray from the point crosses flips the answer, so
// one crossing means inside and two mean outside. The edge from the last corner to the first is
// included, so the caller need not repeat the first corner. An empty polygon contains nothing.
bool PointInPolygon(const std::vector<MapPoint>& polygon, double x, double y) {
    bool inside = false;
    const MapPoint c{x, y};
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i)
        if (kavro::interact::CrossesRay(polygon[i == 0 ? n - 1 : i - 1], polygon[i], c)) inside = !inside;
    return inside;
}

// Returns how many points lie inside on selectable layers, counting those that were marked before.
// Fewer than three corners enclose no area and give 0.
std::size_t MarkPointsInPolygon(Ttabele& t, const std::vector<MapPoint>& polygon) {
    if (polygon.size() < 3 || !t.Points.isOpen()) return 0;
    ExtentAccumulator box;
    for (const MapPoint& p : polygon) box.add(p.X, p.Y);
    std::vector<std::int32_t> selectable;
    for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(t))
        if (l.Selectable) selectable.push_back(l.Nr);
    // The binary search for each row's layer needs this order.
    std::sort(selectable.begin(), selectable.end());
    // Every row of the table (hidden and helper points too), reading only
    // the position and the layer.
    std::vector<std::int64_t> inside;
    {
        // This table goes out of scope before MarkPointRows writes. The values in `v` come in the
        // order of the requested fields: x, y, layer.
        kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        const int fx = p.fieldIndex("x"), fy = p.fieldIndex("y"), fl = p.fieldIndex("warstwa");
        p.readFields({fx, fy, fl}, [&](std::int64_t rowId, const std::vector<kavro::db::Value>& v) {
            const double x = v[0].asFloat(), y = v[1].asFloat();
            // The bounding box is a cheap test that spares the walk round the polygon's edges for
            // points far away.
            if (x < box.e.MinX || x > box.e.MaxX || y < box.e.MinY || y > box.e.MaxY) return;
            const auto layer = static_cast<std::int32_t>(v[2].asInteger());
            if (!std::binary_search(selectable.begin(), selectable.end(), layer)) return;
            if (PointInPolygon(polygon, x, y)) inside.push_back(rowId);
        });
    }
    if (inside.empty()) return 0;
    // Marks already set stay; the others are set in one transaction.
    kavro::edits::MarkPointRows(t, inside);
    return inside.size();
}

namespace {

// What lies in an area, on the visible selectable layers in their order,
// each kind in row order: points whose position `pointInside` takes, objects
// and texts whose box `boxInside` takes; at most kMaxCollected.
template <class PointTest, class BoxTest>
AreaSelection collectInArea(Ttabele& t, const MapExtent& area, PointTest pointInside, BoxTest boxInside,
                            std::size_t most) {
    AreaSelection out;
    std::size_t count = 0;
    const auto take = [&](char kind, std::int64_t id, std::int32_t layer) {
        // The limit counts the first element too, so Further holds at most `most` - 1 entries.
        // What comes later in the order is left out silently.
        if (count >= most) return;
        const MarkedEntry e{kind, static_cast<std::int32_t>(id)};
        if (count == 0) {
            out.First = e;
            // Only the first element's layer is kept, because ReportSelection is called for that
            // element alone.
            out.FirstLayer = layer;
        } else {
            out.Further.push_back(e);
        }
        ++count;
    };
    const auto found = [&](MapIndexKind kind) {
        std::vector<const MapIndexEntry*> entries;
        kavro::store::GetMapIndex(t, kind)->Search(area.MinX, area.MinY, area.MaxX, area.MaxY, entries);
        // Sorting by row makes the result independent of the order in which the index delivers its
        // entries.
        std::sort(entries.begin(), entries.end(),
                  [](const MapIndexEntry* a, const MapIndexEntry* b) { return a->RowId < b->RowId; });
        return entries;
    };
    // The index is searched once for each kind; the loop over the layers then only filters these
    // lists.
    const auto foundPoints = found(MapIndexKind::Points);
    const auto foundObjects = found(MapIndexKind::Objects);
    const auto foundTexts = found(MapIndexKind::Texts);
    for (const kavro::interact::LayerInfo& layer : kavro::interact::ReadLayers(t)) {
        if (!layer.Selectable || !layer.Visible) continue;
        for (const MapIndexEntry* e : foundPoints)
            if (e->Layer == layer.Nr && pointInside(*e)) take('p', e->RowId, layer.Nr);
        // Entries with letter 0 have no kind to report and are passed over. Within one layer
        // points come before objects and objects before texts, so a point on the first layer with
        // a hit becomes the highlighted element.
        for (const MapIndexEntry* e : foundObjects)
            if (e->Layer == layer.Nr && e->Letter != 0 && boxInside(*e))
                take(kavro::interact::Lower(e->Letter), e->RowId, layer.Nr);
        for (const MapIndexEntry* e : foundTexts)
            if (e->Layer == layer.Nr && boxInside(*e)) take('n', e->RowId, layer.Nr);
    }
    return out;
}

}  // namespace

AreaSelection SelectInput::SelectInRectangle(double minX, double minY, double maxX, double maxY) {
    // The whole box has to lie within the rectangle, borders included; an object that only reaches
    // into it is not taken. The same test serves for points.
    const auto inside = [&](const MapIndexEntry& e) {
        return e.MinX >= minX && e.MinY >= minY && e.MaxX <= maxX && e.MaxY <= maxY;
    };
    MapExtent area;
    area.MinX = minX;
    area.MinY = minY;
    area.MaxX = maxX;
    area.MaxY = maxY;
    return collectInArea(map_.Table(), area, inside, inside, kMaxCollected);
}

AreaSelection SelectInput::SelectInPolygon(const std::vector<MapPoint>& polygon) {
    if (polygon.empty()) return {};
    ExtentAccumulator box;
    for (const MapPoint& p : polygon) box.add(p.X, p.Y);
    // The position of a point is read from the minimum corner of its index entry.
    const auto pointInside = [&](const MapIndexEntry& e) { return PointInPolygon(polygon, e.MinX, e.MinY); };
    // An object or text is taken when the four corners of its box are inside; its outline is not
    // looked at.
    const auto boxInside = [&](const MapIndexEntry& e) {
        return PointInPolygon(polygon, e.MaxX, e.MaxY) && PointInPolygon(polygon, e.MaxX, e.MinY) &&
               PointInPolygon(polygon, e.MinX, e.MaxY) && PointInPolygon(polygon, e.MinX, e.MinY);
    };
    return collectInArea(map_.Table(), box.e, pointInside, boxInside, kMaxCollected);
}

// Ends a press of the select tool, either as a box or as a click. The old selection is read first,
// then cleared, then the new one is searched for, and finally the entries kept with Ctrl are put
// behind it.
void SelectInput::SelectMouseUp(int startX, int startY, int endX, int endY, int shift) {
    kavro::interact::Selection& s = map_.Selection();
    // A movement of up to 5 pixels in both directions is still a click, searched at the middle:
    // from (100, 100) to (105, 103) the place is (102, 101). Six pixels in either direction make a
    // box.
    const bool box = std::abs(endX - startX) > 5 || std::abs(endY - startY) > 5;
    MapPoint at = map_.PixelToMap((startX + endX) / 2, (startY + endY) / 2);
    // A press on the highlighted element's body steps on to what lies beneath it.
    kavro::interact::HitElement previous;
    // `previous` tells FindElementAt which element to step on from. It stays empty for other
    // kinds, and the search then starts afresh.
    if (map_.ReselectOnRelease && s.HasHighlight) {
        switch (kavro::interact::Lower(s.HighlightedKind)) {
        case 'b': case 'd': case 'h': case 'o': case 'u': case 'z':
            previous = {s.HighlightedId, kavro::interact::Lower(s.HighlightedKind), s.HighlightedLayer};
            break;
        case 'p':
            previous = {s.HighlightedId, 'p', s.HighlightedLayer};
            // From where the point was selected.
            if (std::fabs(map_.AnchorX) < 1e19 && std::fabs(map_.AnchorY) < 1e19) at = {map_.AnchorX, map_.AnchorY};
            break;
        default: break;
        }
    }
    // Kept selection: with Ctrl, the highlighted element and the marked list.
    std::vector<MarkedEntry> kept;
    // Without a highlighted element nothing is kept, even if Ctrl is held.
    if ((shift & kCtrl) && s.HasHighlight) {
        kept.push_back({kavro::interact::Lower(s.HighlightedKind), s.HighlightedId});
        kept.insert(kept.end(), s.Marked().begin(), s.Marked().end());
    }
    // `previous` and `kept` have to be filled by now, as these two calls wipe what they were read
    // from.
    if (s.HasHighlight) map_.ClearHighlight();
    s.SetMarked(map_.MarkContext(), {});
    AreaSelection found;
    if (box) {
        const MapPoint corners[] = {map_.PixelToMap(startX, startY), map_.PixelToMap(startX, endY),
                                    map_.PixelToMap(endX, endY), map_.PixelToMap(endX, startY)};
        // The extent is built from the corners, so the minimum stays below the maximum whichever
        // way the box was dragged.
        ExtentAccumulator extent;
        for (const MapPoint& p : corners) extent.add(p.X, p.Y);
        found = SelectInRectangle(extent.e.MinX, extent.e.MinY, extent.e.MaxX, extent.e.MaxY);
    } else {
        const kavro::interact::HitResult hit =
            kavro::interact::FindElementAt(map_.Table(), at.X, at.Y, previous, map_.HitOptions());
        // A result without a valid id or kind leaves First.Kind at 0, which stands for "nothing
        // found" below.
        if (hit.Element.Id > 0 && hit.Element.Kind != 0) {
            found.First = {kavro::interact::Lower(hit.Element.Kind), hit.Element.Id};
            found.FirstLayer = hit.Element.Layer;
        }
    }
    map_.AnchorX = at.X;
    map_.AnchorY = at.Y;
    // The old selection is gone by now, so a click on an empty place deselects, also with Ctrl.
    // The anchor has already moved to that place.
    if (found.First.Kind == 0) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    // The kept entries, without what was found now, behind the new ones.
    const auto foundNow = [&](const MarkedEntry& e) {
        return e == found.First || std::find(found.Further.begin(), found.Further.end(), e) != found.Further.end();
    };
    kept.erase(std::remove_if(kept.begin(), kept.end(), foundNow), kept.end());
    // New finds take precedence over kept ones. With a limit of 10 and 7 further finds, 3 kept
    // entries remain. The comparison comes first because the sizes are unsigned and the difference
    // would wrap round to a huge number.
    const std::size_t room =
        kavro::interact::Selection::MaxMarked > found.Further.size()
            ? kavro::interact::Selection::MaxMarked - found.Further.size()
            : 0;
    if (kept.size() > room) kept.resize(room);
    // From here on only First and FirstLayer of `found` may be read, as its list has been moved
    // away.
    std::vector<MarkedEntry> marked = std::move(found.Further);
    marked.insert(marked.end(), kept.begin(), kept.end());
    setSelection(found, std::move(marked));
    // This needs the new highlight, so it has to follow setSelection.
    if (s.HighlightedKind == 'p') s.HighlightedPointNumber = PointReadout(s.HighlightedId);
    ReportSelection(found.First.Id, found.First.Kind, found.FirstLayer);
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void SelectInput::setSelection(const AreaSelection& found, std::vector<MarkedEntry> marked) {
    kavro::interact::Selection& s = map_.Selection();
    // The marks are set last, so the list given here stands whatever the change of highlight does
    // to the old one.
    map_.HighlightElement(found.First.Id, found.First.Kind);
    s.SetMarked(map_.MarkContext(), std::move(marked));
}

// Tells whether a place lies on the highlighted element, within the search tolerance. Kinds not
// listed in the switch answer false, as does a point whose row can't be read.
bool SelectInput::OnHighlightedBody(const MouseEvent& e, MapPoint at) {
    (void)e;
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return false;
    Ttabele& t = map_.Table();
    const double tolerance = map_.SearchTolerance();
    switch (kavro::interact::Lower(s.HighlightedKind)) {
    case 'b': case 'h': case 'o': case 'z':
        return kavro::interact::GrabObjectPart(t, s.HighlightedId, at.X, at.Y, tolerance).OnElement;
    case 'd': case 'u':
        return kavro::interact::GrabParcelPart(t, s.HighlightedId, at.X, at.Y, tolerance).OnElement;
    case 'p': {
        kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::interact::PointRow row;
        if (!kavro::interact::ReadPoint(p, s.HighlightedId, row)) return false;
        // The tolerance forms a square around the point: with a tolerance of 2, a place 2 away in
        // both X and Y still counts.
        return std::fabs(row.X - at.X) <= tolerance && std::fabs(row.Y - at.Y) <= tolerance;
    }
    default:
        return false;
    }
}

// The answer is one letter for the kind followed directly by the id: "z125" asks for element 125
// of kind 'z'. A letter alone, "z12a" or a number too large for 32 bits is refused and leaves the
// highlight as it was.
bool SelectInput::SelectByTypedId() {
    const std::optional<std::string> answer = kavro::ui::current().inputText("obiekt", "podaj Id", "");
    if (!answer || answer->empty()) return false;
    const char kind = (*answer)[0];
    const char* begin = answer->data() + 1;
    const char* end = answer->data() + answer->size();
    std::int32_t id = 0;
    const auto [stop, ec] = std::from_chars(begin, end, id);
    if (begin == end || ec != std::errc() || stop != end) return false;
    map_.HighlightElement(id, kind);
    return true;
}

void SelectInput::MeasureMouseDown(double x, double y) {
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    request.AllPoints = true;
    const kavro::interact::SnapResult snap =
        kavro::interact::SnapPositionEx(map_.Table(), SnapSettingsOf(map_.Settings()), request);
    // A measurement goes from point to point, so a place that did not snap to a stored point is
    // ignored.
    if (!snap.Accepted || snap.PointId <= 0 || !Receivers.MeasurePoint) return;
    Receivers.MeasurePoint(map_.TableName(), map_.TableDir(), snap.PointId);
}

std::string SelectInput::PointReadout(std::int32_t idP) {
    kavro::db::Table p = map_.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    kavro::interact::PointRow row;
    if (!kavro::interact::ReadPoint(p, idP, row)) return {};
    const TrysujOptions& o = map_.Options().Renderer;
    // The settings are brought into range first: -1 decimals count as 0, and 300 as 255.
    const int xy = std::clamp(o.XYDecimals, 0, 255), h = std::clamp(o.HDecimals, 0, 255);
    return row.Number + " [X:" + FloatToText(xy, row.X) + "  Y:" + FloatToText(xy, row.Y) +
           "  H:" + FloatToText(h, row.H) + "  Kod:" + GetCodeText(map_.Table().Options.Codes, row.Code, o.CharacterCodes) + "]";
}

// Passes a new selection to the receivers that are set. Texts only reach the documents; kinds in
// `further` may also reach the data set window, and points the point table as well. Other kinds,
// such as 'b' or 'h', are not reported.
void SelectInput::ReportSelection(std::int32_t id, char kind, std::int32_t layer) {
    kind = kavro::interact::Lower(kind);
    const bool further = std::string_view("adelopuwz").find(kind) != std::string_view::npos;
    if ((further || kind == 'n') && Receivers.DocumentsShown && Receivers.LoadDocuments && Receivers.DocumentsShown())
        Receivers.LoadDocuments(id, kind == 'n' ? 2 : kind == 'p' ? 0 : 1);
    if (!further) return;
    if (kind == 'p' && Receivers.GotoPoint) Receivers.GotoPoint(map_.TableName(), id);
    if (!map_.Settings().Information || !Receivers.ShowDataSet) return;
    Ttabele& t = map_.Table();
    kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        // The first row with the layer's number decides; later rows are not looked at.
        if (opis.field("Nr").asInteger() != layer) continue;
        if (!opis.field("Zbior").asBool()) return;
        const std::string typ = opis.field("Typ_w").asString();
        const char layerKind = typ.empty() ? 0 : kavro::interact::Lower(typ[0]);
        // The data set has to fit the kind selected. On layers of kind 'd' or 'u' only those two
        // kinds pass. Elsewhere Typ_z has to be set for a point and unset for an object.
        if (layerKind == 'd' || layerKind == 'u') {
            if (kind != 'd' && kind != 'u') return;
        } else if (opis.field("Typ_z").asBool() != (kind == 'p')) {
            return;
        }
        Receivers.ShowDataSet(id, map_.TableName(), layer);
        return;
    }
}

// ------------------------------------------------------------------ polygons

void SelectInput::polygonFeedback() {
    DrawInput& d = map_.Drawing();
    for (std::size_t i = 1; i < polygon_.size(); ++i)
        d.RubberSegment(polygon_[i - 1].X, polygon_[i - 1].Y, polygon_[i].X, polygon_[i].Y);
    if (!polygon_.empty()) d.RubberSegment(polygon_.back().X, polygon_.back().Y, bandX_, bandY_);
}

void SelectInput::takeOffPolygon() {
    // The segments have to be taken off while the corners are still known.
    if (!polygon_.empty()) polygonFeedback();
    polygon_.clear();
}

void SelectInput::AddPolygonCorner(double x, double y) {
    // Nothing is added while no layer is editable, when the corner repeats the last one, or when
    // the polygon is full. The polygon on the screen then stays as it is.
    if (map_.EditableLayer() == 0) return;
    if (!polygon_.empty() && polygon_.back().X == x && polygon_.back().Y == y) return;
    if (polygon_.size() >= static_cast<std::size_t>(DrawInput::kMaxVertices)) return;
    if (!polygon_.empty()) polygonFeedback();
    polygon_.push_back({x, y});
    // The band starts with no length at the new corner, and Move stretches it from there.
    bandX_ = x;
    bandY_ = y;
    polygonFeedback();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void SelectInput::CancelPolygon() {
    takeOffPolygon();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void SelectInput::FinishLassoSelection() {
    // A copy is needed, because taking the polygon off the map empties polygon_.
    const std::vector<MapPoint> polygon = polygon_;
    takeOffPolygon();
    kavro::interact::Selection& s = map_.Selection();
    if (s.HasHighlight) map_.ClearHighlight();
    s.SetMarked(map_.MarkContext(), {});
    // Back to the select tool first: the change of tool drops a highlight.
    map_.SetTool(tool::Select);
    const AreaSelection found = SelectInPolygon(polygon);
    if (found.First.Kind != 0) {
        setSelection(found, found.Further);
        ReportSelection(found.First.Id, found.First.Kind, found.FirstLayer);
    }
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// ------------------------------------------------------------------ deleting

std::int32_t SegmentKindLayer(Ttabele& t, char typ) {
    typ = kavro::interact::Lower(typ);
    if (typ != 'd' && typ != 'u' && typ != 'w') return 0;
    std::int32_t parcels = 0, landUse = 0;
    for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(t)) {
        if (l.Kind == 'd' && parcels == 0) parcels = l.Nr;
        if (l.Kind == 'u' && landUse == 0) landUse = l.Nr;
    }
    if (typ == 'd') return parcels;
    if (typ == 'u') return landUse;
    return parcels != 0 ? parcels : landUse;
}

std::int32_t SelectInput::layerOf(const MarkedEntry& e) {
    Ttabele& t = map_.Table();
    const char kind = kavro::interact::Lower(e.Kind);
    kavro::db::Table rows = kind == 'p'   ? t.Points.openAnother(kavro::db::OpenMode::ReadOnly)
                            : kind == 'n' ? t.N.openAnother(kavro::db::OpenMode::ReadOnly)
                            : kind == 'c' ? t.CZ.openAnother(kavro::db::OpenMode::ReadOnly)
                                          : t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    rows.setIndex("");
    // An element whose row is gone has layer 0.
    if (e.Id <= 0 || !rows.findRowId(e.Id)) return 0;
    // A segment's layer is worked out from its type instead of being read from a field.
    if (kind == 'c') {
        const std::string typ = rows.field("Typ").asString();
        return SegmentKindLayer(t, typ.empty() ? 0 : typ[0]);
    }
    return static_cast<std::int32_t>(rows.field("Warstwa").asInteger());
}

// Deletes one element without asking about its layer, and takes it out of its group afterwards.
// False means that nothing was deleted, except for segments, which return false after their
// deletion too; deleteAsked makes up for that. Database errors pass through to the caller.
bool SelectInput::DeleteElement(std::int32_t id, char kind, std::int32_t layer) {
    Ttabele& t = map_.Table();
    kind = kavro::interact::Lower(kind);
    const auto leaveGroup = [&](std::int32_t element, char k) {
        if (t.ElementGroups) t.ElementGroups->RemoveMember(element, k);
    };
    if (kind == 'c') {
        // A DeleteKind of 0 is handled as 'w'. The rings that the call returns leave their groups
        // as elements of kind 'd'.
        for (std::int32_t ring : kavro::edits::DeleteBoundarySegment(t, id, DeleteKind == 0 ? 'w' : DeleteKind))
            leaveGroup(ring, 'd');
        return false;
    }
    if (isObjectKind(kind)) {
        kavro::edits::DeleteObject(t, id, true, true);
        leaveGroup(id, kind);
        return true;
    }
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
    // Texts and points need a known layer; objects were dealt with above without this check.
    if (!kavro::interact::FindLayer(layers, layer)) return false;
    if (kind == 'n') {
        if (id > 0) {
            kavro::edits::TextBatch texts(t);
            // The batch is committed only when the text was really deleted from it.
            if (texts.Delete(id)) texts.Commit();
        }
        leaveGroup(id, 'n');
        return true;
    }
    if (kind == 'p') {
        if (id <= 0) return true;
        std::int64_t code = 0;
        {
            kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
            p.setIndex("");
            // A point that no longer exists counts as deleted, and no question is asked.
            if (!p.findRowId(id)) return true;
            code = p.field("Kod").asInteger();
        }
        kavro::ui::Button answer = kavro::ui::Button::Yes;
        // Only a point with a code above 0 raises this question. Yes and No both delete and differ
        // in the last argument of DeletePointFromMap; any other answer leaves the point alone.
        if (code > 0) answer = kavro::ui::askYesNoCancel("Czy usunąc punkt wraz z symbolem ?", "Potwierdzenie");
        if (answer != kavro::ui::Button::Yes && answer != kavro::ui::Button::No) return false;
        kavro::edits::DeletePointFromMap(t, id, layer, answer == kavro::ui::Button::No);
        leaveGroup(id, 'p');
        return true;
    }
    return false;
}

// Asks before deleting when the layer is not editable or when WarnBeforeDelete is set, and then
// calls DeleteElement. Returns whether the element counts as deleted; an element without a known
// layer is refused silently.
bool SelectInput::deleteAsked(const MarkedEntry& e, Asked asked) {
    Ttabele& t = map_.Table();
    const std::int32_t layer = layerOf(e);
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
    const kavro::interact::LayerInfo* info = kavro::interact::FindLayer(layers, layer);
    if (!info) return false;
    // An earlier "All" silences the question for marked elements only; the highlighted one is
    // still asked about.
    if ((!info->Editable || WarnBeforeDelete) && !(asked == Asked::Marked && deleteYesToAll_)) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = "Skasować " + kindText(e.Kind, info->Kind);
        m.icon = kavro::ui::Icon::Warning;
        if (asked == Asked::Highlighted) {
            // The highlighted element gets a plain Yes or No. Marked ones come in a row, so their
            // question can also stop the run or answer for the rest, and Escape stops it.
            m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
            m.escapeAnswer = kavro::ui::Button::No;
        } else {
            m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Abort,
                         kavro::ui::Button::All};
            m.escapeAnswer = kavro::ui::Button::Abort;
        }
        const kavro::ui::Button answer = kavro::ui::current().message(m);
        if (answer == kavro::ui::Button::All) {
            // "All" also covers the element being asked about, so the code goes on to delete it.
            deleteYesToAll_ = true;
        } else if (answer != kavro::ui::Button::Yes) {
            if (answer == kavro::ui::Button::Abort && asked == Asked::Marked) deleteAbort_ = true;
            return false;
        }
    }
    // A segment counts as deleted once its boundaries were dealt with.
    return DeleteElement(e.Id, e.Kind, layer) || kavro::interact::Lower(e.Kind) == 'c';
}

void SelectInput::tellNotShown(int deleted, std::size_t notShown) {
    if (notShown == 0) return;
    kavro::ui::Message m;
    m.caption = "Informacja";
    m.text = "Usunięto elementów: " + std::to_string(deleted) +
             ". Zaznaczonych elementów, których nie widać, nie usunięto: " + std::to_string(notShown) + ".";
    m.icon = kavro::ui::Icon::Information;
    kavro::ui::current().message(m);
}

namespace {

void showDbError(const kavro::db::DbError& error) { kavro::ui::showError(error.message()); }

}  // namespace

bool SelectInput::DeleteHighlighted() {
    kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return false;
    // Copied before ClearHighlight, since the deletion below still needs the kind and the id.
    const MarkedEntry e{kavro::interact::Lower(s.HighlightedKind), s.HighlightedId};
    const bool shown = kavro::interact::ElementShown(map_.Table(), e.Id, e.Kind);
    bool deleted = false;
    map_.ClearHighlight();
    // A highlighted element that is not shown loses its highlight but is not deleted.
    if (shown) {
        try {
            deleted = deleteAsked(e, Asked::Highlighted);
        } catch (const kavro::db::DbError& error) {
            showDbError(error);
        }
    }
    // Flushing and redrawing also happen after an error or a refusal, as the highlight has changed
    // in any case.
    map_.Table().FlushTables();
    map_.Redraw();
    return deleted;
}

int SelectInput::DeleteSelection() {
    kavro::interact::Selection& s = map_.Selection();
    Ttabele& t = map_.Table();
    if (!s.HasHighlight && s.Marked().empty()) return 0;
    // Only what the user sees marked: elements marked and hidden since (a
    // display range, a hidden layer, a tool change) stay.
    const kavro::interact::Selection::Targets targets = s.ActionTargets(t);
    const MarkedEntry highlighted{kavro::interact::Lower(s.HighlightedKind), s.HighlightedId};
    // Tells whether the first target is the highlighted element, which decides the set of buttons
    // in the loop. Both values are read before the highlight is cleared.
    const bool highlightShown = s.HasHighlight && !targets.Shown.empty() && targets.Shown.front() == highlighted;
    if (s.HasHighlight) map_.ClearHighlight();
    int deleted = 0;
    // An answer of "All" or "Abort" holds for one run only.
    deleteYesToAll_ = deleteAbort_ = false;
    try {
        // Say a highlighted element and three marked ones are shown. "All" on the second deletes
        // the third and fourth without asking; "Abort" on the second ends the loop and leaves the
        // other three.
        for (std::size_t i = 0; i < targets.Shown.size() && !deleteAbort_; ++i) {
            const Asked asked = i == 0 && highlightShown ? Asked::Highlighted : Asked::Marked;
            if (deleteAsked(targets.Shown[i], asked)) ++deleted;
        }
    } catch (const kavro::db::DbError& error) {
        // An error ends the run, and `deleted` keeps the count reached before it.
        showDbError(error);
    }
    // The marks are dropped as a whole, including those of elements that were refused or not
    // shown.
    s.SetMarked(map_.MarkContext(), {});
    t.FlushTables();
    map_.Redraw();
    tellNotShown(deleted, targets.NotShown);
    return deleted;
}

void SelectInput::DeleteCommand(char segmentKind, bool wholeSelection) {
    // The kind is handed to DeleteElement through this member and reset afterwards, so a later
    // deletion outside this command falls back to 'w'.
    DeleteKind = segmentKind;
    if (wholeSelection) DeleteSelection();
    else DeleteHighlighted();
    DeleteKind = 0;
}

void SelectInput::RemoveHighlightedSymbol() {
    kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return;
    // The id and the kind are read before the highlight is cleared. An element other than a point
    // only loses its highlight.
    const std::int32_t id = s.HighlightedId;
    const bool point = kavro::interact::Lower(s.HighlightedKind) == 'p';
    map_.ClearHighlight();
    if (point && id > 0) {
        try {
            kavro::edits::SetPointCode(map_.Table(), id, -1, false);
        } catch (const kavro::db::DbError& error) {
            showDbError(error);
        }
        map_.Table().FlushTables();
    }
    map_.Redraw();
}

}  // namespace kavro::mapwindow
