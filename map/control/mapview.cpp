#include "map/control/mapview.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

namespace {

constexpr double kSteps[] = {100, 110, 120, 130, 140, 150, 165, 180, 200, 225, 250, 275, 300,
                             330, 360, 400, 450, 500, 550, 600, 650, 700, 750, 800, 900, 1000};
// A denominator this close to a step counts as the step: the trip through
// metres per pixel may leave it a few units in the last place away.
constexpr double kSlack = 1e-9;

}  // namespace

double RoundScaleDenominator(double s) {
    if (!(s >= 0.1)) s = 0.1;  // also NaN
    if (s > 1e9) s = 1e9;
    int n = 0;
    while (s > 1000 * (1 + kSlack)) {
        s /= 10;
        ++n;
    }
    while (s <= 100 * (1 + kSlack)) {
        s *= 10;
        --n;
    }
    double step = 1000;
    for (double candidate : kSteps)
        if (candidate >= s * (1 - kSlack)) {
            step = candidate;
            break;
        }
    for (; n > 0; --n) step *= 10;
    for (; n < 0; ++n) step /= 10;
    return step;
}

void ViewHistory::Clear() {
    entries_.fill(ViewEntry{});
    index_ = -1;
}

bool ViewHistory::Record(const ViewEntry& view) {
    if (index_ >= 0 && entries_[static_cast<std::size_t>(index_)] == view) return false;
    if (index_ >= Size - 1) {
        for (int i = 1; i < Size; ++i) entries_[static_cast<std::size_t>(i - 1)] = entries_[static_cast<std::size_t>(i)];
        index_ = Size - 2;
    }
    ++index_;
    entries_[static_cast<std::size_t>(index_)] = view;
    if (index_ < Size - 1) entries_[static_cast<std::size_t>(index_ + 1)] = ViewEntry{};
    return true;
}

bool ViewHistory::CanGoForward() const {
    return index_ >= 0 && index_ < Size - 1 && entries_[static_cast<std::size_t>(index_ + 1)].Scale >= 0;
}

std::optional<ViewEntry> ViewHistory::Back() {
    if (!CanGoBack()) return std::nullopt;
    --index_;
    return entries_[static_cast<std::size_t>(index_)];
}

std::optional<ViewEntry> ViewHistory::Forward() {
    if (!CanGoForward()) return std::nullopt;
    ++index_;
    return entries_[static_cast<std::size_t>(index_)];
}

// ------------------------------------------------------------------ the release of a pan

namespace {

// The pixel box of a map box under the renderer's transform, widened by
// `margin` pixels on each side.
kavro::gdi::Rect pixelBox(const Trysuj& r, double minX, double minY, double maxX, double maxY, int margin) {
    const double xs[2] = {minX, maxX}, ys[2] = {minY, maxY};
    double c0 = 1e300, c1 = -1e300, r0 = 1e300, r1 = -1e300;
    for (double x : xs)
        for (double y : ys) {
            const double c = r.ScreenXF(x, y), row = r.ScreenYF(x, y);
            c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, row), r1 = std::max(r1, row);
        }
    const auto cut = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    return {cut(std::floor(c0)) - margin, cut(std::floor(r0)) - margin, cut(std::ceil(c1)) + 1 + margin,
            cut(std::ceil(r1)) + 1 + margin};
}

bool inside(const kavro::gdi::Rect& box, const kavro::gdi::Rect& in) {
    return box.left >= in.left && box.top >= in.top && box.right <= in.right && box.bottom <= in.bottom;
}

}  // namespace

