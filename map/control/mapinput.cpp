// The tool switch and the dispatch of mouse and keyboard input.
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/store/Ttabele.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/control/digitiserinput.h"
#include "map/control/dragtool.h"
#include "map/control/drawtool.h"
#include "map/control/leaders.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/control/selecttool.h"
#include "map/control/symboltool.h"
#include "map/control/texttool.h"
#include "map/control/turntool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

// How far (pixels, across plus down) the mouse may move from a refused click
// before the status bar stops saying why it was refused.
constexpr int kRefusalShownWithinPx = 12;

// Tools whose pending input a tool change ends (stores or cancels); the
// last ones only on a plain change, not when a zoom tool is left.
bool endsInput(int t, int subMode, bool plainChange) {
    switch (t) {
    case 4: case 30: case 7: case 26: case 19: case 20: case 15: case 16: case 29: return true;
    case 22: case 136: return plainChange;
    case 6: return plainChange && subMode >= 24 && subMode <= 26;
    case 31: return true;
    default: return false;
    }
}

// Inverts the pixels on the border of the box from (l, t) to (r, b), both
// corners included, each pixel once; pixels off the image are left out.
void invertBorder(QImage& image, int l, int t, int r, int b) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || r < 0 || b < 0 || l >= w || t >= h) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto line = [&](int y) { return reinterpret_cast<std::uint32_t*>(bits + y * stride); };
    constexpr std::uint32_t kInvert = 0x00FFFFFFu;
    const int x0 = std::max(l, 0), x1 = std::min(r, w - 1);
    auto row = [&](int y) {
        if (y < 0 || y >= h) return;
        std::uint32_t* p = line(y);
        for (int x = x0; x <= x1; ++x) p[x] ^= kInvert;
    };
    row(t);
    if (b != t) row(b);
    const int y0 = std::max(t + 1, 0), y1 = std::min(b - 1, h - 1);
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t* p = line(y);
        if (l >= 0) p[l] ^= kInvert;
        if (r != l && r < w) p[r] ^= kInvert;
    }
}

bool needsLayerForInput(int t) {
    return t == 4 || t == 7 || t == 19 || t == 20 || t == 30 || t == 15 || t == 16 || t == 29 || t == 33;
}

bool isDragCode(int t) {
    return t == tool::VertexDrag || t == tool::TextDrag || t == tool::BoundaryDrag || t == tool::TextTurn ||
           t == tool::SymbolTurn;
}

}  // namespace

// ------------------------------------------------------------------ the tools' table

void MapController::fillToolTable() {
    using namespace tool;
    // Each code has one handler. The broadcasts (tool left, redrawn) reach
    // the handlers in the reverse order of this list. The side labels (17)
    // are taken by the window's SideLabelTool, added after these.
    // Where two tools claimed one event the winner stays as it was: the
    // select tool's press on the highlighted element tries the turn handles
    // before the drags (selectPress); the text tool takes its ghost off the
    // image on any move except its own, the side labels' and a pending
    // leader's (KeepsTextGhost).
    tools_.Add(*drawing_, {ClosedObject, OpenObject, Circle, Arc, ContourPoints, ContourLinks, Curve, MarkByArea,
                           ComputedLine, PrintArea, Circle3, Masking, Triangles});
    tools_.Add(*selecting_, {Measure, Lasso, SelectBox});
    tools_.Add(*dragging_, {TextDrag, VertexDrag, BoundaryDrag});
    tools_.Add(*turning_, {SymbolTurn, TextTurn});
    tools_.Add(*points_, {Point, HeightPoint});
    tools_.Add(*symbols_, {Symbol});
    tools_.Add(*texting_, {Text, Text + DragFlag, TextMove, TextMove + DragFlag, TextMove + 2 * DragFlag, TextGhost});
    tools_.Add(*leaders_, {Leader});
}

MapPoint MapController::toolPoint(MapPoint at, bool constrained) {
    if (!TabletPoint) return at;
    return constrained ? ConstrainPointer(*TabletPoint) : *TabletPoint;
}

