/*
 * Works out the strokes that mark a slope or a retaining wall along an object's outline, stores
 * them on a layer, and maps plane coordinates to preview pixels. SlopesForm becomes usable only
 * after its constructor has accepted the layer and read an outline of at least three sides.
 * Changes of vertices, spacing or pattern then end in recompute(), which rebuilds the strokes that
 * the preview shows and Store() writes. The preview mapping needs Fit() first; zoom and pan then
 * change only its scale and offsets.
 */
#include "map/window/slopesdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/edits/objectedits.h"
#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::mapwindow {
namespace {

// A value too large in either direction gives 1073741823. The test is negated so that NaN, which
// fails every comparison, takes this path too. The limit is about half the int range, so Row() can
// subtract the result from the height without overflow.
int slopesPixel(double v) {
    if (!(std::fabs(v) <= 1073741823.5)) return 1073741823;
    return static_cast<int>(std::lround(v));
}

}  // namespace

void HachurePreview::Fit(const std::vector<kavro::edits::PlanePoint>& ring, int width, int height) {
    width_ = width;
    height_ = height;
    minX_ = minY_ = 1e20;
    maxX_ = maxY_ = -1e20;
    for (const kavro::edits::PlanePoint& p : ring) {
        minX_ = std::min(minX_, p.X);
        maxX_ = std::max(maxX_, p.X);
        minY_ = std::min(minY_, p.Y);
        maxY_ = std::max(maxY_, p.Y);
    }
    // Without points the bounds would keep their huge starting values.
    if (ring.empty()) minX_ = maxX_ = minY_ = maxY_ = 0;
    // A flat outline gets a tiny extent, so the divisions below never divide by zero.
    if (maxX_ == minX_) maxX_ += 1e-4;
    if (maxY_ == minY_) maxY_ += 1e-4;
    // The smaller scale lets both directions fit with 10 pixels left on each side. For 244 by 245
    // pixels, a Y span of 100 and an X span of 50 it is min(2.24, 4.5) = 2.24. The offsets then
    // centre the drawing, here with 10 columns on the left.
    k_ = std::min((width - 20) / (maxY_ - minY_), (height - 20) / (maxX_ - minX_));
    rowOffset_ = (height - (maxX_ - minX_) * k_) / 2;
    columnOffset_ = (width - (maxY_ - minY_) * k_) / 2;
}

int HachurePreview::Column(double y) const { return slopesPixel((y - minY_) * k_ + columnOffset_); }

// Rows grow downwards and X grows upwards, so the distance is measured from the bottom edge.
int HachurePreview::Row(double x) const { return height_ - slopesPixel((x - minX_) * k_ + rowOffset_); }

// Scales by 1.5 about the middle of the view. At a width of 244, column 122 becomes 122 * 1.5 - 61
// = 122 and so stays in place.
void HachurePreview::ZoomIn() {
    k_ *= 1.5;
    rowOffset_ = rowOffset_ * 1.5 - height_ / 4;
    columnOffset_ = columnOffset_ * 1.5 - width_ / 4;
}

// The inverse of ZoomIn. The lower limit keeps repeated steps from shrinking the scale to zero.
void HachurePreview::ZoomOut() {
    if (k_ < 1e-5) return;
    k_ /= 1.5;
    rowOffset_ = (rowOffset_ + height_ / 4) / 1.5;
    columnOffset_ = (columnOffset_ + width_ / 4) / 1.5;
}

// A step is a tenth of the outline's drawn size, so it grows with the zoom. The arrows move the
// view, and the drawing shifts the other way.
void HachurePreview::PanLeft() { columnOffset_ += (maxY_ - minY_) * k_ / 10; }
void HachurePreview::PanRight() { columnOffset_ -= (maxY_ - minY_) * k_ / 10; }
void HachurePreview::PanUp() { rowOffset_ -= (maxX_ - minX_) * k_ / 10; }
void HachurePreview::PanDown() { rowOffset_ += (maxX_ - minX_) * k_ / 10; }

