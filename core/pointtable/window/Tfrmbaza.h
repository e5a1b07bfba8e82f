#pragma once
// The point-table window's content: the grid of the points of one table,
// its status bar, its popup menu, the find box and the column layout kept
// in <table>.grd. The logic is PointTableController's; this class shows it
// and hands it the user's actions. The main window wraps it in its MDI
// child (window kind 1) and routes its table commands to RunCommand.
#include <functional>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "core/pointtable/pointdocuments.h"
#include "core/pointtable/pointtablecontroller.h"

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QMenu;
class QStatusBar;
class QTableView;
class QTimer;
class QResizeEvent;
class QFrame;
class QToolButton;
class Ttabele;
class Tlisttabele;
struct TrysujOptions;

namespace kavro::db {
class Connection;
}

namespace kavro::pointtable {
class PointGridModel;
class PointMapPreview;
}

// The table commands of the main window that reach this window.
enum class PointTableCommandKind {
    Sort,               // arg: SortKind
    MarkAll,
    UnmarkAll,
    InvertMarks,
    SelectNearest,
    FindPoint,
    DeletePoint,
    Statistics,
    RestoreOldNumbers,
    ShowHidden,
    HideMarked,
    HideHelpers,
    Cut,
    Copy,
    Paste,
    Registered,         // a command of the registry (commands.h), by name
};

class Tfrmbaza : public QWidget {
    Q_OBJECT
public:
    // Acquires the table from the project's list `tables`. Valid() is false
    // (and the caller shows no window) when there is no list or the table
    // cannot be found, opened or modified.
    Tfrmbaza(Tlisttabele* tables, const std::string& tableName, const std::string& tableFolder,
             const kavro::pointtable::PointTableOptions& options, QWidget* parent = nullptr);
    ~Tfrmbaza() override;

    bool Valid() const { return controller_ != nullptr; }
    const std::string& TableName() const { return tableName_; }
    const std::string& TableFolder() const { return tableFolder_; }
    Ttabele& Table() { return *table_; }
    kavro::pointtable::PointTableController& Controller() { return *controller_; }

    // Re-reads counts and rows and repaints; every command that changed the
    // table ends with it.
    void RefreshView();
    // Reads the table again when it was written since the window last read
    // it (by another window: an import, a computation storing points),
    // keeping the current point; false when nothing changed. The window
    // checks by itself every moment, except while a cell is edited or a
    // dialog is open.
    bool ReloadIfChanged();
    // Makes the point the active row.
    void GotoPoint(std::int32_t pointId);
    std::int64_t ActiveRow() const;
    // Runs a command of the main window or the popup menu; false when the
    // window does not offer it (a registered command nobody supplied).
    bool RunCommand(PointTableCommandKind kind, int arg = 0, const char* name = nullptr);
    // The second field of the display index.
    std::string GetSortField() const;
    // Writes the column widths to <table>.grd [c].
    void SaveColumnWidths();

    // "Przełącz na mapę", "Otwórz mapę": the map window of the table (the
    // registered "OpenMapWindow"); a table without a map is offered the
    // wizard that makes one. False when the map window cannot be opened
    // (nobody registered it).
    bool SwitchToMap();
    // The map-from-codes wizard over the table in `mode`; its "Otwórz mapę"
    // opens the map window.
    void CreateMapWizard(int mode);

    // "Zmiana kodu punktów": the code of the marked points from Tfrmzmkodu.
    void ChangeCodes();
    // "Co edytować ?": the editable fields from Tfrmcoed.
    void ChooseEditFields();
    // "Struktura tabeli": the point table is closed while Tfrmstbazy edits
    // its columns, then opened again and the grid rebuilt.
    void EditStructure();
    // The same after a change of the point table's columns made elsewhere
    // (the coded GSI import's "attr"): the table opened again, the grid rebuilt.
    void ReloadStructure();
    // A kolor cell's editor: Tcolor_dlg starting with the point's colour.
    void EditPointColour(std::int64_t row);
    // "Zmień kolor zaznaczonych punktów": the colour from Tcolor_dlg.
    void ChangeColourOfMarked();

