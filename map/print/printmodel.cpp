/*
 * Keeps the print page in two forms, on the ground in place_ and as preview pixels in outline_,
 * and carries changes between them. Setters change place_ and call UpdatePageOutline, which
 * derives the pixels and corners_. Mouse presses and drags change the pixels, and
 * cornerFromOutline derives place_ from them; corners_ then waits for the next UpdatePageOutline.
 * ShowExtent sets the step and origin that both conversions use, so every zoom and pan goes
 * through it.
 */
#include "map/print/printmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kavro::print {

namespace {
constexpr double kPi = 3.14159265358979323846;
int roundPx(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

std::optional<double> ParseTypedNumber(std::string_view text) {
    std::string s(text);
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) return std::nullopt;
    std::replace(s.begin(), s.end(), ',', '.');
    // Digits, one point, a sign and an exponent only: strtod alone would
    // take "inf", "nan" and hexadecimal numbers, and follow the locale.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    std::size_t used = 0;
    double v = 0;
    try {
        // stod throws for text such as "-" and for values out of range such as 1e999. It also
        // stops quietly at the first character that does not fit: "1.5.2" gives 1.5 with 3 of 5
        // characters used, which the length check below refuses.
        v = std::stod(s, &used);
    } catch (...) {
        return std::nullopt;
    }
    if (used != s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

MapPrintModel::MapPrintModel(const Start& s) : metrics_(s.Metrics) {
    // Off the image, so that the first update has nothing to take back.
    resetOutline();
    mapScale_ = s.MapScale > 0 ? s.MapScale : 500;
    typedScale_ = s.ViewScale > 0 ? s.ViewScale : mapScale_;
    place_.Scale = mapScale_;
    place_.Rotation = s.Rotation;
    // Scale and rotation must be set by now, as centring the page needs its size and directions.
    const MapPoint corner = s.Corner ? *s.Corner : CornerForCentre(metrics_, place_.Scale, place_.Rotation, s.ViewCentre);
    place_.CornerX = corner.X;
    place_.CornerY = corner.Y;
    ShowExtent(s.Extent);
}

void MapPrintModel::SetMetrics(const PrinterMetrics& m) {
    metrics_ = m;
    UpdatePageOutline();
}

void MapPrintModel::ChooseMapScale() {
    typed_ = false;
    place_.Scale = mapScale_;
    // A request for the next UpdatePageOutline only, which clears it.
    recentre_ = true;
    UpdatePageOutline();
}

void MapPrintModel::ChooseTypedScale() {
    typed_ = true;
    place_.Scale = typedScale_;
    recentre_ = true;
    UpdatePageOutline();
}

void MapPrintModel::SetTypedScale(double scale) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    typedScale_ = scale;
    // While the map scale is in use the typed one is only remembered, until ChooseTypedScale takes
    // it up.
    if (typed_) place_.Scale = scale;
    UpdatePageOutline();
}

void MapPrintModel::SetCornerX(double x) {
    place_.CornerX = x;
    UpdatePageOutline();
}
void MapPrintModel::SetCornerY(double y) {
    place_.CornerY = y;
    UpdatePageOutline();
}
void MapPrintModel::SetCorner(MapPoint c) {
    place_.CornerX = c.X;
    place_.CornerY = c.Y;
    UpdatePageOutline();
}

void MapPrintModel::SetRotationDegrees(double degrees) {
    place_.Rotation = degrees * kPi / 180;
    UpdatePageOutline();
}

void MapPrintModel::MovePage(int direction) {
    UpdatePageOutline();
    const MapPoint c = MovedCorner(metrics_, place_, direction);
    place_.CornerX = c.X;
    place_.CornerY = c.Y;
    UpdatePageOutline();
}

std::array<MapPoint, 5> MapPrintModel::OutlineRing() {
    // A drag leaves corners_ behind, so they are brought up to date before the ring is read from
    // them.
    UpdatePageOutline();
    return {corners_[0], corners_[1], corners_[2], corners_[3], corners_[0]};
}

PreviewPixel MapPrintModel::PixelOf(MapPoint p) const {
    // Columns grow with Y to the east, and rows grow as X falls to the south.
    return {roundPx((p.Y - leftY_) / step_), roundPx((topX_ - p.X) / step_)};
}

void MapPrintModel::ShowExtent(const PreviewExtent& e) {
    extent_ = e;
    // The larger ratio wins, so the whole extent fits. An extent of 560 m in X and 360 m in Y
    // gives max(2, 1) = 2 m per pixel.
    double step = std::max((e.MaxX - e.MinX) / kPreviewFitHeight, (e.MaxY - e.MinY) / kPreviewFitWidth);
    // A map of one point (or none) has no size: a metre per pixel.
    if (!(step > 0) || !std::isfinite(step)) step = 1;
    step_ = step;
    // The extent's centre goes to the image's centre, then the pan is added. For X from 0 to 560
    // at step 2 the top is (560 + 600) / 2 = 580, ten rows above the extent.
    topX_ = (e.MinX + e.MaxX + kPreviewHeight * step) / 2 + panX_;
    leftY_ = (e.MinY + e.MaxY - kPreviewWidth * step) / 2 + panY_;
    resetOutline();
    UpdatePageOutline();
}

void MapPrintModel::WholeMap(const PreviewExtent& mapExtent) {
    panX_ = panY_ = 0;
    ShowExtent(mapExtent);
}

void MapPrintModel::ZoomIn() {
    const MapPoint c = PageCentre(metrics_, place_);
    const double s = step_;
    // 140 steps over 280 pixels and 180 over 360 both give half the old step. ZoomOut doubles it
    // in the same way with 560 and 720.
    ShowExtent({c.X - 70 * s, c.X + 70 * s, c.Y - 90 * s, c.Y + 90 * s});
}

void MapPrintModel::ZoomOut() {
    const MapPoint c = PageCentre(metrics_, place_);
    const double s = step_;
    ShowExtent({c.X - 280 * s, c.X + 280 * s, c.Y - 360 * s, c.Y + 360 * s});
}

void MapPrintModel::ZoomToPage() {
    // The half sizes of the box around the page's corners: positive at any rotation.
    const MapPoint c = PageCentre(metrics_, place_);
    double hx = 0, hy = 0;
    for (const MapPoint& p : PageCornersOf(metrics_, place_)) {
        hx = std::max(hx, std::fabs(p.X - c.X));
        hy = std::max(hy, std::fabs(p.Y - c.Y));
    }
    // The extent below is twice the fit size times g, so the new step is 2g and the page's box
    // just fills the fit area. Half sizes of 140 and 90 m give g = 0.5 and a step of 1 m, and the
    // box is 280 rows high.
    const double g = std::max(hx / kPreviewFitHeight, hy / kPreviewFitWidth);
    ShowExtent({c.X - kPreviewFitHeight * g, c.X + kPreviewFitHeight * g, c.Y - kPreviewFitWidth * g,
                c.Y + kPreviewFitWidth * g});
}

void MapPrintModel::Pan(int direction) {
    // extent_ itself does not move; the pans add up beside it, so repeated pans go equally far.
    const double dx = (extent_.MaxX - extent_.MinX) / 3, dy = (extent_.MaxY - extent_.MinY) / 3;
    switch (direction) {
        case 1: panX_ += dx; break;
        case 2: panX_ -= dx; break;
        case 3: panY_ -= dy; break;
        case 4: panY_ += dy; break;
        default: return;
    }
    ShowExtent(extent_);
}

void MapPrintModel::resetOutline() { outline_ = {{{-20, -20}, {-10, -20}, {-10, -10}, {-20, -10}}}; }

void MapPrintModel::UpdatePageOutline() {
    const PageOutline old = outline_;
    const std::array<MapPoint, 4> c = PageCornersOf(metrics_, place_);
    for (int i = 0; i < 4; ++i) outline_[i] = PixelOf(c[i]);
    if (recentre_) {
        // Half the change in size, in pixels, is added so that the centre stays. For an unrotated
        // page going from 200 to 100 columns wide, dx is 50 and the outline moves right by 50. The
        // old outline therefore has to be copied before it is overwritten.
        const int dx = ((old[2].Column - old[3].Column) - (outline_[2].Column - outline_[3].Column)) / 2;
        const int dy = ((old[1].Row - old[2].Row) - (outline_[1].Row - outline_[2].Row)) / 2;
        for (PreviewPixel& p : outline_) {
            p.Column += dx;
            p.Row -= dy;
        }
        cornerFromOutline();
    }
    // Computed again because recentring may just have changed the corner in place_.
    corners_ = PageCornersOf(metrics_, place_);
    recentre_ = false;
}

void MapPrintModel::cornerFromOutline() {
    // The inverse of PixelOf for the lower-left pixel, so the corner falls on a whole number of
    // steps from the preview's origin.
    place_.CornerX = topX_ - outline_[0].Row * step_;
    place_.CornerY = outline_[0].Column * step_ + leftY_;
}

bool MapPrintModel::PointInPage(int column, int row) const {
    double sum = 0, sumAbs = 0;
    for (int i = 0; i < 4; ++i) {
        const PreviewPixel& a = outline_[i];
        const PreviewPixel& b = outline_[(i + 1) % 4];
        // The cross product's sign tells on which side of the edge the point lies. Inside, no two
        // signs differ, so the sum of the absolute values equals the absolute sum. A point on an
        // edge adds 0 and counts as inside. The terms are whole numbers, which lets the doubles be
        // compared exactly.
        const double cross = double(b.Column - a.Column) * (row - a.Row) - double(b.Row - a.Row) * (column - a.Column);
        sum += cross;
        sumAbs += std::fabs(cross);
    }
    return sumAbs == std::fabs(sum);
}

void MapPrintModel::MouseDown(int x, int y) {
    if (PointInPage(x, y)) {
        dragging_ = true;
        drag_ = {x, y};
        return;
    }
    dragging_ = false;
    const double w = GroundWidth() / 2, h = GroundHeight() / 2, s = step_;
    const double ca = std::cos(place_.Rotation), sa = std::sin(place_.Rotation);
    // Each corner is the pressed pixel plus or minus half the page's width and height, turned by
    // the rotation. Unrotated, with halves of 50 and 70 pixels, a press at (200, 150) puts the
    // lower-left corner at (150, 220).
    outline_[0] = {x + roundPx((-w * ca - h * sa) / s), y + roundPx((h * ca - w * sa) / s)};
    outline_[1] = {x + roundPx((w * ca - h * sa) / s), y + roundPx((h * ca + w * sa) / s)};
    outline_[2] = {x + roundPx((w * ca + h * sa) / s), y + roundPx((-h * ca + w * sa) / s)};
    outline_[3] = {x + roundPx((-w * ca + h * sa) / s), y + roundPx((-h * ca - w * sa) / s)};
    cornerFromOutline();
}

bool MapPrintModel::MouseMove(int x, int y) {
    if (!dragging_) return false;
    const int dx = x - drag_.Column, dy = y - drag_.Row;
    if (dx == 0 && dy == 0) return false;
    for (PreviewPixel& p : outline_) {
        p.Column += dx;
        p.Row += dy;
    }
    cornerFromOutline();
    // The next move is measured from here; keeping the first pixel would add the earlier distance
    // again.
    drag_ = {x, y};
    return true;
}

void MapPrintModel::MouseUp() { dragging_ = false; }

}  // namespace kavro::print
