#pragma once
// Texp_raster_dlg "Eksport mapy do pliku rastrowego": the rectangle of the
// map, the resolution with the raster's size, the format, compressions,
// JPEG quality and colours, the world file switches and the file name;
// "Eksportuj" draws and saves the raster, "Zamknij" closes.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "map/window/rasterexport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavro::mapwindow {

class Texp_raster_dlg : public QDialog {
    Q_OBJECT
public:
    Texp_raster_dlg(MapController& map, QWidget* parent = nullptr);

    // What the controls hold.
    RasterExportForm Form() const;
    // The export of "Eksportuj"; true on success.
    bool Export();

    QLineEdit* ExtentEdit(int i) const { return extent_[i]; }  // X min, Y min, X max, Y max
    QLineEdit* DpiEdit() const { return dpi_; }
    QLineEdit* FileNameEdit() const { return fileName_; }
    QLineEdit* QualityEdit() const { return quality_; }
    QRadioButton* FormatButton(int format) const { return format_[format - 1]; }
    QRadioButton* ColourButton(int mode) const { return colour_[mode - 1]; }
    QComboBox* TiffCompressionBox() const { return tiff_; }
    QComboBox* PdfCompressionBox() const { return pdf_; }
    QCheckBox* WorldFileBox() const { return world_; }
    QCheckBox* WldBox() const { return wld_; }
    QLabel* WidthLabel() const { return width_; }
    QLabel* HeightLabel() const { return height_; }
    QPushButton* ExportButton() const { return export_; }

private:
    void showForm(const RasterExportForm& f);
    void showSize();
    void fileNameEdited();
    void formatChosen(int format);

    MapController& map_;
    QLineEdit* extent_[4] = {};
    QLineEdit* dpi_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QLineEdit* quality_ = nullptr;
    QRadioButton* format_[5] = {};
    QRadioButton* colour_[3] = {};
    QComboBox* tiff_ = nullptr;
    QComboBox* pdf_ = nullptr;
    QCheckBox* world_ = nullptr;
    QCheckBox* wld_ = nullptr;
    QLabel* width_ = nullptr;
    QLabel* height_ = nullptr;
    QPushButton* export_ = nullptr;
};

// The dialog for the map, run modally.
void ShowRasterExportDialog(QWidget* owner, MapController& map);

// The save dialog of the metafile export ("Metafile (*.WMF)", default
// extension WMF); nullopt when cancelled. Tests replace it.
using MetafileNameChooser = std::function<std::optional<std::string>(QWidget* owner)>;
MetafileNameChooser& MetafileSaveDialog();
// "Meta&file (WMF)": asks for the file, then writes the current view of the
// map there; a file that cannot be written is reported.
void RunMetafileExport(QWidget* owner, MapController& map);

}  // namespace kavro::mapwindow