    // The floating map preview "Podgląd mapy" of the active point: shown or
    // hidden by the main window's item; drawn with the map renderer.
    void ToggleMapPreview();
    void SetPreviewRendererOptions(const TrysujOptions& options);
    // Redraws the preview around the current point (when shown).
    void DrawMapPreview();
    // Follows the active row: the current point and the preview.
    void FollowActiveRow();
    QFrame* MapPreviewBox() const { return previewBox_; }
    QLabel* MapPreviewImage() const { return previewImage_; }
    kavro::pointtable::PointMapPreview* MapPreview() const { return preview_.get(); }
    std::int32_t CurrentPointId() const { return currentPointId_; }
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }

    // "Dokumenty dla punktów" (sb_doc): down shows the thumbnails of the
    // active point's documents beside the grid, up hides them.
    void ShowDocumentsPanel(bool down);
    // Whether the documents table of the table held a row when the window
    // was made; the grid's top-left cell is red then.
    bool HasPointDocuments() const { return hasPointDocuments_; }
    // Shows document `documentId` in the viewer "Podgląd", modally; false
    // when there is no such document.
    bool OpenPointDocument(std::int32_t documentId);
    QToolButton* DocumentsButton() const { return docButton_; }
    QListWidget* DocumentsPanel() const { return docPanel_; }
    QSplitter* DocumentsSplitter() const { return split_; }
    kavro::pointtable::PointDocumentsView* Documents() const { return documents_.get(); }

    QTableView* Grid() const { return grid_; }
    QMenu* PopupMenu() const { return popup_; }
    QLabel* PointsPanel() const { return pointsPanel_; }
    QLabel* MarkedPanel() const { return markedPanel_; }
    QFrame* FindBox() const { return findBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void changeStructure(const std::function<void()>& change);
    void buildPopup();
    void showFindBox();
    void search(bool fromStart);
    void showStatus();
    void afterChange();
    void applyColumnWidths();
    void runRegistered(const char* name);
    int activeColumn() const;
    bool editing() const;
    void setActive(std::int64_t row, int column);
    void bindModel();
    void hideUserColumns();
    void buildPreview();
    void placePreviewButtons();
    void enterMove(int column, bool appended);
    void timcolrowTimer();
    void fitRowHeads();
    std::string pointsStatus();
    void stepColumn(std::int64_t row, int column, bool forward);
    void tabInEditor(QWidget* editor, bool forward);
    void CheckPointDocuments();
    // The change count of the point table's file as the window last read it.
    void noteTableRead();
    void buildDocumentsPanel();
    void loadDocumentThumbnails();

    std::string tableName_;
    std::string tableFolder_;
    std::shared_ptr<Ttabele> table_;
    std::unique_ptr<kavro::pointtable::PointTableController> controller_;
    kavro::pointtable::PointGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* pointsPanel_ = nullptr;
    QLabel* markedPanel_ = nullptr;
    QMenu* popup_ = nullptr;
    QFrame* findBox_ = nullptr;
    QLabel* findCaption_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    int findColumn_ = 1;
    int lastColumn_ = 1;  // the column of the last current cell
    int rowHeadWidth_ = 0;  // the row heads' width of <table>.grd, 0 without one
    bool gridHadFocus_ = false;
    bool resetting_ = false;
    // The map preview.
    QFrame* previewBox_ = nullptr;
    QLabel* previewImage_ = nullptr;
    QToolButton* previewLabels_ = nullptr;
    QToolButton* previewOnMap_ = nullptr;
    QToolButton* previewZoomIn_ = nullptr;
    QToolButton* previewZoomOut_ = nullptr;
    bool previewPlaced_ = false;
    std::unique_ptr<TrysujOptions> previewOptions_;
    std::unique_ptr<kavro::pointtable::PointMapPreview> preview_;
    std::int32_t currentPointId_ = 0;
    double currentX_ = 0, currentY_ = 0;
    QTimer* followTimer_ = nullptr;
    // Writes of other windows: the file's connection and its change count
    // when the rows were last read.
    QTimer* changeWatch_ = nullptr;
    std::weak_ptr<kavro::db::Connection> watched_;
    std::uint64_t seenGeneration_ = 0;
    // Enter on the last editable column: column 1 of the next row, 20 ms later.
    QTimer* timcolrow_ = nullptr;
    // The documents of the active point.
    bool hasPointDocuments_ = false;
    std::unique_ptr<kavro::pointtable::PointDocumentsView> documents_;
    QToolButton* docButton_ = nullptr;
    QSplitter* split_ = nullptr;
    QListWidget* docPanel_ = nullptr;
};

// The statistics window "Statystyka" with the lines of the table.
void ShowTableStatistics(QWidget* parent, Ttabele& table, int xyDecimals);