void MapController::ToolKey(int t, MapKey key) {
    if (MapTool* h = tools_.At(t)) h->Key(t, key);
}

// ------------------------------------------------------------------ layers and selection

void MapController::UpdateEditableLayerInfo() {
    editableLayer_ = 0;
    editableLayerColour_ = 0;
    editableLayerLineType_ = 257;
    editableLayerName_.clear();
    editableLayerKind_ = 0;
    for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(*table_)) {
        if (!l.Editable) continue;
        editableLayer_ = l.Nr;
        editableLayerColour_ = l.Colour;
        editableLayerLineType_ = l.LineType;
        editableLayerName_ = l.Name;
        editableLayerKind_ = l.Kind;
    }
}

std::string MapController::SelectionStatus() const {
    if (selection_.HasHighlight && !selection_.HighlightedLayerName.empty()) {
        std::string s = "Wybrana : " + selection_.HighlightedLayerName;
        if (selection_.HighlightedKind == 'p' && !selection_.HighlightedPointNumber.empty())
            s += "  -   Punkt : " + selection_.HighlightedPointNumber;
        return s;
    }
    if (editableLayer_ > 0) return "Edytowalna : " + editableLayerName_;
    return {};
}

void MapController::HighlightElement(std::int32_t id, char kind) {
    selection_.HighlightElement(MarkContext(), id, kind);
    if (OnRedrawn) OnRedrawn();
}

void MapController::ClearHighlight() {
    selection_.ClearHighlight(MarkContext());
    if (OnRedrawn) OnRedrawn();
}

double MapController::SearchTolerance() const {
    // A tablet event snaps by the tablet's own tolerance.
    if (const double tablet = TabletSearchTolerance(*this); tablet > 0) return tablet;
    const double px = kavro::interact::SnapRadiusPx(kavro::interact::RangeFromSnape(settings_.Snape), pixelsPerMetre_);
    return kavro::interact::SearchTolerance(px, viewScale_);
}

kavro::interact::HitOptions MapController::HitOptions() const {
    kavro::interact::HitOptions o;
    o.Tolerance = SearchTolerance();
    o.MapScale = table_->MapScale;
    o.ViewRotation = renderer_->Rotation;
    o.RotateAllTexts = options_.Renderer.RotateAllTexts;
    kavro::interact::UseSymbolLibrary(o, nullptr, renderer_->ScaleClass, table_->Options.Codes);
    return o;
}

void MapController::pruneUnseenMarks() {
    // Marks of elements the user no longer sees (hidden rows, hidden layers,
    // deleted rows) are dropped, so that nothing acts on them unseen.
    const auto& marked = selection_.Marked();
    std::vector<kavro::interact::MarkedEntry> kept;
    kept.reserve(marked.size());
    for (const auto& m : marked)
        if (kavro::interact::ElementShown(*table_, m.Id, m.Kind)) kept.push_back(m);
    if (kept.size() != marked.size()) selection_.SetMarked(MarkContext(), std::move(kept));
}

// ------------------------------------------------------------------ tool switch

void MapController::emptyVertexBuffer() {
    VertexCursor = 0;
    VertexCount = 0;
    suspendedTool_ = 0;
    ContourHeight = 2e20;
}

void MapController::endOrParkInput(int old, int next) {
    if (IsZoomTool(next) && (IsZoomTool(old) || IsParkableTool(old))) {
        // A zoom interlude: a drawing input waits for its tool.
        if (IsParkableTool(old)) suspendedTool_ = old;
        return;
    }
    if (IsZoomTool(old)) {
        if (next == suspendedTool_ && suspendedTool_ != 0) {
            suspendedTool_ = 0;
            return;
        }
        if (suspendedTool_ != 0 && endsInput(suspendedTool_, 0, false))
            if (MapTool* h = tools_.At(suspendedTool_)) h->Cancel(suspendedTool_, 0);
        emptyVertexBuffer();
        return;
    }
    if (editableLayer_ > 0 && endsInput(old, selectSubMode_, true))
        if (MapTool* h = tools_.At(old)) h->Cancel(old, selectSubMode_);
    emptyVertexBuffer();
}

