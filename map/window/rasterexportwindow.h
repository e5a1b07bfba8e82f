#pragma once
// Texp_raster_dlg "Eksport mapy do pliku rastrowego": the rectangle of the
// map (typed, the view's, or a map sheet's), the resolution with the
// raster's size, the format, compressions, JPEG quality and colours, the
// world file switches and the file name; "Eksportuj" draws and saves the
// raster, "Informacja o georeferencji" shows where it lies, "Raport" files
// that as a report, "Zamknij" closes. The settings are kept from one
// opening to the next.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "map/window/rasterexport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kavro::mapwindow {

// The up and down arrows beside a number field: a position between the
// limits that the arrows step and that a number typed in the field sets.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    UpDownArrows(QLineEdit* field, int minimum, int maximum, QWidget* parent);
    int Position() const { return position_; }
    void SetPosition(int p);
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

signals:
    // An arrow changed the field's text.
    void stepped();

private:
    QLineEdit* field_;
    int minimum_, maximum_, position_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

class Texp_raster_dlg : public QDialog {
    Q_OBJECT
public:
    Texp_raster_dlg(MapController& map, RasterExportEnvironment env, QWidget* parent = nullptr);

    // What the controls hold.
    RasterExportForm Form() const;
    // The export of "Eksportuj"; true on success.
    bool Export();

    QLineEdit* ExtentEdit(int i) const { return extent_[i]; }  // X min, Y min, X max, Y max
    QLineEdit* DpiEdit() const { return dpi_; }
    UpDownArrows* DpiArrows() const { return dpiArrows_; }
    QLineEdit* FileNameEdit() const { return fileName_; }
    QLineEdit* QualityEdit() const { return quality_; }
    UpDownArrows* QualityArrows() const { return qualityArrows_; }
    QLineEdit* SheetEdit() const { return sheet_; }
    QRadioButton* FormatButton(int format) const { return format_[format - 1]; }
    QRadioButton* ColourButton(int mode) const { return colour_[mode - 1]; }
    QComboBox* TiffCompressionBox() const { return tiff_; }
    QComboBox* PdfCompressionBox() const { return pdf_; }
    QCheckBox* WorldFileBox() const { return world_; }
    QCheckBox* WldBox() const { return wld_; }
    QLabel* WidthLabel() const { return width_; }
    QLabel* HeightLabel() const { return height_; }
    QPushButton* ExportButton() const { return export_; }
    QPushButton* SheetButton() const { return sheetButton_; }
    QPushButton* InfoButton() const { return info_; }
    QPushButton* ReportButton() const { return report_; }
    // "Pracuję:" with the animation; shown only while an export works.
    QGroupBox* WorkingGroup() const { return working_; }
    QMovie* Animation() const { return movie_; }

    void done(int r) override;

private:
    void showForm(const RasterExportForm& f);
    void showExtent(const RasterExportForm& f);
    void showSize();
    void fileNameEdited();
    void formatChosen(int format);
    void nextFrame();

    MapController& map_;
    RasterExportEnvironment env_;
    QLineEdit* extent_[4] = {};
    QLineEdit* dpi_ = nullptr;
    UpDownArrows* dpiArrows_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QLineEdit* quality_ = nullptr;
    UpDownArrows* qualityArrows_ = nullptr;
    QLineEdit* sheet_ = nullptr;
    QRadioButton* format_[5] = {};
    QRadioButton* colour_[3] = {};
    QComboBox* tiff_ = nullptr;
    QComboBox* pdf_ = nullptr;
    QCheckBox* world_ = nullptr;
    QCheckBox* wld_ = nullptr;
    QLabel* width_ = nullptr;
    QLabel* height_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* sheetButton_ = nullptr;
    QPushButton* info_ = nullptr;
    QPushButton* report_ = nullptr;
    QGroupBox* working_ = nullptr;
    QLabel* animationView_ = nullptr;
    QMovie* movie_ = nullptr;
    bool saved_ = false;
};

// Texp_ras_ref "Informacja o położeniu rastra": the raster's corners around
// a rectangle that stands for it, the pixel sizes and the raster's size on
// the ground, all read-only.
class Texp_ras_ref : public QDialog {
    Q_OBJECT
public:
    Texp_ras_ref(const RasterGeoreference& g, QWidget* parent = nullptr);
    // The fields by name: "ul_x", "ul_y" (upper left), "ll_", "ur_", "lr_"
    // likewise, "pix_x", "pix_y", "width", "height".
    QLineEdit* Field(const char* name) const;
};

// The dialog for the map, run modally.
void ShowRasterExportDialog(QWidget* owner, MapController& map, const RasterExportEnvironment& env);

// The save dialog of the metafile export ("Metafile (*.WMF)", default
// extension WMF); nullopt when cancelled. Tests replace it.
using MetafileNameChooser = std::function<std::optional<std::string>(QWidget* owner)>;
MetafileNameChooser& MetafileSaveDialog();
// "Meta&file (WMF)": asks for the file, then writes the current view of the
// map there; a file that cannot be written is reported.
void RunMetafileExport(QWidget* owner, MapController& map);

}  // namespace kavro::mapwindow
