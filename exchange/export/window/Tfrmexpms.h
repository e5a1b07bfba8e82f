#pragma once
// Tfrmexpms: the export dialog of every exchange mode over one table's
// layers: the layer grid with its targets and colours, the options of the
// mode, the range of the export and, in modes "dxf" and "ms", the line types
// and parameters. Its action button runs the mode's writer (built: "dxf", "ms", "mi", "imi", "etango", "ew",
// "inroads", "ewi", "nobel", "gi", "gi26", "innam"); both buttons keep
// the settings in export.ini.
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/export/exportrows.h"
#include "exchange/export/exportsettings.h"
#include "exchange/export/msexport.h"
#include "exchange/export/msparameters.h"
#include "exchange/export/othermap.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class Ttabele;

namespace kavro::exchange {

// Where the dialog keeps and finds its files.
struct ExportDialogEnvironment {
    std::string SettingsFile;     // <ProgramDir>/bin/export.ini
    std::string LineTypeFile;     // <ProgramDir>/bin/linieacad.dxf
    std::string ExportFolder;     // <ProgramDir>/export, made when missing
    std::string MicroStationFile;  // <ProgramDir>/bin/ems.ini
    std::string CellsFile;         // <ProgramDir>/bin/celki.ems
    std::string LandUseFile;       // <ProgramDir>/bin/uzytki.ini
    std::string EwmapaCodeFile;    // <ProgramDir>/bin/Kody-Ewmapa.txt
    int Zone1965 = 0;              // written into TANGO headers
    std::string NobelFile{};       // <ProgramDir>/bin/nobel.ini
    int AreaDecimals = 0;          // areas of the GEO-INFO files
    std::string AreaUnit = "m2";   // "ha", " a" or "m2"
    // Mode "innam": "Projekty", the options a table of another project
    // starts from, the data window's closing and the project tree's refresh.
    std::function<std::optional<OtherMapTarget>(QWidget* parent)> ChooseTargetTable{};
    std::shared_ptr<const Topcja> SessionOptions{};
    std::function<void()> CloseDataSetFrame{};
    std::function<void()> RefreshProjectTree{};
    // Mode "ms": the program folder (its bin holds the key-ins' macros) and
    // the element writer's seed <ProgramDir>/dgn/szablon.dgn.
    std::string ProgramDir{};
    std::string DgnSeedFile{};
};

// The open dialog of "imi" (its name filter; several files); empty: the
// file dialog. Tests replace it.
using MifFilesChooser = std::function<std::vector<std::string>(QWidget* parent, const std::string& filter)>;
MifFilesChooser& MifOpenDialog();

class Tfrmexpms : public QDialog {
    Q_OBJECT
public:
    Tfrmexpms(const std::string& mode, Ttabele& table, std::optional<MapWindowView> view,
              ExportDialogEnvironment env, QWidget* parent = nullptr);
    ~Tfrmexpms() override;

    // Builds the dialog and runs it modally; true when its import stored
    // objects on the map.
    static bool CreateForMode(const std::string& mode, Ttabele& table, std::optional<MapWindowView> view,
                              ExportDialogEnvironment env, QWidget* parent = nullptr);

    const ExportDialogState& State() const { return state_; }
    // Mode "ms": the parameters, read on first use (a change of page).
    const std::optional<MicroStationParameters>& MicroStation() const { return ms_; }
    // Mode "ewi": the land-use recoding table.
    const std::vector<LandUseRecoding>& LandUse() const { return landUse_; }
    bool InExportRange(bool whollyInside, double minX, double minY, double maxX, double maxY) const {
        return state_.InExportRange(whollyInside, minX, minY, maxX, maxY);
    }

    void BitBtn1Click();
    void CancelBtnClick();
    // Mode "innam": the layers into the map of a table chosen in "Projekty".
    void CopyToOtherMap();
    // One item of the copy handled: every 20th shows on the progress form.
    void CopyProgressTick();
    // The last copy's outcome (mode "innam").
    const OtherMapCopyResult& LastCopy() const { return lastCopy_; }