SlopesForm::SlopesForm(MapController& map, std::int32_t objectId, std::int32_t layer, Kind kind)
    : map_(map), layer_(layer), kind_(kind) {
    if (layer_ <= 0) {
        kavro::ui::showInformation("Nie ma warstwy edytowalnej");
        return;
    }
    Ttabele& t = map_.Table();
    const std::optional<kavro::layers::LayerState> state = kavro::layers::ReadLayerState(t, layer_);
    if (state && (state->Kind == 'd' || state->Kind == 'u')) {
        kavro::ui::showInformation(kind_ == Kind::Slopes
                                       ? "Skarpy nie można zapisać na warstwie działek lub użytków.\nZmień warstwę edytowalną"
                                       : "Ściany oporowej nie można zapisać na warstwie działek lub użytków.\nZmień warstwę "
                                         "edytowalną");
        return;
    }
    ring_ = kavro::edits::HachureRing(kavro::edits::FillOutline(t, objectId));
    // Too few sides end here without a message, and the ring is emptied so that Ring() and
    // TopEdge() give nothing.
    if (Vertices() < 3) {
        ring_.clear();
        return;
    }
    usable_ = true;
    const kavro::edits::HachureEnds ends = kavro::edits::FarthestVertices(ring_);
    start_ = ends.Start;
    end_ = ends.End;
    spacing_ = kavro::edits::DefaultHachureSpacing(ring_, t.MapScale);
    char text[32];
    // Only the shown text is rounded. A spacing of 2.46 appears as "2.5", but strokes use 2.46
    // until SetSpacing is called.
    std::snprintf(text, sizeof text, "%.1f", spacing_);
    defaultSpacing_ = text;
    recompute();
}

// Clears the old strokes first, so an unreadable spacing leaves none and Store() has nothing to
// write. A retaining wall ignores the pattern and reports no moved starts.
void SlopesForm::recompute() {
    strokes_.clear();
    moved_ = 0;
    if (!usable_ || !spacingValid_) return;
    const double scale = map_.Table().MapScale;
    if (kind_ == Kind::RetainingWall) {
        strokes_ = kavro::edits::RetainingWallStrokes(ring_, start_, end_, spacing_, scale);
        return;
    }
    kavro::edits::SlopeHachuresResult r = kavro::edits::SlopeHachures(
        ring_, start_, end_, spacing_, static_cast<kavro::edits::SlopePattern>(pattern_), scale);
    strokes_ = std::move(r.Strokes);
    moved_ = r.MovedStarts;
}

// Steps past the last vertex to 0: with four vertices 3 is followed by 0.
void SlopesForm::StartUp() {
    if (!usable_) return;
    start_ = start_ + 1 >= Vertices() ? 0 : start_ + 1;
    recompute();
}

void SlopesForm::StartDown() {
    if (!usable_) return;
    start_ = start_ == 0 ? Vertices() - 1 : start_ - 1;
    recompute();
}

void SlopesForm::EndUp() {
    if (!usable_) return;
    end_ = end_ + 1 >= Vertices() ? 0 : end_ + 1;
    recompute();
}

void SlopesForm::EndDown() {
    if (!usable_) return;
    end_ = end_ == 0 ? Vertices() - 1 : end_ - 1;
    recompute();
}

// Selects the other part of the outline, since the top edge runs from start round to end.
void SlopesForm::Swap() {
    std::swap(start_, end_);
    recompute();
}

void SlopesForm::SetSpacing(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    const std::optional<double> v = kavro::options::ParseDecimal(t);
    // On unreadable text spacing_ keeps its last value but is not used until a number is typed.
    spacingValid_ = v.has_value();
    if (v) spacing_ = *v;
    recompute();
}

void SlopesForm::SetPattern(int index) {
    // Any index outside 1 to 3, such as the -1 of an empty combo box, becomes pattern 0.
    pattern_ = index >= 1 && index <= 3 ? index : 0;
    recompute();
}

std::vector<int> SlopesForm::TopEdge() const {
    std::vector<int> out;
    const int n = Vertices();
    if (n < 3) return out;
    int s = start_;
    // The body runs before the test, so equal start and end give the whole outline and not an
    // empty edge. With five sides, start 3 and end 1 the result is 3, 4, 0.
    do {
        out.push_back(s);
        s = s + 1 == n ? 0 : s + 1;
    } while (s != end_);
    return out;
}

std::int32_t SlopesForm::Store() {
    // Returns 0 before touching the tables when there is nothing to store.
    if (!usable_ || strokes_.empty()) return 0;
    const std::int32_t id = kavro::edits::StoreHachures(map_.Table(), layer_, strokes_, separate_);
    map_.Table().FlushTables();
    map_.Redraw();
    return id;
}

}  // namespace kavro::mapwindow
