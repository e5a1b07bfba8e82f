#pragma once
// The controller that every computation window stands on, without widgets:
// task file name and caption, the modified flag and its question, opening and
// saving a task (with the "~" backup), the point tables (work table from the
// project's list, base table), fetch by number, the store batch, the report
// (wyniki.tmp or the journal, register, RTF and editor) and the sketch.
//
// How a computation uses it: derive a controller from CalcFrame, hold the
// rows in RowList members, and override
//   ReadTaskFile / WriteTaskFile   the task format (rows emptied before reading),
//   ClearData                      empty the rows and results,
//   ComputeAll                     compute every complete row, storing new points
//                                  through BeginStore / StorePointRow / EndStore,
//   HasReportRows                  whether the report has anything to show,
//   WriteReportTitle               the title line (the sketch follows it),
//   WriteReportBody                the tables and lines after the sketch,
//   BuildSketch                    the points and lines of the sketch.
// Call MarkModified() after every edit of the data. The Qt window Tobliczfrm
// (compute/basic/window) shows such a controller's rows in its grids.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/sketch/sketch.h"
#include "settings/options.h"

class Ttabele;
class Tlisttabele;
class TPolStr;
class ScopedTable;
class TReportFile;
struct TReportOutput;
namespace kavro::db {
class Table;
}

namespace kavro::calc {

inline constexpr double NoValue = 1e20;
inline bool HasValue(double v) { return v < 1e19; }

// One grid row: point number, code and the window's values.
struct CalcRow {
    std::string Number;  // at most 15 characters
    std::string Code;    // at most 5 characters
    std::vector<double> Values;
};

// A fixed-capacity list of rows; the first row whose key value is NoValue
// (keyValue -1: whose number is empty) ends the data.
class RowList {
public:
    RowList(int capacity, int valueCount, int keyValue);
    int Capacity() const { return static_cast<int>(rows_.size()); }
    int ValueCount() const { return valueCount_; }
    int KeyValue() const { return keyValue_; }
    CalcRow& operator[](int i) { return rows_.at(static_cast<std::size_t>(i)); }
    const CalcRow& operator[](int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    bool IsEmptyKey(int i) const;
    // Rows up to the first whose key is empty.
    int FilledCount() const;
    void ClearRow(int i);
    void Clear();
    // Rows from i move one down (the last is lost); row i becomes empty.
    void InsertAt(int i);
    // Rows after i move one up; the last becomes empty.
    void DeleteAt(int i);
    // Appends the points after the last row whose value `xValue` is filled,
    // until the list is full; number, code (5 characters), X, Y and H (hValue
    // -1: none). Gives the count appended.
    int AppendPoints(const std::vector<PointRecord>& points, int xValue, int yValue, int hValue);

private:
    std::vector<CalcRow> rows_;
    int valueCount_;
    int keyValue_;
};

// ZAD1.BGN -> ZAD1.BG~.
std::string TaskBackupName(const std::string& path);
// "Obliczenia biegunowe|*.bgn" -> "Obliczenia biegunowe (*.bgn)" (pairs ";;").
std::string QtFilterOf(const std::string& filter);

// What a window is: the captions, ModuleKind and the task dialogs' filters.
struct CalcWindowKind {
    std::string Caption;        // "Obliczenia biegunowe"
    std::string CaptionPrefix;  // "Biegunowe"
    std::uint8_t ModuleKind = 0;
    std::string OpenFilter;     // "Obliczenia biegunowe|*.bgn"
    std::string SaveFilter;     // "Obliczenia biegunowe|*.bgn|Wszystkie pliki|*.*"
    std::string DefaultExt;     // "bgn"
};

// What the frame needs of the program, filled by the window's creator.
struct CalcEnvironment {
    Topcja Options;
    std::string ProjectsDir;
    Tlisttabele* Tables = nullptr;    // the open project's point tables; none: no project
    TPolStr* Clipboard = nullptr;     // the run's point clipboard; none: nothing to paste
    PointStoreHooks MapHooks;         // the map side of stored points; empty: the map is not brought along
    TReportOutput* Output = nullptr;  // none: reports go nowhere
    std::string User;
    // Report editor on rap.rtf; empty: not shown.
    std::function<void()> OpenReportEditor;
};

// A file dialog request: a folder to start in (save), filter, extension.
struct FileDialogRequest {
    bool save = false;
    std::string caption;
    std::string folder;
    std::string filter;
    std::string defaultExt;
};
using FileDialogFunction = std::function<std::optional<std::string>(const FileDialogRequest&)>;
// The dialogs in use; unset: nothing is chosen. The Qt window installs
// QFileDialog, tests a script.
FileDialogFunction& TaskFileDialog();

class CalcFrame {
public:
    explicit CalcFrame(CalcWindowKind kind);
    virtual ~CalcFrame();
    CalcFrame(const CalcFrame&) = delete;
    CalcFrame& operator=(const CalcFrame&) = delete;

    const CalcWindowKind& Kind() const { return kind_; }
    CalcEnvironment Env;

    std::string TaskFileName;
    bool Modified = false;
    bool NumberEdited = false;
    bool PrintSketch = false;  // "Drukuj rysunek"
    bool ReportTag = false;    // set while computing for "Raport"

    // The form's caption: "Biegunowe (ZAD1.BGN)" with a task.
    std::string Caption() const;
    void MarkModified() { Modified = true; }
    // "Zmieniono" or empty.
    std::string ModifiedText() const { return Modified ? "Zmieniono" : ""; }

