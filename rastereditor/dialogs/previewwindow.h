#pragma once
// What the effect windows share: a modal window with a preview draw box
// that shows an effect on a reduced copy of the main box's target.
#include <QDialog>
#include <QImage>

#include "rastereditor/surface/drawboxwidget.h"

class QPushButton;

namespace kavro::rdialogs {

class EffectPreviewWindow : public QDialog {
    Q_OBJECT
public:
    EffectPreviewWindow(QWidget* parent, rsurface::TSGDrawBox& box);

    // A preview draw box without grid on the button face colour.
    static rsurface::TSGDrawBoxWidget* MakePreviewBox(QWidget* parent, const char* name);
    // The picture shown whole in the box.
    static void ShowIn(rsurface::TSGDrawBoxWidget* preview, QImage picture);

protected:
    // The previews fitted to their boxes once these have their sizes.
    void showEvent(QShowEvent* e) override;
    // "&Apply" (the default button, accepting) and "&Cancel" (rejecting).
    void MakeApplyCancel(QPushButton*& apply, QPushButton*& cancel);
    // Lays the window out and takes the reduced copy of the target for `preview`.
    void TakeReducedTarget(rsurface::TSGDrawBoxWidget* preview);
    rsurface::TSGDrawBox& box_;
    QImage reduced_;     // the target reduced to the preview box
    double scale_ = 1.0;  // of reduced_ to the target
};

}  // namespace kavro::rdialogs
