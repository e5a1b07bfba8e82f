#pragma once
// The overview "Podgląd całości": a tool window over its owner holding the
// overview box of the main draw box.
#include <QWidget>
#include <functional>

#include "rastereditor/overview/aerialview.h"

namespace kavro::roverview {

class TfrmAerial : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAerial(QWidget* owner = nullptr);
    ~TfrmAerial() override;

    TSGAerialView& View() { return view_; }
    // Binds the overview box to the main draw box and shows the window.
    void ShowFor(rsurface::TSGDrawBox& base);
    // The base box is going away.
    void Unbind() { view_.SetBaseDrawBox(nullptr); }
    // A move or size drag of the window begins and ends: no repaint between,
    // none at the end when the size stayed.
    void DragBegins();
    void DragEnds();
    // Closed by the user; the window then frees itself.
    std::function<void()> OnClosed;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void SyncCursor();
    TSGAerialView view_;
    QSize dragSize_;
};

}  // namespace kavro::roverview
