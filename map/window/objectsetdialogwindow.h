#pragma once
// The dialog "Przecięcie obiektów" on the screen over ObjectSetForm: the two
// objects and the result drawn in three previews, the four operations and
// the button that inserts the result into the map.
#include <QDialog>
#include <QImage>

#include "map/window/objectsetdialog.h"

class QLabel;
class QRadioButton;
class QToolButton;

namespace kavro::mapwindow {

class Tprzec_ob_dlg : public QDialog {
    Q_OBJECT
public:
    Tprzec_ob_dlg(ObjectSetForm& form, QWidget* parent = nullptr);

    QRadioButton* OperationButton(int tag) const { return ops_[tag]; }
    QToolButton* InsertButton() const { return insert_; }
    QToolButton* CancelButton() const { return cancel_; }
    // The three previews as drawn last.
    const QImage& Image(int k) const { return images_[k]; }

    // Draws the contours into `image`: cleared and fitted first when `clear`; colour as a 0x00BBGGRR value,
    // contour i in colour + 10 i; the result (colour 0) hatched when drawn
    // over the others.
    void rysuj(const std::vector<kavro::edits::Contour>& polygon, QImage& image, bool clear, int penWidth,
               int colour);

private:
    void drawAll();
    void showImages();

    ObjectSetForm& form_;
    PreviewFit fit_;
    QImage images_[3];
    QLabel* labels_[3] = {};
    QRadioButton* ops_[4] = {};
    QToolButton *insert_ = nullptr, *cancel_ = nullptr;
};

}  // namespace kavro::mapwindow
