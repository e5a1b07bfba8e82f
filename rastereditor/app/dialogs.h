#pragma once
// The raster editor's small modal windows: new image, screen capture,
// define selection, about, fitting parameters and the ".geo" data.
#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QRect>

#include "rastereditor/files/sidefiles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavro::gridell {

// "Nowy", also "Atrybuty" for the image attributes.
class TfrmNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNew(QWidget* parent = nullptr);
    QLineEdit* Width;
    QLineEdit* Height;
    QRadioButton* Units[3];
    QRadioButton* Formats[7];
    QLabel* Swatch;
    QPushButton* ColourButton;
    QCheckBox* Stretch;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& c);
    int UnitIndex() const;
    int FormatIndex() const;
    void SetFormatIndex(int i);

private:
    QColor colour_;
};

// The frozen screen on which the user drags a rectangle.
class TfrmCapture : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCapture(QWidget* parent = nullptr);
    // Left and top where the button went down, right and bottom where the
    // pointer last was: not normalised.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Dragging = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QPixmap snapshot_;
};

// "Definiowanie selekcji".
class TfrmDefineSel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDefineSel(QWidget* parent = nullptr);
    QLineEdit* X1;
    QLineEdit* Y1;
    QLineEdit* X2;
    QLineEdit* Y2;
    QPushButton* OkButton;
};

// "O programie ...".
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    QLabel* Link;
    QPushButton* OkButton;
};

// "Parametry wpasowania": OK refuses pixel sizes of zero and values that are
// not finite numbers, and keeps the window open.
class Twpas_dlg : public QDialog {
    Q_OBJECT
public:
    Twpas_dlg(const rastereditor::EditorGeoref& g, QWidget* parent = nullptr);
    QLineEdit* PixelX;
    QLineEdit* PixelY;
    QLineEdit* InsertX;
    QLineEdit* InsertY;
    QPushButton* HalfPixel;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    rastereditor::EditorGeoref Values() const { return values_; }

private:
    void Ok();
    void ShiftHalfPixel();
    rastereditor::EditorGeoref values_;
};

// "Dane do pliku GEO".
class Tdane_geo_dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tdane_geo_dlg(QWidget* parent = nullptr);
    QComboBox* System;
    QLineEdit* Teryt;
    QLineEdit* Precinct;
    QPushButton* OkButton;
};

// 15 decimals, as the fitting dialog shows them.
QString FittingText(double v);

}  // namespace kavro::gridell
