#pragma once
// What the point-table window does, without its widgets: the grid's rows and
// cells over a keyed page cache, the counts and the row limit, cell edits with
// the point-table rules, appending, deleting and undoing, marking, sorting,
// hiding and finding, and the bulk changes of codes, colours and column
// values of the marked points. The window shows what this holds and hands it
// the user's actions. Messages and questions go through kavro::ui.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/pointtable/pagecache.h"
#include "platform/db/table.h"
#include "settings/optiondefaults.h"

class Ttabele;
class TPolStr;

namespace kavro::pointtable {

// What the window takes of the program's options.
struct PointTableOptions {
    int XYDecimals = kavro::options::defaults::XYDecimals;
    int HDecimals = kavro::options::defaults::HDecimals;
    bool AutoNumbering = kavro::options::defaults::AutoNumbering;  // [tabele] auto
    bool ConfirmObjectDelete = kavro::options::defaults::ConfirmObjectDelete;  // [mapa] Del_Uwaga
    bool CharacterCodes = true;
    TPolStr* Clipboard = nullptr;      // the run's point clipboard: recent codes, copy and paste
    PointStoreHooks MapHooks;          // the map side of point edits; empty: the map is not brought along
};

// The grid's fixed columns: 0 is the row head, 1 to 6 below, 7 and up the
// table's further fields from position 12 on (the wyb column hidden).
enum GridColumn { ColHead = 0, ColNumer = 1, ColKod = 2, ColFirst = 3, ColSecond = 4, ColH = 5, ColSnum = 6 };

struct UserColumn {
    int Field = -1;            // position in the point table
    std::string Name;          // the field's name
    kavro::db::FieldType Type = kavro::db::FieldType::Text;
    int Size = 0;
    bool Editable = true;
    bool Hidden = false;       // wyb
    bool Colour = false;       // kolor: a swatch, read-only
};

// Sort kinds of the menu: 1 number, 2 code, 3 X, 4 Y, 5 H, 6 none (entry
// order), 7 marks.
enum class SortKind { Number = 1, Code = 2, X = 3, Y = 4, H = 5, None = 6, Marks = 7 };

class PointTableController {
public:
    PointTableController(Ttabele& table, PointTableOptions options);
    ~PointTableController();

    Ttabele& Tabele() { return table_; }
    const PointTableOptions& Options() const { return options_; }
    void SetOptions(const PointTableOptions& o) { options_ = o; }

    // Resets pomoc of the rows typed in before (neither 0 nor the hidden
    // mark) to 0; run once when the window is made.
    void ResetTypedRows();
    // Deletes the rows typed into the grid (pomoc = own Id_p) that are still
    // blank: no number and no X, Y or H. The caller refreshes the view.
    void DropBlankTypedRows();
    // Re-reads counts and the row limit, empties the row cache and flushes
    // the table. `keepRowId` (when found) keeps its place known to the cache.
    void RefreshView(std::int64_t keepRowId = 0);

    // Counts: all rows of the table, the marked points, and the grid's row
    // limit (the header row included: the visible rows + 1).
    std::int64_t RecordCount() const { return recordCount_; }
    std::int64_t MarkedCount() const { return markedCount_; }
    std::int64_t RowLimit() const { return rowLimit_; }
    std::int64_t VisibleRows() const { return rowLimit_ - 1; }
    std::string PointsStatus() const;  // "Ilość punktów :5"
    std::string MarkedStatus() const;  // "Ilość zaznaczonych :2"
    void CountMarked();

    // Columns.
    int ColumnCount() const { return 7 + static_cast<int>(userColumns_.size()); }
    const std::vector<UserColumn>& UserColumns() const { return userColumns_; }
    void BuildUserColumns();
    std::string ColumnHead(int column) const;
    // The field a column shows; -1 for the row head.
    int ColumnField(int column) const;
    std::string ColumnFieldName(int column) const;
    bool SwappedXY() const { return swapXY_; }
    void SetSwappedXY(bool yx) { swapXY_ = yx; }
    bool ColumnEditable(int column) const;
    void SetUserColumnEditable(int column, bool editable);
    // Kod, X, Y, H and the old number.
    struct Editable {
        bool Kod = true, X = true, Y = true, H = true, Snum = false;
    };
    Editable EditableFields() const { return editable_; }
    void SetEditableFields(const Editable& e);
    int LastEditableColumn() const { return lastEditableColumn_; }

    // Rows (0-based data rows).
    const PointRowRecord* Row(std::int64_t row);
    std::string CellText(std::int64_t row, int column);
    bool RowMarked(std::int64_t row);
    // A kolor cell's colour: -1 the layer's colour.
    std::int32_t RowColour(std::int64_t row);
    // The colour of a layer (kolor of its opis row), 0 when unknown.
    std::int32_t LayerColour(std::int32_t layer);
    std::int32_t RowPointId(std::int64_t row);
    // The row of a point in the grid, nullopt when hidden or missing.
    std::optional<std::int64_t> RowOfPoint(std::int32_t pointId);
    PointPageCache& Cache() { return *cache_; }

