/*
 * Draws the map around a centre point into an image the object owns. Canvas and renderer are made
 * once in the constructor and work on that same image for the object's whole life. Centre and zoom
 * changes are only stored, and the label switch only sets a renderer flag, so each shows at the
 * next Draw.
 */
#include "map/window/objectpreview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"

namespace kavro::mapwindow {

namespace {
constexpr int kPreviewPpi = 72;
}

// Sizes below 1 are raised to 1, because a QImage without width or height is a null image that
// cannot be painted on.
ObjectPreview::ObjectPreview(Ttabele& table, const TrysujOptions& options, int width, int height)
    : picture_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    // 72 / 0.0254 is 2834.6, stored as 2835 dots per metre.
    const int dotsPerMetre = static_cast<int>(std::lround(kPreviewPpi / 0.0254));
    picture_.setDotsPerMeterX(dotsPerMetre);
    picture_.setDotsPerMeterY(dotsPerMetre);
    picture_.fill(Qt::white);
    canvas_ = kavro::gdi::Canvas::forImage(&picture_);
    renderer_ = std::make_unique<Trysuj>(canvas_.get(), &table, kPreviewPpi, kPreviewPpi, 0, options);
    renderer_->LabelsOn = false;
    renderer_->NominalScale = 500;
    renderer_->SetScale(ScaleDenominator);
}

// Defined here because the header only declares Canvas and Trysuj, and unique_ptr needs the full
// types to delete them.
ObjectPreview::~ObjectPreview() = default;

void ObjectPreview::SetCentre(double x, double y) {
    CentreX = x;
    CentreY = y;
    HasCentre = true;
}

void ObjectPreview::ZoomIn() {
    // The limit is tested before the step, so a denominator of exactly 1 still goes down to about
    // 0.67 and then stays.
    if (ScaleDenominator >= 1) ScaleDenominator /= 1.5;
}

void ObjectPreview::ZoomOut() {
    if (ScaleDenominator <= 10000) ScaleDenominator *= 1.5;
}

void ObjectPreview::ToggleLabels() { renderer_->LabelsOn = !renderer_->LabelsOn; }

bool ObjectPreview::LabelsOn() const { return renderer_->LabelsOn; }

const QImage& ObjectPreview::Draw() {
    Trysuj& r = *renderer_;
    r.SetScale(ScaleDenominator);
    const int w = picture_.width(), h = picture_.height();
    // The centre in the middle of the picture (X upwards, Y to the right).
    r.OriginX = CentreX - r.PixelDeltaToX(w / 2.0, h / 2.0);
    r.OriginY = CentreY - r.PixelDeltaToY(w / 2.0, h / 2.0);
    picture_.fill(Qt::white);
    r.DrawMap({0, 0, w, h});
    QPainter p(&picture_);
    p.setPen(QPen(Qt::red, 2));
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), 2, 2);
    return picture_;
}

}  // namespace kavro::mapwindow