bool MapController::redrawAfterPan(int dx, int dy) {
    const int w = geometry_.ImageWidth, h = geometry_.ImageHeight;
    Trysuj& r = *renderer_;
    Ttabele& t = *table_;
    // What the shifted picture cannot stand for: the pending input of a
    // drawing tool, the grid and sheet frames laid out by the view's edges,
    // labels placed around each other, rasters, a table whose map changed
    // since it was drawn, a shift that leaves nothing of the picture.
    if (VertexCount != 0 || r.SquareGridOn || r.SheetFramesOn || r.LabelsOn || !panImage_ || std::abs(dx) >= w ||
        std::abs(dy) >= h || !t.HasMapTables()) {
        return false;
    }
    for (const auto& raster : t.RasterChain)
        if (raster && raster->Visible) return false;
    const std::shared_ptr<const kavro::store::MapIndex> indexes[] = {
        kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Objects),
        kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Texts),
        kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Points),
        kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Segments)};
    for (int i = 0; i < 4; ++i) {
        const auto& was = drawnIndexes_[i];
        if (indexes[i] != was && !(was && was->size() == 0 && indexes[i]->size() == 0)) return false;
    }

    // The picture as the press found it, without the marks of the highlight,
    // shifted; the view moves by exactly the drag.
    kavro::gdi::Canvas& image = *image_;
    {
        showPanShift(*panImage_, 0, 0);
        if (selection_.HasHighlight) selection_.ToggleSelection(MarkContext());
        const QImage clean = image.image()->copy();
        showPanShift(clean, dx, dy);
    }
    r.OriginX -= r.PixelDeltaToX(dx, dy);
    r.OriginY -= r.PixelDeltaToY(dx, dy);

    // Drawn again: the uncovered strips, and the box of every element whose
    // drawing depends on where the edges of the view lie (cut by the edge of
    // the old or the new view, a symbol or a line's pattern reaching over
    // one) or on the screen itself (hatches).
    // Millimetres of line patterns and of symbols in pixels: on the screen,
    // or at the map's scale.
    const auto perMm = [&](bool atCurrentScale) {
        const double f = atCurrentScale || !(r.Scale > 0) ? 1.0 : r.NominalScale / r.Scale;
        return std::min(1e4, std::max(0.0, r.PixelsPerMetre / 1000.0 * f));
    };
    // Lines: the widest pen and what a line's pattern draws beside it.
    const int reach = r.PenWidth(6) + static_cast<int>(std::ceil(3 * perMm(r.StylesAtCurrentScale)));
    // Points: the largest symbol besides.
    const int margin =
        reach + static_cast<int>(std::ceil(std::min(1e3, HitOptions().MaxSymbolSize) * perMm(r.SymbolsAtCurrentScale)));
    const kavro::gdi::Rect view{0, 0, w, h};
    const kavro::gdi::Rect kept{std::max(0, dx), std::max(0, dy), std::min(w, w + dx), std::min(h, h + dy)};
    std::vector<kavro::gdi::Rect> again;
    if (dx > 0) again.push_back({0, 0, dx, h});
    if (dx < 0) again.push_back({w + dx, 0, w, h});
    if (dy > 0) again.push_back({0, 0, w, dy});
    if (dy < 0) again.push_back({0, h + dy, w, h});

    // Layers: shown, and their fill pattern.
    std::unordered_map<std::int32_t, std::int32_t> layerPattern;
    {
        kavro::db::Table opis = t.Opis.openAnother();
        opis.setIndex("");
        const int nr = opis.fieldIndex("Nr"), wzor = opis.fieldIndex("wzor"), shown = opis.fieldIndex("Widoczna");
        if (nr >= 0)
            for (opis.first(); !opis.eof(); opis.next())
                if (shown < 0 || opis.field(shown).asBool())
                    layerPattern[static_cast<std::int32_t>(opis.field(nr).asInteger())] =
                        wzor >= 0 ? static_cast<std::int32_t>(opis.field(wzor).asInteger() & 0xFF) : 0;
    }
    const auto hatched = [&](const kavro::store::MapIndexEntry& e) {
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(e.Letter)));
        if (k == 'd' || k == 'u') return e.Pattern >= 2 && e.Pattern <= 7;
        if (k != 'z') return false;
        std::int32_t p = e.Pattern >= 1 && e.Pattern <= 8 ? e.Pattern : 0;
        if (p == 0) p = layerPattern.at(e.Layer);
        return p >= 2 && p <= 7;
    };

    // The map box of the new view widened by the margin.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int c : {-margin, w + margin})
        for (int row : {-margin, h + margin}) {
            const double x = r.OriginX + r.PixelDeltaToX(c, row), y = r.OriginY + r.PixelDeltaToY(c, row);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    std::vector<const kavro::store::MapIndexEntry*> found;
    // The boxes' areas added up (overlaps counted again) stop the search
    // when they could only cover the view several times over.
    long long area = 0;
    const long long limit = static_cast<long long>(w) * h * 4;
    for (const kavro::gdi::Rect& s : again) area += static_cast<long long>(s.right - s.left) * (s.bottom - s.top);
    for (int i = 0; i < 4 && area <= limit; ++i) {
        found.clear();
        indexes[i]->Search(x0, y0, x1, y1, found);
        const int m = i == 2 ? margin : reach;
        for (const kavro::store::MapIndexEntry* e : found) {
            if (i != 2 && (e->MaxX >= 1e20 || e->MaxY >= 1e20)) continue;
            // Segments carry no layer; the rest of hidden layers draw nothing.
            if (i != 3 && !layerPattern.contains(e->Layer)) continue;
            const kavro::gdi::Rect box = pixelBox(r, e->MinX, e->MinY, e->MaxX, e->MaxY, m);
            if (inside(box, kept) && !(i == 0 && hatched(*e))) continue;
            const kavro::gdi::Rect part{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, w),
                                        std::min(box.bottom, h)};
            if (part.isEmpty()) continue;
            again.push_back(part);
            area += static_cast<long long>(part.right - part.left) * (part.bottom - part.top);
            if (area > limit) break;
        }
    }

    // What the boxes cover together.
    bool whole = area > limit;
    if (!whole) {
        std::vector<std::uint8_t> covered(static_cast<std::size_t>(w) * h, 0);
        for (const kavro::gdi::Rect& q : again)
            for (int y = q.top; y < q.bottom; ++y)
                std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(y) * w + q.left, q.right - q.left, 1);
        const auto n = std::count(covered.begin(), covered.end(), 1);
        whole = n > static_cast<long long>(w) * h * 3 / 5;
    }

    history_.Record(CurrentView());
    r.NominalScale = t.MapScale;
    r.SetScale(viewScale_ * pixelsPerMetre_);
    boxShown_ = false;
    if (whole) {
        // Most of the view again: all of it.
        r.DrawMap(view);
    } else if (!again.empty()) {
        // The clip: the union of the boxes, as one polygon that visits each
        // box from the first one's corner and comes back the same way (the
        // way there and back encloses nothing).
        std::vector<kavro::gdi::Point> ring;
        ring.reserve(again.size() * 6);
        const kavro::gdi::Point anchor{again[0].left, again[0].top};
        for (const kavro::gdi::Rect& q : again) {
            ring.push_back(anchor);
            ring.insert(ring.end(), {{q.left, q.top}, {q.right, q.top}, {q.right, q.bottom}, {q.left, q.bottom},
                                     {q.left, q.top}});
        }
        image.save();
        image.setClipPolygon(ring, kavro::gdi::FillMode::Winding);
        // The pass over the whole view, so that lines are cut at its edges
        // as in a full drawing.
        r.DrawMap(view);
        image.restore();
    }
    rememberDrawnIndexes();
    if (selection_.HasHighlight) selection_.ToggleSelection(MarkContext());
    tools_.Redrawn();
    ++redraws_;
    if (OnRedrawn) OnRedrawn();
    return true;
}

void MapController::rememberDrawnIndexes() {
    Ttabele& t = *table_;
    if (!t.HasMapTables()) return;
    drawnIndexes_[0] = kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Objects);
    drawnIndexes_[1] = kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Texts);
    drawnIndexes_[2] = kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Points);
    drawnIndexes_[3] = kavro::store::GetMapIndex(t, kavro::store::MapIndexKind::Segments);
}

}  // namespace kavro::mapwindow