void MapController::SetTool(std::uint16_t code) {
    int next = code & 0xFF;
    const int subMode = code >> 8;
    if (isDragCode(currentTool_))
        if (MapTool* h = tools_.At(currentTool_)) h->Cancel(currentTool_, 0);
    if (boxShown_) toggleRubberBox();
    clickRefusal_.clear();
    tools_.ToolLeft(currentTool_);
    PresetGroup = PresetGroupAux = -1;
    selection_.ToolChanged(MarkContext());
    pruneUnseenMarks();
    endOrParkInput(currentTool_, next == tool::NeedsLayer ? tool::Select : next);
    if (next == tool::NeedsLayer) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = "Nie wybrano warstwy edytowalnej.";
        m.icon = kavro::ui::Icon::Warning;
        kavro::ui::current().message(m);
        next = tool::Select;
    }
    currentTool_ = next;
    if (next == tool::Select && subMode != 0) {
        selectSubMode_ = subMode;
        pickStep_ = 1;
    } else {
        selectSubMode_ = 0;
        pickStep_ = 0;
    }
    selection_.RotationCentreX = selection_.RotationCentreY = 1e20;
    const MapCursor drawing =
        (renderer_->BackgroundColour == 0 && options_.WhiteCursor) ? MapCursor::WhiteCross : MapCursor::Cross;
    presentation_ = PresentationOf(currentTool_, selectSubMode_, drawing);
    cursor_ = presentation_.Cursor;
    if (OnRedrawn) OnRedrawn();
}

// ------------------------------------------------------------------ rubber box

bool MapController::RubberBox(kavro::gdi::Rect& r) const {
    if (!boxShown_) return false;
    r = {std::min(boxStartX_, boxEndX_), std::min(boxStartY_, boxEndY_), std::max(boxStartX_, boxEndX_),
         std::max(boxStartY_, boxEndY_)};
    return true;
}

void MapController::toggleRubberBox() {
    // Inverting is its own undo; only the border's pixels are touched.
    invertBorder(*image_->image(), std::min(boxStartX_, boxEndX_), std::min(boxStartY_, boxEndY_),
                 std::max(boxStartX_, boxEndX_), std::max(boxStartY_, boxEndY_));
    boxShown_ = !boxShown_;
}

void MapController::startSelectionBox(int x, int y) {
    boxStartX_ = boxEndX_ = x;
    boxStartY_ = boxEndY_ = y;
    currentTool_ += tool::DragFlag;
    toggleRubberBox();
}

// ------------------------------------------------------------------ select tool

void MapController::selectPress(const MouseEvent& e) {
    const MapPoint at = toolPoint(PixelToMap(e.X, e.Y), false);
    if (selectSubMode_ != 0) {
        // A pending pick takes the press and nothing else happens.
        const auto& handler = selectSubMode_ < 20   ? Hooks.PickConstructionPoint
                              : selectSubMode_ < 30 ? Hooks.PickMeasurePoint
                                                    : Hooks.PickRotationCentre;
        if (handler) pickStep_ = handler(selectSubMode_, pickStep_, e, at);
        if (pickStep_ == 0) {
            selectSubMode_ = 0;
            const MapCursor drawing = (renderer_->BackgroundColour == 0 && options_.WhiteCursor)
                                          ? MapCursor::WhiteCross
                                          : MapCursor::Cross;
            presentation_ = PresentationOf(currentTool_, 0, drawing);
            cursor_ = presentation_.Cursor;
            if (Hooks.PickEnded) Hooks.PickEnded();
        }
        return;
    }
    ReselectOnRelease = false;
    // Ctrl adds to the selection and never drags; the release selects.
    if (selection_.HasHighlight && !(e.Shift & kCtrl)) {
        // The handles come before the drags of the element itself.
        if (turning_->StartTurn(e, at) || dragging_->StartDrag(e, at)) return;
        ReselectOnRelease = selecting_->OnHighlightedBody(e, at);
    }
    if ((e.Shift & kAlt) && selecting_->StartLasso(at)) return;
    startSelectionBox(e.X, e.Y);
}