    // Tables. Releases what it held, takes the work table of the options from
    // `list` (none: typed coordinates only) and opens the base table.
    void AttachPointTables(Tlisttabele* list);
    void ReleasePointTables();
    Ttabele* WorkTable() const;
    kavro::db::Table* BaseTable() const { return baseTable_.get(); }

    // FindPoint with the twin-number question on; on success the record holds
    // code, X, Y, H. Without a work table nothing is found, and the first
    // number looked up so says why.
    bool FetchPoint(PointRecord& record);
    // Fetch by number into a row: code (5 characters), X, Y and H into the
    // given value indexes (-1: not filled). Clears NumberEdited when found.
    bool FetchIntoRow(CalcRow& row, int xValue, int yValue, int hValue);

    // The store batch; heightsOnly: the points carry a height alone (an
    // existing point keeps its X, Y, a new one gets none).
    void BeginStore(bool heightsOnly = false);
    // Stores the point unless the batch was aborted; the number it was
    // stored under is written back into `number`. False when skipped.
    bool StorePointRow(PointRecord point, std::string& number);
    void EndStore();
    // The stores of several computations (a batch over task files) in one
    // store batch: inside it each computation's BeginStore and EndStore only
    // reset the per-computation switches (an abort stops that computation),
    // and EndStoreBatch commits and flushes the work table once.
    void BeginStoreBatch();
    void EndStoreBatch();
    // The frame's lookups and stores: switches and what the store reported.
    const PointStoreSession& Store() const { return store_; }

    // modyfikacja: 0 nothing modified, 1 saved, 2 dropped, 3 cancelled (also
    // when the save dialog was cancelled, the overwrite refused or the write
    // failed: the data stay, still modified).
    int AskUnsaved();
    // zeruj: asks, then empties the data. False when cancelled.
    bool ClearCommand(bool allPages = true);
    // OpenBtnClick. False when nothing was opened.
    bool OpenCommand();
    // Reads a task named by the project tree (empty: no task).
    void OpenTask(const std::string& path);
    // zapisz_zadanie through the save dialog. False when nothing was written.
    bool SaveCommand();
    // Writes the task to `path`: overwrite question, backup, write. The file
    // is written complete beside the old one before it takes its name; when
    // that fails the old file stays, the message says why, Modified is set
    // and the result is false.
    bool SaveTaskTo(const std::string& path);
    // The folder of the task files (GetTaskFolder; the projects folder
    // itself when that fails).
    std::string TaskFolder() const;

    // OblBtnClick.
    void ComputeCommand();
    // zapamietaj: writes the report file; false when nothing could be written.
    bool WriteReport();
    // make_raport: journal off, report, register; the journal setting is
    // restored afterwards (so too by PrintCommand).
    void MakeReport();
    // rap_btnClick.
    void ReportCommand();
    // printbtnClick: report to wyniki.tmp, rap.rtf, the editor.
    void PrintCommand();
    // rysbtnClick: compute, write the sketch files, show the sketch.
    void SketchCommand();
    // Row edits of a window; each sets Modified when it changes the rows.
    // Paste: the points of Env.Clipboard appended with the gauge; the count.
    int PasteCommand(RowList& rows, int xValue, int yValue, int hValue);
    void InsertRow(RowList& rows, int row);
    void DeleteRow(RowList& rows, int row);
    // Automatic numbering on entering row `row` (0-based): with the option
    // on, an empty number under an integer n gets n + 1. True when numbered.
    bool AutoNumberRow(RowList& rows, int row);

    // FormCloseQuery: true when the window may close.
    bool CanClose() { return !Modified || AskUnsaved() != 3; }

    // Hooks of the window.
    virtual void ReadTaskFile(const std::string& path) = 0;
    virtual void WriteTaskFile(const std::string& path) = 0;
    virtual void ClearData(bool allPages) = 0;
    virtual void ComputeAll() = 0;
    virtual bool HasReportRows() const = 0;
    virtual void WriteReportTitle(TReportFile& file, const TReportOutput& output) = 0;
    virtual void WriteReportBody(TReportFile& file, const TReportOutput& output) = 0;
    virtual kavro::sketch::SketchData BuildSketch() { return {}; }
    // Whether the last ComputeAll went through (not cancelled in a dialog of
    // its own); the report question follows only then.
    virtual bool ComputeWentThrough() const { return true; }
    // The file the open and save commands use (TaskFileDialog()); none when
    // nothing was chosen.
    virtual std::optional<std::string> ChooseTaskFile(const FileDialogRequest& r);
    // The group the report is filed under; 0: derived from its title.
    virtual int ReportGroup() const { return 0; }
    // The value of coordinates in task files: XY decimals when rounding, else 10.
    int TaskCoordinateDecimals() const;

    // The project folder of the options.
    std::string ProjectDir() const;

protected:
    // The sketch of "Drukuj rysunek" into the open report; nothing when the
    // item is off. `computeFirst` runs the sketch command (compute without the
    // report question, then the sketch files); otherwise the sketch files are
    // written from the data as they stand. A failure leaves the sketch out.
    void WriteSketchIntoReport(TReportFile& file, bool computeFirst = true);

private:

    CalcWindowKind kind_;
    PointStoreSession store_;
    bool storeBatch_ = false;
    bool noWorkTableShown_ = false;
    std::unique_ptr<ScopedTable> workTable_;
    std::unique_ptr<kavro::db::Table> baseTable_;
};

}  // namespace kavro::calc
