#pragma once
// A picture on a black background, fitted to the view or at a zoom of its
// own: the wheel and clicks zoom (left in, right out, about the pointer), a
// drag or the scroll bars move it.
#include <QAbstractScrollArea>
#include <QImage>

class TImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TImageView(QWidget* parent = nullptr);

    void SetImage(QImage image);
    const QImage& Image() const { return image_; }

    // While fitting, the whole picture fills the view at every size and the
    // mouse does not zoom.
    void SetFit(bool fit);
    bool Fit() const { return fit_; }
    // Screen pixels per picture pixel.
    double Zoom() const { return zoom_; }
    // Zooms about a point of the view (its centre when none), ending the fit.
    void SetZoom(double zoom, QPoint about = QPoint(-1, -1));
    // Where the picture's pixel (0, 0) is drawn in the viewport.
    QPointF Origin() const;
    // The picture as drawn at the current zoom.
    QSize ScaledSize() const;

    static constexpr double MinZoom = 1.0 / 64;
    static constexpr double MaxZoom = 32;

signals:
    void ZoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double fitZoom() const;
    void updateBars();
    const QImage& scaledImage() const;

    QImage image_;
    bool fit_ = true;
    double zoom_ = 1;
    // The picture scaled down for the zoom in use, made when first drawn.
    mutable QImage scaled_;
    mutable double scaledZoom_ = 0;
    QPoint pressed_;
    QPoint pressedScroll_;
    bool dragging_ = false;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
};
