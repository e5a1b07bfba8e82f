#pragma once
// Trej_tif_dlg "Połozenie pliku tiff": asks where a TIFF without georeference
// lies and writes its world file or corner file (TiffGeorefForm).
#include <QDialog>

#include "raster/georefdialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Trej_tif_dlg : public QDialog {
    Q_OBJECT
public:
    Trej_tif_dlg(const std::string& name, const std::string& folder, QWidget* parent = nullptr);

    const kavro::raster::TiffGeorefForm& Form() const { return form_; }
    int GeorefResult() const { return form_.GeorefResult; }

    void rb_tfwClick();
    void RadioButton2Click();
    void BitBtn1Click();  // "Wczytaj"

private:
    void take();
    void show_();
    kavro::raster::TiffGeorefForm form_;
    QRadioButton *rb_tfw_, *RadioButton2_;
    QGroupBox *gb_tfw_, *gb_geo_;
    QLineEdit *tfw_x_, *tfw_y_, *tfw_roz_x_, *tfw_roz_y_;
    QLineEdit *geo_x1_, *geo_y1_, *geo_x2_, *geo_y2_;
};

namespace kavro::rasterwindow {
// Makes the raster chain ask through this dialog for a TIFF without georeference.
void InstallTiffGeorefDialog();
}  // namespace kavro::rasterwindow
