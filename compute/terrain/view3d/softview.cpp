/*
 * Projects a shared set of vertices to pixels and paints it with QPainter, in the window or on a
 * page. The view is a centre, a scale in model units per pixel and two perpendicular rows of
 * length 1/scale_, so that a dot product with a row gives pixels; after a change of scale_ the
 * rows have to be brought back to that length. Projected positions and depths are stored in the
 * set's own vertices, so projectAll has to run before paintModel.
 */
#include "compute/terrain/view3d/softview.h"

#include <QPainter>
#include <QPolygon>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "compute/terrain/view3d/viewmodel.h"

namespace kavro::terrain::view3d {

namespace {

constexpr double softviewQuarterPi = 0.78539816339744830962;

double dotOf(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double lengthOf(const Vec3& a) { return std::sqrt(dotOf(a, a)); }
Vec3 crossOf(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
int clampedRound(double v) { return static_cast<int>(std::lround(std::clamp(v, -30000.0, 30000.0))); }

QColor fromWindows(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

SoftView::SoftView(ModelSet& set) : set_(set) {
    const SetExtent& e = set.Extent();
    double dx = 1, dy = 1, dh = 1;
    if (e.Any) {
        centre_ = {(e.Xmin + e.Xmax) / 2, (e.Ymin + e.Ymax) / 2, (e.Hmin + e.Hmax) / 2};
        dx = e.Xmax - e.Xmin;
        dy = e.Ymax - e.Ymin;
        dh = e.Hmax - e.Hmin;
    }
    const double largest = std::max({dx, dy, dh});
    // The largest extent spans 500 pixels: 1000 units give a scale of 2. A single point has no
    // extent and gets 0.1, because setAngles divides by scale_, which therefore has to be set
    // first.
    scale_ = largest > 0 ? 0.002 * largest : 0.1;
    setAngles(0, 0);
}

void SoftView::SetImageSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// d is a unit vector along the line of sight, s a horizontal one across it and u = d x s the
// upward one. At angles 0, 0 they are (-0.71, 0.71, 0), (-0.71, -0.71, 0) and (0, 0, 1). Both rows
// end with length 1/scale_.
void SoftView::setAngles(double e, double a) {
    elevation_ = e;
    azimuth_ = a;
    const Vec3 d{-std::cos(e) * std::cos(a + softviewQuarterPi), std::cos(e) * std::cos(softviewQuarterPi - a), std::sin(e)};
    // When d is vertical the usual s would be zero and the division below would fail, so a
    // direction along y takes its place.
    Vec3 s = (d[0] != 0 || d[1] != 0) ? Vec3{-d[1], d[0], 0} : Vec3{0, -d[2], 0};
    Vec3 u{-d[2] * s[1], d[2] * s[0], d[0] * s[1] - d[1] * s[0]};
    const double ls = lengthOf(s) * scale_, lu = lengthOf(u) * scale_;
    for (int k = 0; k < 3; ++k) {
        rowV_[static_cast<std::size_t>(k)] = u[static_cast<std::size_t>(k)] / lu;
        rowH_[static_cast<std::size_t>(k)] = s[static_cast<std::size_t>(k)] / ls;
    }
}

void SoftView::rescale() {
    for (Vec3* row : {&rowH_, &rowV_}) {
        const double l = lengthOf(*row) * scale_;
        if (l > 0)
            for (double& c : *row) c /= l;
    }
}

void SoftView::TiltUp() { setAngles(std::min(1.5, elevation_ + 0.1), azimuth_); }
void SoftView::TiltDown() { setAngles(std::max(-1.5, elevation_ - 0.1), azimuth_); }

void SoftView::ZoomOut() {
    scale_ *= 2;
    rescale();
}

void SoftView::ZoomToRectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Taken with the old scale, the one the rectangle was drawn at, so it has to precede the
    // change of scale_.
    centre_ = ScreenToModel((x1 + x2) / 2, (y1 + y2) / 2);
    const double rw = x2 - x1, rh = y2 - y1;
    if (rw >= 20 || rh >= 20) {
        // The side that fills more of the window decides, so the whole rectangle stays in view:
        // 200 x 300 in a window of 800 x 600 multiplies scale_ by 300/600.
        if (rw * height_ < rh * width_)
            scale_ *= rh / height_;
        else
            scale_ *= rw / width_;
    } else {
        scale_ /= 2;
    }
    if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1e-9;
    rescale();
}

void SoftView::CentreAt(int sx, int sy) { centre_ = ScreenToModel(sx, sy); }

std::array<double, 2> SoftView::projectUV(const Vec3& p) const {
    const Vec3 d{p[0] - centre_[0], p[1] - centre_[1], (p[2] - centre_[2]) * zScale_};
    double u = dotOf(d, rowH_), v = dotOf(d, rowV_);
    if (Perspective) {
        // The cross product has length 1/scale_ squared, so one factor of scale_ gives depth in
        // pixels, the unit of EyeDistance. Depth grows away from the viewer: a point at depth
        // EyeDistance is drawn at half its offset.
        double depth = dotOf(d, crossOf(rowV_, rowH_)) * scale_;
        // A point at or behind the eye is held just in front of it, since a negative distance
        // would mirror it through the centre.
        if (depth + EyeDistance < 1e-10) depth = 1e-10 - EyeDistance;
        const double eye = depth + EyeDistance;
        if (std::fabs(eye) > 1e-15) {
            u *= EyeDistance / eye;
            v *= EyeDistance / eye;
        }
    }
    return {u, v};
}

int SoftView::ProjectX(const Vec3& p, int width) const { return width / 2 - clampedRound(projectUV(p)[0]); }
int SoftView::ProjectY(const Vec3& p, int height) const { return height / 2 - clampedRound(projectUV(p)[1]); }
// No perspective and no scale_ factor: the value serves for ordering, and depths compare only when
// taken with the same rows.
double SoftView::ProjectDepth(const Vec3& p) const {
    const Vec3 d{p[0] - centre_[0], p[1] - centre_[1], (p[2] - centre_[2]) * zScale_};
    return dotOf(d, crossOf(rowV_, rowH_));
}

// Inverts the projection for the plane through centre_ across the line of sight, where depth is 0
// and the perspective factor is 1. The rows times scale_ squared have length scale_, which turns
// pixels into model units.
Vec3 SoftView::ScreenToModel(int sx, int sy) const {
    const double u = width_ / 2 - sx, v = height_ / 2 - sy, s2 = scale_ * scale_;
    return {(u * rowH_[0] + v * rowV_[0]) * s2 + centre_[0], (u * rowH_[1] + v * rowV_[1]) * s2 + centre_[1],
            (u * rowH_[2] + v * rowV_[2]) * s2 / zScale_ + centre_[2]};
}

void SoftView::projectAll(int width, int height, bool keepDepth) {
    for (auto& [key, v] : set_.Vertices()) {
        const Vec3 p{v.X, v.Y, v.H};
        v.Sx = ProjectX(p, width);
        v.Sy = ProjectY(p, height);
        if (!keepDepth) v.Depth = ProjectDepth(p);
    }
}

void SoftView::paintModel(QPainter& painter, int width, int height, bool paper, bool blackWhite) {
    const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0);
    painter.setPen(QPen(paper && blackWhite ? Qt::black : blue, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    const SetExtent& ext = set_.Extent();
    const bool flat = !(ext.Hmin < ext.Hmax);
    if (WireMode) {
        for (const auto& [key, e] : set_.Edges()) {
            const SetVertex* a = set_.VertexByKey(e.A);
            const SetVertex* b = set_.VertexByKey(e.B);
            if (!a || !b) continue;
            QColor c = a->Inside && b->Inside ? blue : (!a->Inside && !b->Inside ? red : green);
            if (paper && blackWhite) c = Qt::black;
            painter.setPen(QPen(c, 1));
            painter.drawLine(a->Sx, a->Sy, b->Sx, b->Sy);
        }
    } else {
        if (!paper) set_.SortFacesByDepth();
        for (std::int32_t key : set_.FaceOrder()) {
            const SetFace& f = set_.Faces().at(key);
            std::array<const SetVertex*, 4> c{};
            bool missing = false;
            // All four are looked up even for a triangle, because c[3] is read below for either
            // shape.
            for (std::size_t k = 0; k < 4; ++k) missing |= !(c[k] = set_.VertexByKey(f.V[k]));
            if (missing) continue;
            const bool tri = f.IsTriangle();
            const int corners = tri ? 3 : 4;
            int inside = 0;
            for (int k = 0; k < corners; ++k) inside += c[static_cast<std::size_t>(k)]->Inside ? 1 : 0;
            if (WorkingAreaOnly && inside == 0) continue;
            const double x0 = c[0]->Sx, y0 = c[0]->Sy, x1 = c[1]->Sx, y1 = c[1]->Sy, x2 = c[2]->Sx, y2 = c[2]->Sy,
                         x3 = c[3]->Sx, y3 = c[3]->Sy;
            // The sign of the area on screen, where y runs down, from two edges or the two
            // diagonals. Triangle (0,0), (10,0), (0,10) gives 0 > -100, so corners that run
            // clockwise on screen face away.
            const bool away = tri ? (x0 - x2) * (y1 - y0) > (x1 - x0) * (y0 - y2)
                                  : (x0 - x2) * (y1 - y3) > (x1 - x3) * (y0 - y2);
            QColor fill;
            if (!paper) {
                double mean = 0;
                for (int k = 0; k < corners; ++k) mean += c[static_cast<std::size_t>(k)]->H;
                mean /= corners;
                fill = away ? QColor(Qt::black)
                            : fromWindows(flat ? FlatModelColor : HeightRampColor((mean - ext.Hmin) / (ext.Hmax - ext.Hmin)));
            } else if (away || flat) {
                fill = Qt::white;
            } else {
                const double m = (c[0]->H + c[1]->H + c[2]->H + c[3]->H) / 4;
                const double t = (m - ext.Hmin) / (ext.Hmax - ext.Hmin);
                if (blackWhite) {
                    const int g = std::clamp(static_cast<int>(std::lround(t * 255)), 0, 255);
                    fill = QColor(g, g, g);
                } else {
                    fill = fromWindows(HeightRampColor(t));
                }
            }
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(fill);
            QPolygon poly;
            // With one corner inside, only the triangle of that corner and its two neighbours is
            // drawn: corner 2 gives corners 1, 2, 3. The count of one also ensures that the search
            // ends.
            if (WorkingAreaOnly && !tri && inside == 1) {
                int i = 0;
                while (!c[static_cast<std::size_t>(i)]->Inside) ++i;
                for (int k : {i + 3, i, i + 1}) {
                    const SetVertex* v = c[static_cast<std::size_t>(k % 4)];
                    poly << QPoint(v->Sx, v->Sy);
                }
            } else {
                for (int k = 0; k < corners; ++k) poly << QPoint(c[static_cast<std::size_t>(k)]->Sx, c[static_cast<std::size_t>(k)]->Sy);
            }
            painter.drawPolygon(poly);
            painter.setPen(QPen(paper && blackWhite ? Qt::black : red, 1));
            painter.setBrush(Qt::NoBrush);
        }
    }
    if (NumbersOn || HeightsOn) {
        const QColor label = paper ? (blackWhite ? QColor(Qt::black) : red)
                                   : (WireMode && BlueLabelsOverLines ? blue : red);
        painter.setPen(QPen(label, 1));
        painter.setBrush(Qt::NoBrush);
        for (auto& [key, l] : set_.Labels()) {
            const Vec3 p{l.X, l.Y, l.H};
            l.Sx = ProjectX(p, width);
            l.Sy = ProjectY(p, height);
            painter.drawRect(l.Sx - 2, l.Sy - 2, 4, 4);
            painter.drawLine(l.Sx, l.Sy - 5, l.Sx, l.Sy - 80);
            const QString h = QString::number(l.H, 'f', HeightDecimals);
            if (NumbersOn) {
                painter.drawText(l.Sx, l.Sy - 100, QString::fromStdString(l.Number));
                if (HeightsOn) painter.drawText(l.Sx, l.Sy - 84, h);
            } else {
                painter.drawText(l.Sx, l.Sy - 100, h);
            }
        }
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
}

void SoftView::Redraw(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.fillRect(0, 0, width_, height_, Qt::white);
    const Vec3 o = ScreenToModel(50, height_ - 50);
    const int ox = ProjectX(o, width_), oy = ProjectY(o, height_);
    // 50 pixels in model units, so the legs keep their size at any zoom. At angles 0, 0 the x leg
    // is foreshortened to about 35 pixels.
    const double leg = 50 * scale_;
    const std::array<std::pair<Vec3, QColor>, 3> legs{{{Vec3{o[0] + leg, o[1], o[2]}, QColor(Qt::black)},
                                                       {Vec3{o[0], o[1] + leg, o[2]}, QColor(255, 0, 0)},
                                                       {Vec3{o[0], o[1], o[2] + leg}, QColor(0, 0, 255)}}};
    for (const auto& [end, colour] : legs) {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(ox, oy, ProjectX(end, width_), ProjectY(end, height_));
    }
    projectAll(width_, height_, false);
    paintModel(painter, width_, height_, false, false);
}

void SoftView::PaintPage(QPainter& painter, int pageWidth, int pageHeight, bool blackWhite) {
    if (pageWidth <= 0 || pageHeight <= 0) return;
    const double kept = scale_;
    // The larger ratio fits the whole window on the page: 800 x 600 at scale 2 on 2400 x 3000
    // gives max(0.4, 0.667) = 0.667.
    scale_ = std::max(height_ * scale_ / pageHeight, width_ * scale_ / pageWidth);
    rescale();
    // paintModel does not sort for paper, so when the order does not cover the faces, depths are
    // computed and sorted here first.
    if (set_.FaceOrder().size() != set_.Faces().size()) {
        projectAll(width_, height_, false);
        set_.SortFacesByDepth();
    }
    projectAll(pageWidth, pageHeight, true);
    paintModel(painter, pageWidth, pageHeight, true, blackWhite);
    scale_ = kept;
    rescale();
    // Puts the window's pixel positions back into the vertices, which the page projection had
    // overwritten.
    projectAll(width_, height_, true);
}

}  // namespace kavro::terrain::view3d
