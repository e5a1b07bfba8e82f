#pragma once
// The overview box: the whole raster of another draw box, drawn from its
// reduced copies, with a frame over the part that box shows. Its tool moves
// that part by dragging the frame or picks a new one with two clicks.
#include <QImage>
#include <functional>
#include <memory>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::roverview {

class TSGAerialView : public rsurface::TSGDrawBox {
public:
    TSGAerialView();
    ~TSGAerialView() override;

    rsurface::TSGDrawBox* BaseDrawBox() const { return base_; }
    void SetBaseDrawBox(rsurface::TSGDrawBox* box);
    QRgb InnerColor = qRgb(255, 255, 255);
    QRgb OuterColor = qRgb(255, 0, 0);
    bool ShowInverted = false;
    bool ShowAnnotations = true;
    bool ShowLayers = true;
    // The base box asks for the keyboard focus after a two-click pick.
    std::function<void()> OnFocusBase;

    // The view's client size in device pixels.
    void SetClientSize(int width, int height);
    // Draws the base raster (and its layers and elements) into the back
    // buffer; nothing while suspended or without a base box with a raster.
    void Repaint() override;
    // The same without telling the window.
    void Render();
    // The base raster changed (or was replaced) since the back buffer was drawn.
    bool Stale() const;
    // The frame alone moved: the picture is composed again, the raster is not.
    void Redraw();
    void BeginUpdate() { ++suspended_; }
    // Resumes drawing: EndUpdate with a repaint, CancelUpdate without.
    void EndUpdate();
    void CancelUpdate();
    bool Suspended() const { return suspended_ > 0; }
    // Back buffers drawn since the view was made.
    int RepaintCount() const { return repaints_; }

    const QImage& BackBuffer() const { return back_; }
    // The back buffer with the current tool's frame over it.
    QImage Compose() const;

private:
    rsurface::TSGDrawBox* base_ = nullptr;
    QImage back_;
    qint64 drawnKey_ = 0;
    QSize drawnSize_;
    QSize drawnClient_;
    int suspended_ = 0;
    int repaints_ = 0;
};

class TSGAerialDefaultAction : public rsurface::TSGBaseAction {
public:
    explicit TSGAerialDefaultAction(TSGAerialView* view);

    TSGAerialView* View;
    rdraw::TSGRectangle Frame;
    int ClickCount = 0;
    bool Dragging = false;
    rdraw::TSGPoint DragStart;
    rdraw::TSGRect DragWindow;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    // Corner ClickCount of Frame and every later one become p.
    void SetCorner(const rdraw::TSGPoint& p);
    // The world rectangle the frame marks now.
    rdraw::TSGRect MarkedWindow() const;
    // The marked frame (and the rubber frame of a two-click pick) on the view's picture.
    void PaintOn(QImage& view) const;

private:
    rdraw::TSGPoint current_;
};

// The overview's cursors: the hand over the main view's part, the cross elsewhere.
inline constexpr int kAerialHandCursor = 1;
inline constexpr int kAerialCrossCursor = 0;

}  // namespace kavro::roverview
