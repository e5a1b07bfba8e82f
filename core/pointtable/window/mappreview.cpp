/*
 * Draws the map around one point into an off-screen bitmap. The renderer draws on the canvas
 * through a raw pointer, so the two are always replaced together in Resize. Zoom and label changes
 * only set the renderer's state and show in the image after the next Draw.
 */
#include "core/pointtable/window/mappreview.h"

#include <algorithm>

#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"

namespace kavro::pointtable {

namespace {
constexpr kavro::gdi::Colour kRingColour = kavro::gdi::rgb(255, 0, 0);
}

PointMapPreview::PointMapPreview(Ttabele& table, const TrysujOptions& options, int width, int height)
    : table_(table), options_(options) {
    Resize(width, height);
    renderer_->SetScale(StartScale);
}

// Defined here because the header only declares Canvas and Trysuj, and unique_ptr needs the full
// types to delete them.
PointMapPreview::~PointMapPreview() = default;

void PointMapPreview::Resize(int width, int height) {
    // The constructor calls this before a renderer exists, hence the defaults.
    const double scale = renderer_ ? renderer_->Scale : StartScale;
    const bool labels = renderer_ && renderer_->LabelsOn;
    // Released before the canvas it points to is replaced.
    renderer_.reset();
    canvas_ = kavro::gdi::Canvas::bitmap(std::max(1, width), std::max(1, height), kavro::gdi::kWhite, PixelsPerInch);
    renderer_ = std::make_unique<Trysuj>(canvas_.get(), &table_, PixelsPerInch, PixelsPerInch, 0, options_);
    renderer_->LabelsOn = labels;
    renderer_->SetScale(scale);
}

void PointMapPreview::Draw(double x, double y) {
    const int w = canvas_->width(), h = canvas_->height();
    Trysuj& r = *renderer_;
    // The offset depends on the scale, so the origin is computed anew at each Draw.
    r.OriginX = x - r.PixelDeltaToX(w / 2.0, h / 2.0);
    r.OriginY = y - r.PixelDeltaToY(w / 2.0, h / 2.0);
    r.DrawMap(kavro::gdi::Rect{0, 0, w, h});
    kavro::gdi::Canvas& c = *canvas_;
    c.setPen(kavro::gdi::Pen{kRingColour, 2, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Copy});
    c.setBrush(kavro::gdi::Brush::clear());
    const int cx = r.ScreenX(x, y), cy = r.ScreenY(x, y);
    c.ellipse(cx - 2, cy - 2, cx + 2, cy + 2);
}

void PointMapPreview::ZoomIn() {
    // The limit is tested before the step: 1 still becomes about 0.67, and then zooming in stops.
    if (renderer_->Scale >= 1) renderer_->SetScale(renderer_->Scale / 1.5);
}

void PointMapPreview::ZoomOut() {
    if (renderer_->Scale <= 10000) renderer_->SetScale(renderer_->Scale * 1.5);
}

double PointMapPreview::Scale() const { return renderer_->Scale; }
bool PointMapPreview::LabelsOn() const { return renderer_->LabelsOn; }
void PointMapPreview::SetLabelsOn(bool on) { renderer_->LabelsOn = on; }

// The image belongs to the canvas, so the reference ends with the next Resize.
const QImage& PointMapPreview::Image() const { return *canvas_->image(); }

}  // namespace kavro::pointtable
