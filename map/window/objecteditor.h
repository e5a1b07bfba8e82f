#pragma once
// The object editor without its widgets: one map object as rows of its
// vertices (number, code, X, Y, H), written back through the point store
// and core/edits; the row tools (offset, renumbering, start vertex,
// reversal, codes, translation), the report, the sketch and the text files.
// The Qt window Tfrmedob shows an ObjectEditor's rows in its grid.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compute/basic/calcframe.h"
#include "map/window/objectrows.h"

class Tlisttabele;

namespace kavro::mapwindow {

// What the renumbering dialog returns.
struct RenumberValues {
    std::int64_t First = 1;
    std::int64_t Step = 1;
    std::string Prefix, Suffix;
    bool OnlyHelpers = false;  // "przenumeruj tylko punkty bez numeru (@)"
    bool MarkOld = false;      // "zaznacz stare punkty w tabeli"
    bool DeleteOld = false;    // "usuń stare punkty z tabeli"
};

// The translation's values as init.INI [translacja] keeps them.
struct TranslationValues {
    double Dx = 0, Dy = 0;
    int Operation = 1;  // 1 add, 2 multiply, 3 divide
};
TranslationValues ReadTranslation(const std::string& initIni);
// The INI's form of movex and movey: " 1.00000000000000E+0001" for 10.
std::string TranslationNumberText(double v);
void WriteTranslation(const std::string& initIni, const TranslationValues& v);
// `anuluj`: whether the last run of the dialog was cancelled (default true).
bool TranslationCancelled(const std::string& initIni);
void SetTranslationCancelled(const std::string& initIni, bool cancelled);

// The rows' geometry, each on a row list of `shown` rows (index 0 is row 1).
// The last row with a number before the first without; closed when it
// repeats row 1's number (then `closed` and the count without it).
int NumberedRowCount(const std::vector<EditorRow>& rows, int shown, bool& closed);
// The last row (1-based), counted down from the capacity, with X or Y.
int LastRowWithCoordinates(const std::vector<EditorRow>& rows);

// Renumbering; returns the old numbers of the rows renumbered.
std::vector<std::string> RenumberRows(std::vector<EditorRow>& rows, int shown, const RenumberValues& v);
// The active row (1-based) becomes row 1; false when nothing moved.
bool SetStartRow(std::vector<EditorRow>& rows, int shown, int active);
bool ReverseRows(std::vector<EditorRow>& rows, int shown);
// Every row up to the first without a number that has no code gets `code`.
int InsertCodeIntoRows(std::vector<EditorRow>& rows, const std::string& code);
// Translation or scaling of the rows with X and Y.
void TranslateRows(std::vector<EditorRow>& rows, const TranslationValues& v);

// The offset of the leading rows with coordinates by d (positive: to the
// right of the direction from row 1 on). `reduce` reduces a distance at a
// point to the projection plane (null: unchanged).
struct OffsetResult {
    enum class Status { NoValue, TooFewRows, Done } State = Status::Done;
    bool Closed = false;
    std::vector<std::pair<double, double>> Points;
};
using PlaneReduction = std::function<double(double x, double y, double d)>;
OffsetResult OffsetRows(const std::vector<EditorRow>& rows, double d, const PlaneReduction& reduce = {});

// The enclosed area of rows 1..q in the area unit ("ha", " a", else m²).
double ObjectArea(const std::vector<EditorRow>& rows, int q, int xyDecimals, const std::string& areaUnit);

// The status line of row `r` (1-based): "Bok: ", "Dh: ", "Spadek: ", all
// empty without a next row with coordinates.
struct EditorStatus {
    std::string Side, Dh, Slope;
};
EditorStatus StatusOfRow(const std::vector<EditorRow>& rows, int shown, int r, int xyDecimals, int hDecimals);

struct ObjectReportOptions {
    bool Sides = false;     // "czołówki"
    bool SideSum = false;   // "suma czołówek"
    bool Area = false;      // "powierzchnia"
};

class ObjectEditor : public kavro::calc::CalcFrame {
public:
    ObjectEditor();
    ~ObjectEditor() override;

    // The table the editor works on: its list, the table's name.
    void AttachTable(Tlisttabele* list, const std::string& tableName);
    const std::string& TableName() const { return tableName_; }
    Ttabele* Table() const { return WorkTable(); }

    std::vector<EditorRow> Rows;
    int Shown = 1;
    std::int32_t IdO = -1;
    char Kind = 'o';  // the kind an existing object keeps
    std::string LastCode;
    ObjectReportOptions ReportOptions;

    void ClearRows();
    // Tfrmedob.LoadObject: the object's rows (a message and empty rows when
    // it is refused). False when nothing was loaded.
    bool LoadObject(std::int32_t idO, const std::string& tableName);
    bool IsClosed() const;
    // FetchPointIntoRow on row r (1-based). Found returns Found or Saved
    // (row 1's number repeated from row 4 on: stored at once).
    enum class Fetch { NotFound, Found, Saved };
    Fetch FetchPointIntoRow(int r);
    // A code typed into row r: kept when the dictionary knows it, else emptied.
    void CheckCodeOfRow(int r);
    // False with a message when the editor is full.
    bool InsertRow(int r);
    void DeleteRow(int r);
    // Adds an empty row below the last; false with a message when full.
    bool AppendRow();
    // Tfrmedob.SaveObject; true when the object was stored.
    bool SaveObject();

    // The row tools. Each false when nothing changed.
    bool OffsetCommand(const std::string& answer);
    bool RenumberCommand();
    bool SetStartCommand(int active);
    bool ReverseCommand();
    bool InsertCodeCommand();
    bool TranslationCommand();
    // Text files; false when nothing was read or written.
    bool ExportText(const std::string& path);
    bool ImportText(const std::string& path);

    // The windows and dialogs the editor uses; unset ones do nothing.
    // Every map window of the table draws the element again.
    std::function<void(std::int32_t id, char kind)> RedrawElement;
    // The renumbering dialog "Zmiana numerów" with its check boxes of the
    // old points enabled: the values, or none when cancelled.
    std::function<std::optional<RenumberValues>(const RenumberValues& initial)> AskRenumber;
    // An input box (caption, prompt, text): the answer, none when cancelled;
    // platform/ui's unless replaced.
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)> AskText;
    // The translation dialog Tmove_frm over init.INI [translacja].
    std::function<void(const std::string& initIni)> ShowTranslationDialog;
    // Empties the rows after a store; unset, they are emptied at once (the
    // window defers it until the grid's event has ended).
    std::function<void()> ClearAfterStore;
    std::string InitIni;  // <ProgramDir>/bin/init.INI

    // Report hooks of the frame.
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;
    int ReportGroup() const override { return 8; }
    // The report's lines (kind, text) after its title.
    std::vector<std::pair<std::uint8_t, std::string>> ReportBodyLines() const;
    std::string ReportTitleLine() const;

private:
    void ReadTaskFile(const std::string&) override {}
    void WriteTaskFile(const std::string&) override {}
    void ClearData(bool) override { ClearRows(); }
    void ComputeAll() override {}
    void roundRowXY(EditorRow& row) const;
    std::string layerNameForReport() const;
    std::string tableName_;
    Tlisttabele* list_ = nullptr;
    // The old points of a renumbering with "usuń stare punkty z tabeli":
    // deleted, where nothing uses them, once the object is stored.
    std::vector<std::int32_t> oldPoints_;
};

}  // namespace kavro::mapwindow
