#pragma once
// "Rysunek 3D": the vertical exaggeration of the 3-D view of a point table's
// marked points. OK opens the OpenGL window and keeps the dialog open; each
// OK replaces the window the previous one opened.
#include <QDialog>
#include <vector>

#include "compute/terrain/view3d/pointmodel.h"

class QDoubleSpinBox;
class QPushButton;
class Ttabele;

// Points whose mark ("ozn") is set.
int CountMarkedPoints(Ttabele& table);
// Marked, non-helper points with X, Y and H.
int CountFullMarkedPoints(Ttabele& table);
// The marked, non-helper points of the table: "x", "y", "h".
std::vector<kavro::terrain::view3d::SourceRecord> MarkedPointRecords(Ttabele& table);

class Trys3d_dlg2 : public QDialog {
    Q_OBJECT
public:
    Trys3d_dlg2(Ttabele& table, QWidget* parent = nullptr);

    QDoubleSpinBox* osz = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "OK"
    QPushButton* BitBtn2 = nullptr;  // "&Zamknij"

private:
    void BitBtn1Click();
    Ttabele& table_;
};
