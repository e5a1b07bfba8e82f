#pragma once
// The raster draw box on the screen: a thin widget that hands its mouse and
// key events to TSGDrawBox, paints the visible raster with the floating
// selection and its marching outline, and moves blocks through the clipboard.
#include <QCursor>
#include <QScrollBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "rastereditor/surface/rasterbox.h"

namespace kavro::rsurface {

// The visible part of the raster, sampled pixel by pixel from its own
// format into a 32-bit picture of the view's size.
void RenderRaster(const QImage& raster, const rdraw::TSGGraphicsTransformer& t, QImage& view, QRgb background);
// The same from a reduced copy of the raster (ReducedRaster) when level > 0.
void RenderRaster(const QImage& raster, const QImage& reduced, int level, const rdraw::TSGGraphicsTransformer& t,
                  QImage& view, QRgb background);
// The whole view: raster, layers, the floating selection and its outline.
void PaintBox(const TSGDrawBox& box, QPainter& p, QSize size, std::uint8_t antsPhase, QRgb background);

// The marching outline's next phase: 128, 32, 8, 2, then 128 again.
inline std::uint8_t NextAntsPhase(std::uint8_t phase) { return phase <= 2 ? 128 : static_cast<std::uint8_t>(phase >> 2); }

// The library's tool cursors 1 .. 15: 32 x 32, two colours; the sizing
// cursors for -1 .. -5 (StandardCursor); the arrow otherwise.
QCursor ToolCursor(int number);

class TSGDrawBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit TSGDrawBoxWidget(QWidget* parent = nullptr);
    TSGDrawBox& Box() { return box_; }

    // A shaped selection goes as "CF_BITMAP_PTS", a rectangular one as a plain bitmap.
    bool CopySpecial();
    // A plain bitmap is taken first; false when the clipboard holds neither.
    bool PasteSpecial();
    // The clipboard holds a "CF_BITMAP_PTS" block.
    bool CanPasteSpecial() const;
    // The selection's pixels as a plain bitmap.
    bool CopySelection();
    bool CutSelection();
    std::uint8_t AntsPhase() const { return antsPhase_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    QScrollBar* VerticalBar() const { return vbar_; }
    // Draws over the painted box on its frame's pixels (the drawing aids).
    std::function<void(QImage& frame)> OnPainted;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void AntsTick();
    void SyncCursor();
    void Scrolled(QScrollBar* bar, bool horizontal, int value);
    TSGDrawBox box_;
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    bool syncing_ = false;
    int syncedCursor_ = -1000;
    QTimer ants_;
    std::uint8_t antsPhase_ = 128;
};

}  // namespace kavro::rsurface