void MapController::cycleAtAnchor() {
    kavro::interact::Selection& s = selection_;
    const kavro::interact::HitElement previous{s.HighlightedId, s.HighlightedKind, s.HighlightedLayer};
    const kavro::interact::HitResult hit =
        kavro::interact::FindElementAt(*table_, AnchorX, AnchorY, previous, HitOptions());
    if (hit.Element.Kind != 0 && hit.Element.Id > 0) {
        HighlightElement(hit.Element.Id, hit.Element.Kind);
        if (selectDragging_ && hit.Element.Kind == 'n') currentTool_ = tool::TextDrag;
    } else {
        ClearHighlight();
    }
}

// ------------------------------------------------------------------ mouse

MapPoint MapController::ConstrainPointer(MapPoint at) {
    const auto project = [&](MapPoint origin, double dx, double dy) {
        const double len2 = dx * dx + dy * dy;
        if (len2 == 0) return at;
        const double k = ((at.X - origin.X) * dx + (at.Y - origin.Y) * dy) / len2;
        return MapPoint{origin.X + k * dx, origin.Y + k * dy};
    };
    const DrawInput& d = *drawing_;
    if (currentTool_ == tool::ComputedLine && VertexCount == 1) {
        const VertexRecord& v = d.Vertex(0);
        return project({v.X, v.Y}, d.Vertex(2).X, d.Vertex(2).Y);
    }
    if (PerpendicularMode && (currentTool_ == tool::ClosedObject || currentTool_ == tool::OpenObject) &&
        VertexCount >= 2) {
        const VertexRecord &last = d.Vertex(VertexCount - 1), &before = d.Vertex(VertexCount - 2);
        // The perpendicular to the side (dx, dy) runs along (-dy, dx).
        return project({last.X, last.Y}, -(last.Y - before.Y), last.X - before.X);
    }
    return at;
}

bool MapController::MouseDown(const MouseEvent& e) {
    lastShift_ = e.Shift;
    clickRefusal_.clear();
    pressX_ = e.X;
    pressY_ = e.Y;
    const MapPoint at = ConstrainPointer(PixelToMap(e.X, e.Y));
    MouseX = at.X;
    MouseY = at.Y;
    if ((e.Shift & kShift) || e.Button == MouseButton::Middle) {
        if (e.Button != MouseButton::Right) {
            panState_ = 1;
            if (boxShown_) toggleRubberBox();
            const auto snapshot = [&] { return std::make_unique<QImage>(image_->image()->copy()); };
            panImage_ = snapshot();
            panStartX_ = e.X;
            panStartY_ = e.Y;
            panDX_ = panDY_ = 0;
        }
        return false;
    }
    const int t = currentTool_;
    if (e.Button == MouseButton::Left) {
        switch (t) {
        case tool::ZoomIn: startSelectionBox(e.X, e.Y); break;
        case tool::Centre: CentreOn(at.X, at.Y); break;
        case tool::ZoomOut: ZoomOutAt(e.X, e.Y); break;
        case tool::Select: selectPress(e); break;
        default:
            if (needsLayerForInput(t) && editableLayer_ < 1) break;
            if (MapTool* h = tools_.At(t)) h->Press(t, e, toolPoint(at, true));
        }
        if (OnRedrawn) OnRedrawn();
        return false;
    }
    if (e.Button == MouseButton::Right) {
        switch (t) {
        case tool::ZoomIn: ZoomOutAt(e.X, e.Y); return false;
        case tool::ZoomOut: startSelectionBox(e.X, e.Y); return false;
        case tool::Symbol:
        case tool::TextGhost: SetTool(tool::Select); return false;
        default: return presentation_.Popup != MapPopup::None;
        }
    }
    return false;
}

