#pragma once
// The dialogs of the section point tools: the projection line "Rzutowanie"
// and the thickness layer "Nowa warstwa - zwiększenie miąższości".
#include <QDialog>
#include <array>
#include <functional>

#include "core/pointstore/pointstore.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// Tprze4_dlg: two points of the line, typed or fetched by number, and the
// choice of the shown layer or all layers. Only "OK" confirms.
class Tprze4_dlg : public QDialog {
    Q_OBJECT
public:
    Tprze4_dlg(std::array<PointRecord, 2> line, std::function<bool(PointRecord&)> fetch, int xyDecimals, int hDecimals,
               QWidget* parent = nullptr);
    std::array<PointRecord, 2> Line() const { return line_; }
    bool AllLayers() const;

    QRadioButton* RadioButton1 = nullptr;  // "bieżącą warstwę"
    QRadioButton* RadioButton2 = nullptr;  // "wszystkie warstwy"
    QTableWidget* tab = nullptr;

private:
    void show(int row);
    void edited(int row, int column);

    std::array<PointRecord, 2> line_;
    std::function<bool(PointRecord&)> fetch_;
    int xy_, hd_;
    bool filling_ = false;
};

// Tprze5_dlg: source and target layer (I to XV), thickness and suffix.
class Tprze5_dlg : public QDialog {
    Q_OBJECT
public:
    Tprze5_dlg(int shownLayer, QWidget* parent = nullptr);
    QDoubleSpinBox* ovc_m = nullptr;  // "Miąższość:"
    QComboBox* cb_w = nullptr;        // "Warstwa wyściowa:"
    QComboBox* cb_d = nullptr;        // "Warstwa docelowa:"
    QLineEdit* ed_nr = nullptr;       // "Przyrostek dla nowych nr-ów:"
};
