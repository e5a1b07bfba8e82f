#pragma once
// The coordinate-transformation window without widgets: its rows, options
// and system choice; compute (Helmert, affine, between systems, text files),
// storing, the numbering commands, swap, task file, report and sketch.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/transform/fitting.h"
#include "compute/transform/report.h"
#include "compute/transform/task.h"

namespace kavro::transform {

// The columns of a text file that hold X and Y for a 1965 zone (1-5): zones
// 1-4 have X above 5 000 000 and Y from 3 000 000 to 5 000 000; zone 5 has X
// from 500 000 to 1 500 000 and Y from 100 000 to 400 000 (heights and
// numbers of a line stay below both).
struct TextFileRanges {
    double xMin, xMax, yMin, yMax;  // X in (xMin, xMax], Y in (yMin, yMax]
};
TextFileRanges TextFileRangesFor1965Zone(int zone);

// One line of a text file: the last word in the X range and the last in the
// Y range are replaced by the converted values (fixed, `decimals`); other
// lines are returned unchanged. `convert` gives false when it cannot.
std::string ConvertTextLine(const std::string& line, const TextFileRanges& ranges, int decimals,
                            const std::function<bool(double x, double y, double& outX, double& outY)>& convert);

class TransformController : public kavro::calc::CalcFrame {
public:
    TransformController();

    // Window data.
    TransformTask Task;                 // rows sized MaxAdjustmentRows / MaxTransformedRows
    std::vector<Residual> Residuals;    // one per adjustment row
    HelmertParameters Helmert;
    AffineParameters Affine;
    int AngleFormat = 0;
    bool ShowH = false;
    bool EditCodes = false;
    bool SilentCompute = false;  // sketch: no parameter boxes
    bool TextFileMode = false;   // cb_txt
    std::string TextFile;        // f_txt
    ReportColumns Columns;
    // Where error codes go (ShowErrorByCode of the shell); unset: nowhere.
    std::function<void(std::uint16_t)> ErrorByCode;
    // The parameter box text of the last fit, shown through the user interface.
    std::string LastParameterText;

    // Rows in use: adjustment rows are complete; transformed rows run from
    // row 1 to the first without a primary X or Y.
    int TransformedCount() const;
    int CompleteAdjustmentCount() const;

    // Settings of section Trf of init.INI (mode and system choice, report columns).
    void LoadSettings();
    void SaveSettings() const;
    // Re-reads the report columns co_do_r1 ... co_do_r8 (default on).
    void LoadReportColumns();

    // sprawdz_miedzyuklad: false after its message.
    bool CheckSystems();
    // trans_miedzyuklad: converts the rows (or the text file); the rows done.
    int TransformBetweenSystems();
    // The text-file conversion of TextFile into TextFile + "_" (the primary
    // 1965 zone tells X from Y); false when the file does not exist.
    bool ConvertTextFileWith(const std::function<bool(double x, double y, double& outX, double& outY)>& convert);
    void StoreResults(int processedRows);

    // Commands of the grids' menu and the tool buttons.
    void SwapAdjustmentSides();
    bool NumberFrom(const std::string& first);
    bool AddSuffix(const std::string& suffix);
    bool CopyNumbersWithSuffix(const std::string& suffix);
    // Transmission import into the transformed rows; the rows filled.
    int ImportReceivedPoints(const std::string& path);
    // "Transmituj z instrumentu": after the unsaved-changes question, the
    // terminal dialog; when it ends with OK and it left transm.log in the
    // program's bin folder, that log is imported. Without a terminal dialog
    // a message says that there is none. The rows filled (-1: nothing read).
    int TransmitFromInstrument();
    // The serial terminal dialog: true when it ended with OK. Unset: none.
    std::function<bool()> RunTerminalDialog;

    // "Wklej współrzędne". Transformed page: the clipboard's points from the
    // first row without a primary X on (number, code, X, Y, H). Adjustment
    // page: the chosen side of the rows after the last row whose X on that
    // side is present (number, code, X, Y). The count pasted.
    int PasteTransformed();
    int PasteAdjustment(bool secondary);
    // "Wstaw linie" / "Kasuj linie" on the grid of page 0 (adjustment) or 1
    // (transformed): an empty row at `row` (the last is lost), or the row
    // removed (an empty one at the end). Residuals stay where they are.
    void InsertRowAt(int page, int row);
    void DeleteRowAt(int page, int row);
    // Column widths in pixels of the grid of page 0 (adjustment) or 1
    // (transformed), in multiples of the grid font size of the options; 0 for
    // a hidden column (codes while not edited, H columns while not shown).
    std::vector<int> ColumnWidths(int page) const;
    // The meaning of a column for the status panel; null for a column that
    // leaves the panel as it is.
    static const char* CellMeaning(int page, int column);

    // "Drukuj wyniki": the frame's printout, computed without parameter boxes.
    void PrintResults();

    // Helmert and affine text boxes of the parameters.
    std::string HelmertParameterText() const;
    std::string AffineParameterText() const;

    // CalcFrame hooks.
    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;

    // The page shown: 0 adjustment (or systems in between-systems mode), 1 transformed.
    int CurrentPage = 0;

    TransformReportData ReportData() const;

private:
    void computeFit();
    int xyDecimals() const { return Env.Options.XYDecimals; }
};

}  // namespace kavro::transform