void MapController::MouseMove(const MouseEvent& e) {
    if ((e.Shift & kShift) != (lastShift_ & kShift)) {
        if (e.Shift & kShift) {
            savedCursor_ = cursor_;
            cursor_ = MapCursor::Hand;
        } else {
            cursor_ = savedCursor_;
        }
    }
    lastShift_ = e.Shift;
    // The refusal stays shown while the mouse stays about where it was refused.
    if (!clickRefusal_.empty() && std::abs(e.X - pressX_) + std::abs(e.Y - pressY_) > kRefusalShownWithinPx)
        clickRefusal_.clear();
    const MapPoint at = ConstrainPointer(PixelToMap(e.X, e.Y));
    MouseX = at.X;
    MouseY = at.Y;
    if (panState_ == 1) {
        panDX_ = e.X - panStartX_;
        panDY_ = e.Y - panStartY_;
        showPanShift(*panImage_, panDX_, panDY_);
        if (OnRedrawn) OnRedrawn();
        return;
    }
    if (panState_ != 0) return;
    switch (currentTool_) {
    case tool::ZoomBox:
    case tool::ZoomOutBox:
    case tool::SelectBox:
        if (boxShown_) toggleRubberBox();
        boxEndX_ = e.X;
        boxEndY_ = e.Y;
        toggleRubberBox();
        if (OnRedrawn) OnRedrawn();
        break;
    default: {
        const int t = currentTool_;
        MapTool* h = tools_.At(t);
        if (!h || !h->KeepsTextGhost(t)) texting_->HideGhostUnderOtherTool();
        if (h) h->Move(t, e, toolPoint(at, true));
    }
    }
}

void MapController::MouseUp(const MouseEvent& e) {
    lastShift_ = e.Shift;
    const MapPoint at = PixelToMap(e.X, e.Y);
    if (panState_ != 0) {
        const bool moved = panState_ == 1;
        panState_ = 0;
        if (moved) {
            // The view moves by exactly the drag; the shifted picture stays
            // where it was dropped.
            const int dx = e.X - panStartX_, dy = e.Y - panStartY_;
            panDX_ = panDY_ = 0;
            if (!redrawAfterPan(dx, dy)) {
                renderer_->OriginX -= renderer_->PixelDeltaToX(dx, dy);
                renderer_->OriginY -= renderer_->PixelDeltaToY(dx, dy);
                Redraw();
            }
        }
        panImage_.reset();
        return;
    }
    const auto endBox = [&] {
        if (boxShown_) toggleRubberBox();
        currentTool_ -= tool::DragFlag;
        ZoomToRectangle(boxStartX_, boxStartY_, e.X, e.Y);
    };
    if (e.Button == MouseButton::Left) {
        switch (currentTool_) {
        case tool::Select: selectDragging_ = false; break;
        case tool::ZoomBox: endBox(); break;
        case tool::SelectBox:
            // The box's selection comes with the select tool's release.
            if (boxShown_) toggleRubberBox();
            currentTool_ -= tool::DragFlag;
            selectDragging_ = false;
            if (MapTool* h = tools_.At(tool::SelectBox)) h->Release(tool::SelectBox, e, toolPoint(at, false));
            if (OnRedrawn) OnRedrawn();
            break;
        default:
            if (MapTool* h = tools_.At(currentTool_)) h->Release(currentTool_, e, toolPoint(at, false));
        }
    } else if (e.Button == MouseButton::Right && currentTool_ == tool::ZoomOutBox) {
        endBox();
    }
}

// ------------------------------------------------------------------ panning

void MapController::showPanShift(const QImage& src, int dx, int dy) {
    QImage& to = *image_->image();
    const int w = std::min(to.width(), src.width()), h = std::min(to.height(), src.height());
    const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
    const int y0 = std::max(0, dy), y1 = std::min(h, h + dy);
    if (x0 < x1 && y0 < y1) {
        uchar* bits = to.bits();
        const uchar* sbits = src.constBits();
        const qsizetype stride = to.bytesPerLine(), sstride = src.bytesPerLine();
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
        for (int y = y0; y < y1; ++y)
            std::memcpy(bits + y * stride + x0 * 4, sbits + (y - dy) * sstride + (x0 - dx) * 4, bytes);
    }
    // Only the strips the shifted picture leaves uncovered get the background.
    const auto background = kavro::gdi::Brush::solid(renderer_->BackgroundColour);
    const int iw = geometry_.ImageWidth, ih = geometry_.ImageHeight;
    if (dx > 0) image_->fillRect({0, 0, std::min(dx, iw), ih}, background);
    if (dx < 0) image_->fillRect({std::max(0, iw + dx), 0, iw, ih}, background);
    if (dy > 0) image_->fillRect({0, 0, iw, std::min(dy, ih)}, background);
    if (dy < 0) image_->fillRect({0, std::max(0, ih + dy), iw, ih}, background);
}

