#pragma once
// The software 3-D view of a model set: a parallel projection, the painter's
// algorithm over the faces, spot-height labels; for the screen and for paper.
#include <array>
#include <cstdint>

#include "compute/terrain/view3d/modelset.h"

class QPainter;

namespace kavro::terrain::view3d {

using Vec3 = std::array<double, 3>;

class SoftView {
public:
    explicit SoftView(ModelSet& set);

    // Screen size of the image the view draws on.
    void SetImageSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Buttons.
    void TurnLeft() { setAngles(elevation_, azimuth_ + 0.1); }
    void TurnRight() { setAngles(elevation_, azimuth_ - 0.1); }
    void TiltUp();
    void TiltDown();
    void ScaleZUp() { zScale_ *= 1.5; }
    void ScaleZDown() { zScale_ /= 1.5; }
    void ZoomOut();
    void ZoomToRectangle(int x1, int y1, int x2, int y2);
    void CentreAt(int sx, int sy);

    // Perspective: the eye stands EyeDistance pixels before the image.
    bool Perspective = false;
    double EyeDistance = 128;
    // The view's angles (elevation and azimuth, radians) and its centre.
    void SetAngles(double elevation, double azimuth) { setAngles(elevation, azimuth); }
    void SetCentre(const Vec3& centre) { centre_ = centre; }
    // Metres per pixel; the axes keep their directions.
    void SetScale(double scale) {
        scale_ = scale;
        rescale();
    }

    bool WireMode = false;
    bool WorkingAreaOnly = false;
    bool NumbersOn = false;
    bool HeightsOn = false;
    int HeightDecimals = 2;
    // Labels on the screen are red; with this on they are blue over a line
    // model. Paper keeps red (black in black and white).
    bool BlueLabelsOverLines = false;

    double Scale() const { return scale_; }
    double Elevation() const { return elevation_; }
    double Azimuth() const { return azimuth_; }
    double ZScale() const { return zScale_; }
    const Vec3& Centre() const { return centre_; }
    const Vec3& RowH() const { return rowH_; }
    const Vec3& RowV() const { return rowV_; }

    // Projection onto an image of the given size.
    int ProjectX(const Vec3& p, int width) const;
    int ProjectY(const Vec3& p, int height) const;
    double ProjectDepth(const Vec3& p) const;
    Vec3 ScreenToModel(int sx, int sy) const;

    // Paints the whole view on a painter over the image.
    void Redraw(QPainter& painter);
    // Paints the view on a page of the given size in device pixels; the
    // screen view is left as it was.
    void PaintPage(QPainter& painter, int pageWidth, int pageHeight, bool blackWhite);

private:
    // The screen offsets (u, v) of a point from the image centre.
    std::array<double, 2> projectUV(const Vec3& p) const;
    void setAngles(double e, double a);
    void rescale();
    void projectAll(int width, int height, bool keepDepth);
    void paintModel(QPainter& painter, int width, int height, bool paper, bool blackWhite);

    ModelSet& set_;
    int width_ = 1, height_ = 1;
    Vec3 centre_{0, 0, 0};
    double scale_ = 0.1, elevation_ = 0, azimuth_ = 0, zScale_ = 1.0;
    Vec3 rowH_{}, rowV_{};
};

}  // namespace kavro::terrain::view3d
