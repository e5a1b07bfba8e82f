#pragma once
// "Rysunek 3D" of a layer's data set: a floating-point column, or its
// difference with a second one, as heights over the set's "x" and "y", for
// every record or for one object's. OK opens the OpenGL window and keeps the
// dialog open; each OK replaces the window the previous one opened. The
// window gets a model of its own, so it outlives the dialog and its table.
#include <QDialog>
#include <string>
#include <vector>

#include "compute/terrain/view3d/pointmodel.h"
#include "platform/db/table.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// Every record's "x", "y", columns `first` and `second` (none when empty)
// and "obiekt".
std::vector<kavro::terrain::view3d::SourceRecord> DataSetRecords(kavro::db::Table& set, const std::string& first,
                                                                 const std::string& second);

inline constexpr const char* NoXYColumnText = "Brak kolumny \"x\" lub \"y\" w zbiorze danych!";

class Trys3d_dlg : public QDialog {
    Q_OBJECT
public:
    // The data set at `setPath`, opened for the dialog's life.
    Trys3d_dlg(const std::string& setPath, QWidget* parent = nullptr);

    QRadioButton* rb_kolumna = nullptr;  // "kolumna"
    QRadioButton* rb_roznica = nullptr;  // "różnica z kolumną"
    QComboBox* cb_kol1 = nullptr;
    QComboBox* cb_kol2 = nullptr;
    QDoubleSpinBox* osz = nullptr;
    QComboBox* cb_obiekt = nullptr;  // first item: none
    QPushButton* BitBtn1 = nullptr;  // "OK"
    QPushButton* BitBtn2 = nullptr;  // "&Zamknij"

private:
    void BitBtn1Click();
    kavro::db::Table set_;
};
