#pragma once
// The shapefile dialogs: "Eksport do SHP" (Tshp_dlg) over the layers of a
// map, the point table's export of marked points, and "Import SHP"
// (Timp_shp_dlg) of one or several files into a map.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/export/exportrows.h"
#include "exchange/shp/shpfiles.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class Ttabele;

namespace kavro::exchange::shp {

// What the dialogs take of the program: the settings files and the
// coordinate decimals.
struct ShpDialogEnvironment {
    std::string ExportIni;     // bin/export.ini, section [warstwy_shp]
    std::string ExportsIni;    // bin/exporty.ini, [SHP] shp_path
    std::string DefaultFolder; // the program's "export" folder
    int XYDecimals = 2;
    // The map window of the table, for "tylko zawartość okna mapy"; none:
    // the range choices are off.
    std::optional<kavro::exchange::MapWindowView> View;
};

// The file choosers of the commands; tests replace them.
using OpenFilesChooser = std::function<std::vector<std::string>(QWidget* parent, const std::string& filter)>;
using SaveFileChooser = std::function<std::string(QWidget* parent, const std::string& filter)>;
OpenFilesChooser& ShpOpenDialog();
SaveFileChooser& ShpSaveDialog();

class Tshp_dlg : public QDialog {
    Q_OBJECT
public:
    Tshp_dlg(QWidget* parent, Ttabele& table, ShpDialogEnvironment env);

    QTableWidget* LayerGrid() const { return grid_; }
    QTableWidget* FieldGrid() const { return gridgeo_; }
    QLineEdit* FolderEdit() const { return lmd_dir_; }
    QCheckBox* MarkedOnlyBox() const { return cz_; }
    QRadioButton* WholeMapButton() const { return rw_; }
    QRadioButton* WindowOnlyButton() const { return rnw_; }
    QCheckBox* WhollyInsideBox() const { return cale_; }
    QCheckBox* AdjacentParcelsBox() const { return przylegle_; }
    QMenu* SelectionMenu() const { return mnuzaz_; }
    QToolButton* PrecinctNameButton() const { return speedButton3_; }
    QToolButton* PrecinctNumberButton() const { return speedButton4_; }
    QPushButton* ExportButton() const { return bitBtn1_; }
    const std::vector<ShpLayerRow>& Rows() const { return rows_; }

    void LoadShpSettings();
    void SaveShpSettings();

    // The range test the export passes to the writer: empty for the whole
    // map.
    RangeTest ExportRange() const;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();
    void SpeedButton3Click(bool number);
    void select(const std::function<void(std::vector<ShpLayerRow>&)>& change);
    void showSelection();
    void showFields(int row);
    void takeEdits();

    Ttabele& table_;
    ShpDialogEnvironment env_;
    std::vector<ShpLayerRow> rows_;
    int shownRow_ = -1;
    QTableWidget* grid_ = nullptr;
    QTableWidget* gridgeo_ = nullptr;
    QLineEdit* lmd_dir_ = nullptr;
    QCheckBox* cz_ = nullptr;
    QRadioButton* rw_ = nullptr;
    QRadioButton* rnw_ = nullptr;
    QCheckBox* cale_ = nullptr;
    QCheckBox* przylegle_ = nullptr;
    QMenu* mnuzaz_ = nullptr;
    QToolButton* speedButton3_ = nullptr;
    QToolButton* speedButton4_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
};

class Timp_shp_dlg : public QDialog {
    Q_OBJECT
public:
    // One file: the layer list; several: the progress bar only, every file
    // onto the layer named after it, started 100 ms after showing.
    Timp_shp_dlg(QWidget* parent, std::vector<std::string> files, Ttabele& table);

    QComboBox* LayerCombo() const { return cb1_; }
    QPushButton* ImportButton() const { return bitBtn1_; }
    const std::vector<ShpImportResult>& Results() const { return results_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void czytaj(const std::string& file, const std::string& layer, bool addLayer = false);
    void Timer1Timer();

    std::vector<std::string> files_;
    Ttabele& table_;
    std::vector<ShpImportResult> results_;
    QComboBox* cb1_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QProgressBar* pb1_ = nullptr;
    QTimer* timer1_ = nullptr;
};

// "SHP" of the map window's import: the files chosen, the dialog, true when
// something was imported (the caller then shows the whole map).
bool ImportShpIntoMap(QWidget* parent, Ttabele& table);
// "SHP" of the map's export.
void ExportShp(QWidget* parent, Ttabele& table, const ShpDialogEnvironment& env);
// "Eksport zaznaczonych punktów do SHP": the marked points of the table.
void ExportMarkedPointsToShp(QWidget* parent, Ttabele& table, int xyDecimals);

}  // namespace kavro::exchange::shp
