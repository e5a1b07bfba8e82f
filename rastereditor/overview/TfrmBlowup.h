#pragma once
// The magnifier "Lupa": a tool window over its owner showing the raster
// around the pointer enlarged, with a cross-hair.
#include <QImage>
#include <QWidget>
#include <functional>

#include "rastereditor/overview/blowup.h"

namespace kavro::roverview {

class TfrmBlowup : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBlowup(QWidget* owner = nullptr);

    // The pointer moved to device (x, y) of box.
    void UpdateBlowup(const rsurface::TSGDrawBox& box, int factor, int x, int y);
    const QImage& Buffer() const { return buffer_; }
    const BlowupResult& Shown() const { return shown_; }
    // Closed by the user; the window then frees itself.
    std::function<void()> OnClosed;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    QImage buffer_;
    BlowupResult shown_;
};

}  // namespace kavro::roverview
