#pragma once
// "Co drukować ?": the columns, their order, the range and the layout of a
// coordinate list; OK writes druk_wsp.INI.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/services/coordlist/coordlist.h"
#include "settings/optiondefaults.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class Tfrmbaza;
struct Topcja;
struct TReportOutput;

class Twsp_co_druk : public QDialog {
    Q_OBJECT
public:
    // The point table's column names; allPoints: the range shown.
    Twsp_co_druk(const std::vector<std::string>& columns, bool allPoints, QWidget* parent = nullptr);

    std::array<QCheckBox*, 8> cb{};  // cb1 ... cb6, dod1, dod2
    std::array<QSpinBox*, 8> k{};    // k1 ... k8
    std::array<QComboBox*, 5> atr{};
    QComboBox* doda1 = nullptr;
    QComboBox* doda2 = nullptr;
    QComboBox* cb_wzor = nullptr;
    QRadioButton* rb1k = nullptr;
    QRadioButton* rb2k = nullptr;
    QRadioButton* rb3k = nullptr;
    QRadioButton* rw = nullptr;
    QRadioButton* rz = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    kavro::coordlist::CoordinateListSettings Settings() const;
    bool AllPoints() const;
    // Writes druk_wsp.INI and closes; a file that cannot be written is shown
    // and the dialog stays.
    void OKBtnClick();
};

// The template names of <ProgramDir>/bin/wsp2/*.rtf, without the extension, sorted.
std::vector<std::string> CoordinateListTemplates();

// The template of a list: wykaz_wsp.rtf for the boundary points, else
// wsp2/<name>.rtf, or wsp2.rtf when no template is chosen.
std::string CoordinateListTemplateFile(const kavro::coordlist::CoordinateListSettings& s);

// What the list command needs of the program.
struct CoordinateListInputs {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    std::string titleHeight = "3", fontHeight = "2.2";
    TReportOutput* output = nullptr;  // the report output settings (journal switch)
    std::string projectDir;
    bool allPoints = true;            // the window's range flag, in and out
    // Opens the report editor on the converted report; none: not opened.
    std::function<void(const std::string& rtfFile)> openEditor;
};

// "Wykaz współrzędnych" of the point table: the dialog, then the
// single-column list of the chosen points in wyniki.tmp, converted into
// rap.rtf, or a template merged with them into rap.rtf; the report opened
// unless the results journal was on. False when the dialog was cancelled or
// the list could not be written.
bool SpeedButton4Click(Tfrmbaza& window, CoordinateListInputs& inputs);

// Name of the list command among the point table's commands.
inline constexpr const char* kCoordinateListCommand = "SpeedButton4Click";
// Registers the list command; `inputs` gives the program's settings at each run.
void RegisterCoordinateListCommand(std::function<CoordinateListInputs()> inputs);
