#pragma once
// The Qt side of every computation window: the tool panel with the common
// commands, pages with a tab strip at the bottom, grids bound in place to the
// RowList rows of a CalcFrame controller, the status panels header1 and zmod
// and the grid popup menu.
//
// A computation window owns its controller (derived from CalcFrame), makes a
// Tobliczfrm over it, adds its pages and grids (AddPage, AddGrid), says which
// grid fetches points by number (SetFetch) and which takes pasted points
// (SetPasteGrid), and adds its own buttons to Panel1. The shell wraps it in a
// document window, sets ModuleKind from Frame().Kind() and asks CanClose()
// before closing. The grids read the controller's rows in place: delete the
// Tobliczfrm before the controller goes.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "compute/basic/calcframe.h"

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;
class QHBoxLayout;

namespace kavro::calc {

struct GridColumn {
    enum class Kind { Lp, Number, Code, Value };
    enum class Decimals { XY, H, Angle, Fixed };
    QString Title;
    Kind kind = Kind::Value;
    int value = -1;  // index into CalcRow::Values for Kind::Value
    Decimals decimals = Decimals::XY;
    int fixed = 0;          // decimals of Decimals::Fixed
    bool readOnly = false;  // result columns
    int widthFactor = 10;   // width in multiples of the font size
};

class CalcGridModel;


}  // namespace kavro::calc

class Tobliczfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tobliczfrm(kavro::calc::CalcFrame& frame, QWidget* parent = nullptr);
    ~Tobliczfrm() override;

    kavro::calc::CalcFrame& Frame() const { return frame_; }

    // A notebook page with its tab; its index.
    int AddPage(const QString& tab);
    QTableView* AddGrid(int page, kavro::calc::RowList& rows, std::vector<kavro::calc::GridColumn> columns);
    // A grid over a model of the window's own that takes Tab and Enter as
    // the frame's grids do (store the value, move to the next editable
    // cell); CommitEdits ends its edits too. Sets the grid's delegate.
    void AddKeyGrid(QTableView* grid);
    // The grid's number cells fetch points: X, Y, H value indexes (-1:
    // none); rowFetches (empty: every row) tells which rows take input.
    void SetFetch(QTableView* grid, int x, int y, int h, std::function<bool(int row)> rowFetches = {});
    // Automatic numbering of a grid with SetFetch (on unless turned off).
    void SetAutoNumber(QTableView* grid, bool on);
    // Where the cursor goes after a fetch in `row`, on the next move into
    // the code or X column; unset: the next row's number.
    void SetJumpTarget(QTableView* grid, std::function<std::pair<int, int>(int row)> target);
    // Cells that are read-only beyond the read-only columns.
    void SetCellLock(QTableView* grid, std::function<bool(int row, int column)> locked);
    // Texts of the Lp column from the first row on (row labels).
    void SetRowLabels(QTableView* grid, std::vector<QString> labels);
    // Column 0 drawn in the grid's font at this point size.
    void SetLabelPointSize(QTableView* grid, int points);
    // Background of a cell; an invalid colour: the grid's own.
    void SetCellColour(QTableView* grid, std::function<QColor(int row, int column)> colour);
    // Up, Down, Enter and Return pressed in a grid or its cell editor, before
    // the grid handles them; true: handled.
    std::function<bool(QTableView* grid, int row, int column, int key)> OnGridKey;
    // Whether the cell takes typing now (columns, locks, the code switch).
    bool CellEditable(QTableView* grid, int row, int column) const;
    // Replaces the grid's columns (a mode switch).
    void SetColumns(QTableView* grid, std::vector<kavro::calc::GridColumn> columns);
    // After every accepted cell edit.
    std::function<void(QTableView* grid, int row, int column)> OnCellEdited;
    // The grid that "Wklej współrzędne" fills; none: the button is disabled.
    void SetPasteGrid(QTableView* grid, int x, int y, int h);
    // Redraws every grid, the status and the caption: after bulk changes.
    void RefreshAll();
    QTableView* CurrentGrid() const;
    QTableView* Grid(int index) const;
    int CurrentPage() const;
    void SetPage(int page);
    bool CodesEditable() const;
    // The meaning of a cell for header1 (komunikacik); empty: the column
    // title; nullopt: header1 stays as it was.
    std::function<std::optional<QString>(QTableView* grid, int row, int column)> CellMeaning;
    // "Zamknij moduł".
    std::function<void()> OnCloseRequest;
    // Called after a command changed the rows (open, clear, compute ...).
    std::function<void()> OnDataChanged;
    // A page without a paste grid whose owner pastes itself (the action's
    // own handler): "Wklej współrzędne" stays enabled there.
    std::function<bool(int page)> PageTakesPaste;
    // FormCloseQuery: commits an open edit, then asks.
    bool CanClose();

    QWidget* Panel1 = nullptr;
    QHBoxLayout* PanelLayout = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QTabBar* TabSet1 = nullptr;
    QLabel* header1 = nullptr;
    QLabel* zmod = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QToolButton* co_druk = nullptr;
    QMenu* pop_dr = nullptr;
    QAction* DrukujRysunek = nullptr;

    QAction* NewAction = nullptr;      // "Nowe dane"
    QAction* OpenAction = nullptr;     // "Wczytaj zadanie"
    QAction* SaveAction = nullptr;     // "Zapisz zadanie"
    QAction* ComputeAction = nullptr;  // "Wykonaj obliczenia"
    QAction* ReportAction = nullptr;   // "Raport"
    QAction* PrintAction = nullptr;    // "Drukuj wyniki"
    QAction* PasteAction = nullptr;    // "Wklej współrzędne"
    QAction* SketchAction = nullptr;   // "Rysunek"
    QAction* CodesAction = nullptr;    // "Edycja kodów punktów"
    QAction* CloseAction = nullptr;    // "Zamknij moduł"
    QAction* InsertRowAction = nullptr;  // "&Wstaw linie"
    QAction* DeleteRowAction = nullptr;  // "&Kasuj linie"

    // Adds a tool button for an action to Panel1.
    QToolButton* AddToolButton(QAction* action);
    // Ends any cell edit, committing it.
    void CommitEdits();
    // The status after a cell edit.
    void UpdateStatus();
    // A typed value that is not a number: said in header1, with the sound.
    void ValueRefused(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refused_ = false;  // the last committed edit was refused
    // Code columns are shown while "Edycja kodów punktów" is down.
    void showCodeColumns();
    struct GridEntry;
    GridEntry* entryOf(const QTableView* grid) const;
    void currentCellChanged(GridEntry& g, int row, int column);
    void numberEdited(GridEntry& g, int row);
    void afterCommand();
    void insertRow(bool insert);
    void paste();

    kavro::calc::CalcFrame& frame_;
    bool moving_ = false;  // Tab and Enter are moving the cursor
    std::vector<std::unique_ptr<GridEntry>> grids_;
    std::vector<QPointer<QTableView>> keyGrids_;  // AddKeyGrid
    std::vector<int> gridPage_;
    friend class kavro::calc::CalcGridModel;
};