    // Editing. A cell edit ends with the typed text: false when the text was
    // refused (the cell keeps its value). After an edit the grid shows
    // ActiveRow(), which moves when the point moved in the order or a row
    // was appended.
    bool CanEdit(int column) const;
    bool EndEdit(std::int64_t row, int column, const std::string& text);
    // Appends the row after the last one when its number is not empty; true
    // when a row was appended.
    bool AppendNextPoint();
    // Whether the column shows the kolor swatch, and whether the table has a
    // kolor field at all.
    bool IsColourColumn(int column) const;
    bool HasColourField() const { return f_.kolor >= 0; }
    // The colour editor's choice for the row's point: the picker's "no
    // colour" (0x1FFFFFFF) stores -1, the layer's colour. False when not stored.
    bool SetRowColour(std::int64_t row, std::int32_t colour);
    // Delete key: clears the cell's value.
    void ClearCell(std::int64_t row, int column);
    // Ctrl+K: deletes the row's point, kept for undo; false when not done.
    bool DeleteRow(std::int64_t row);
    bool CanUndoDelete() const { return !undo_.empty(); }
    void UndoDelete();
    std::int64_t ActiveRow() const { return activeRow_; }
    void SetActiveRow(std::int64_t r) { activeRow_ = r; }

    // Marking.
    void ToggleMark(std::int64_t row);
    // Inverts the marks of the rows first .. last (drag selection).
    void ToggleMarks(std::int64_t first, std::int64_t last);
    void MarkAll();
    void UnmarkAll();
    void InvertMarks();
    void UnmarkHelperNumbers();  // "Odznacz punkty @"
    // Shows "Brak zaznaczonych punktów" and returns true when none is marked.
    bool NoMarkedPoints();
    // "N&ajbliższe": asks for a radius and marks every point within it of
    // the active row's point.
    void SelectNearest();

    // Order.
    void SortBy(SortKind kind);
    // Sorts by the field of a grid column ("Sortuj").
    void SortByColumn(int column);
    // Sorts by any field of the table; names the index engine cannot hold
    // are refused with a message (false).
    bool SortByField(const std::string& field);
    // The second field of the display index (id_p, sort, Kod, x, y, H, ozn ...).
    std::string GetSortField() const;

    // Hiding.
    void HideHelperPoints();
    void HideMarkedPoints();
    void ShowHiddenPoints();

    // Finding. Searches the column's field for the text (letter case
    // ignored) from the first row or from the row after `after`; the row
    // found, or nullopt after "Nie odnaleziono punktu". The text goes to
    // <table>.grd [odszukanie punktu].
    std::optional<std::int64_t> SearchColumn(int column, const std::string& text, std::optional<std::int64_t> after);
    std::string LastSearchText(int column) const;
    // "Usuniecie punktu": deletes the first point of that number.
    void DeletePointByNumber(const std::string& number);

    // Codes, colours and values of marked points.
    void SetCodeOfMarked(const std::string& codeText);
    // From the code table or the recent codes: the marked points (when
    // `toMarked` and some are marked) or the active row's point get the code.
    void ApplyCode(std::int32_t codeId, bool toMarked);
    void ApplyCodeText(const std::string& codeText);
    void SetColourOfMarked(std::int32_t colour);
    // "Wypełnij pole": refused (false, with a message) for a value of the
    // wrong type.
    bool FillField(int column, const std::string& value);
    // Targets of "Kopiuj zawartość tej kolumny do innej" for a source column.
    std::vector<std::string> CopyTargets(int sourceColumn) const;
    void CopyColumn(int sourceColumn, const std::string& targetField);
    void RestoreOldNumbers();

    // The file <table folder>/<table>.grd.
    std::string GridSettingsFile() const;

    // Called after every change the controller made to the table.
    std::function<void()> Changed;

private:
    kavro::db::Table& points();
    void setMoj();
    std::string mojName() const;
    void postAndPlace(std::int32_t pointId, std::int64_t row, const std::string& orderBefore);
    std::string orderKeyOf(const PointRowRecord& r) const;
    bool moveTo(std::int64_t row);
    std::int32_t currentId();
    std::int32_t currentLayer();
    void setPointCode(std::int32_t id, std::int32_t code);
    void afterCoordinateChange(std::int32_t id);
    void rebuildMoj(const kavro::db::IndexDef& def);
    void resetTypedPomoc();
    // No number, no X, Y and H.
    bool blankRow(const PointRowRecord& r) const;
    std::string pointFileName() const;
    void changed();

    struct Fields {
        int id = -1, ozn = -1, numer = -1, kod = -1, x = -1, y = -1, h = -1, snum = -1, warstwa = -1, pomoc = -1,
            sort = -1, kolor = -1, wyb = -1;
    };
    void bindFields();
    int fieldOfColumn(int column) const;
    bool writeCell(int field, const std::string& text);
    void sql(const std::string& statement, const std::vector<kavro::db::Value>& params = {});
    std::int64_t sqlCount(const std::string& where, const std::vector<kavro::db::Value>& params = {});
    std::vector<std::int32_t> markedIds(bool skipHidden);
    std::string tableSql() const;

    Ttabele& table_;
    PointTableOptions options_;
    Fields f_;
    std::unique_ptr<PointPageCache> cache_;
    std::vector<UserColumn> userColumns_;
    std::vector<PointRowRecord> undo_;
    Editable editable_;
    bool swapXY_ = false;
    int lastEditableColumn_ = 5;
    std::int64_t recordCount_ = 0;
    std::int64_t markedCount_ = 0;
    std::int64_t rowLimit_ = 1;
    std::int64_t activeRow_ = 0;
};

// Whether the table engine can hold a field name in an index definition
// (and in the SQL this window writes): not empty, at most 128 bytes, no
// control character and no ';' (the separator of index field lists), and
// none of SQLite's names for the row id.
bool FieldNameUsable(const std::string& name);

}  // namespace kavro::pointtable