    // Controls, by the names of the form.
    QTableWidget* grid = nullptr;
    QTableWidget* lineTypeGrid = nullptr;
    QTableWidget* gridgeo = nullptr;      // the active row's fields (GEO-INFO modes)
    QTableWidget* gridkody_ew = nullptr;  // the EWMAPA code table
    QTabWidget* page1 = nullptr;
    QWidget *tab_war = nullptr, *tab_par = nullptr, *tab_par2 = nullptr, *tab_obszar = nullptr, *tab_plik = nullptr;
    QGroupBox *pdxf = nullptr, *pgi = nullptr, *pewmapa = nullptr, *pdgn = nullptr;
    QRadioButton *rw = nullptr, *rnw = nullptr;
    QCheckBox *cale = nullptr, *cz = nullptr;
    QCheckBox *chkec = nullptr, *chkexpsiat = nullptr, *chk3d = nullptr, *CHKPOL = nullptr, *chkh = nullptr,
              *chkb3d = nullptr, *wl = nullptr;
    QCheckBox *dde = nullptr, *chkdod = nullptr, *chkewmapaprosta = nullptr, *chkkodyewmapa = nullptr;
    // Mode "ewi": the file kind, the register, and the land-use recoding page.
    QGroupBox* grup_import_ew = nullptr;
    QRadioButton* ewKinds[3] = {nullptr, nullptr, nullptr};
    QCheckBox *chkoperat = nullptr, *chkprzekodowanie = nullptr;
    QGroupBox* pew = nullptr;
    QTableWidget* gridew = nullptr;
    QPushButton* wczytaj = nullptr;
    QRadioButton *scr = nullptr, *dgn = nullptr;
    // Mode "ms", page "Parametry": the line codes of the four scales, the
    // weights, the cells and the switches of MicroStationParameters.
    QGroupBox* pms = nullptr;
    QTabWidget* msScales = nullptr;
    QTableWidget* msLineCodes[4] = {nullptr, nullptr, nullptr, nullptr};
    QTableWidget *msWeights = nullptr, *msCells = nullptr;
    QCheckBox *chkwsp = nullptr, *chkgo = nullptr, *chkcz = nullptr;
    QSpinBox *grp = nullptr, *ff = nullptr, *fp = nullptr;
    QRadioButton *rsym = nullptr, *rwek = nullptr, *rcel = nullptr, *rl = nullptr, *ri = nullptr;
    QLineEdit *gx = nullptr, *gy = nullptr;
    QComboBox* cwar = nullptr;
    // The last MicroStation export's outcome (mode "ms").
    const MicroStationExportResult* LastMicroStation() const { return lastMs_.get(); }
    QLineEdit *minx = nullptr, *miny = nullptr, *maxx = nullptr, *maxy = nullptr, *eplik = nullptr;
    QPushButton *BitBtn1 = nullptr, *CancelBtn = nullptr;
    QMenu* mnuzaz = nullptr;

    // Esc and the window's close: as "&Anuluj".
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layOut();
    void fillGrid();
    void fillRow(int row);
    void fillLineTypes();
    void showRange();
    void readControls();
    void saveSettings();
    void releaseLibraries();
    void rangeFromLayers();
    void cellEdited(int row, int column);
    void loadMicroStationParameters();
    void fillFields();
    void loadEwmapaCodes();
    void exportMif();
    void exportTango();
    void exportGeoInfo(const std::string& fileName);
    void importMif();
    void exportEwmapa();
    void exportNobel();
    void importEwmapa();
    void fillLandUse();
    void nextEditableCell(QTableWidget* g);
    void buildMicroStationPage(QWidget* page);
    void showMicroStationParameters();
    void readMicroStationParameters();
    void exportMicroStation();

    Ttabele& table_;
    ExportDialogEnvironment env_;
    ExportDialogState state_;
    int lineStyles_ = 0;
    std::optional<MicroStationParameters> ms_;
    std::vector<LandUseRecoding> landUse_;
    std::array<EwmapaCodeEntry, EwmapaCodeEntries> ewmapaCodes_{};
    bool librariesLoaded_ = false;
    bool filling_ = false;
    bool closed_ = false;
    int imported_ = 0;  // objects stored by "imi"
    OtherMapCopyResult lastCopy_;
    int copyTicks_ = 0;
    std::shared_ptr<MicroStationExportResult> lastMs_;
    class Tfrmsigi* copyProgress_ = nullptr;
};

}  // namespace kavro::exchange