// ------------------------------------------------------------------ keys

void MapController::scroll(const KeyEvent& e) {
    const int w = geometry_.ImageWidth, h = geometry_.ImageHeight;
    int dx = 0, dy = 0;
    switch (e.Key) {
    case MapKey::Left: case MapKey::Pad1: case MapKey::Pad4: dx = -w; break;
    case MapKey::Right: case MapKey::Pad3: case MapKey::Pad6: case MapKey::Pad9: dx = w; break;
    default: break;
    }
    if (e.Key == MapKey::Pad7) dx = -w;
    switch (e.Key) {
    case MapKey::Up: case MapKey::Pad7: case MapKey::Pad8: case MapKey::Pad9: dy = -h; break;
    case MapKey::Down: case MapKey::Pad1: case MapKey::Pad2: case MapKey::Pad3: dy = h; break;
    default: break;
    }
    if (!(e.Shift & kShift)) {
        dx /= 2;
        dy /= 2;
    }
    if (e.Shift & kAlt) {
        dx /= 2;
        dy /= 2;
    }
    if (!(e.Shift & kCtrl)) {
        dx /= 2;
        dy /= 2;
    }
    const MapPoint c = PixelToMap((dx + w) / 2, (dy + h) / 2);
    CentreOn(c.X, c.Y);
}

void MapController::KeyDown(const KeyEvent& e) {
    const int t = currentTool_;
    const bool layer = editableLayer_ > 0;
    const bool polyline = ((t == 4 || t == 7 || t == 19 || t == 20 || t == 30) && layer) || t == 23 || t == 28 || t == 31;
    switch (e.Key) {
    case MapKey::Backspace:
    case MapKey::Enter:
        if (polyline) ToolKey(t, e.Key);
        break;
    case MapKey::Escape:
        if (t == tool::TextGhost) SetTool(tool::Select);
        else if (polyline || ((t == 33 || t == 15 || t == 16 || t == 29) && layer))
            ToolKey(t, e.Key);
        break;
    case MapKey::PageUp:
    case MapKey::PageDown:
        if (t != 20 && polyline) ToolKey(t, e.Key);
        break;
    case MapKey::End:
        if (t != 20 && ((t == 4 || t == 7 || t == 19 || t == 23 || t == 28 || t == 30 || t == 31) && layer))
            ToolKey(t, e.Key);
        break;
    case MapKey::Space:
        if (selection_.HasHighlight) cycleAtAnchor();
        break;
    case MapKey::Delete:
        selecting_->DeleteKind = 'w';
        selecting_->DeleteSelection();
        break;
    case MapKey::PadMultiply: {
        const MapPoint p = PixelToMap(e.MouseX, e.MouseY);
        CentreOn(p.X, p.Y);
        break;
    }
    case MapKey::PadPlus: ZoomInAt(e.MouseX, e.MouseY); break;
    case MapKey::PadMinus: ZoomOutAt(e.MouseX, e.MouseY); break;
    case MapKey::Left: case MapKey::Right: case MapKey::Up: case MapKey::Down:
    case MapKey::Pad1: case MapKey::Pad2: case MapKey::Pad3: case MapKey::Pad4:
    case MapKey::Pad6: case MapKey::Pad7: case MapKey::Pad8: case MapKey::Pad9:
        scroll(e);
        break;
    default: break;
    }
}

}  // namespace kavro::mapwindow
