#pragma once
// The data window: the data set of one layer of one point table in a grid,
// docked in the main window's "Baza danych". Marks rows (and their objects
// on the map), deletes the rows' objects, searches, sorts, shows memo
// fields, fills and copies whole columns, puts the points' X, Y, H and the
// objects' areas and lengths into them, and starts the selection,
// renumbering and structure dialogs. The
// map side (the first map window of the table) is reached through hooks.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/datasets/datasetfiles.h"
#include "core/datasets/layerdatasets.h"
#include "project/database/datasetgridmodel.h"
#include "project/database/externallink.h"

namespace kavro::mapwindow {
class ExternalDataset;
class TOutDane;
}  // namespace kavro::mapwindow

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;
class Tlisttabele;
class Ttabele;

namespace kavro::database {

class ExternalLinkModel;
class TframeOutDane;

// What the data window asks of the map windows and the main window.
struct DataWindowHooks {
    // The first map window of the table highlights layer's element `id`.
    std::function<void(const std::string& table, std::int32_t layer, std::int32_t id)> Highlight;
    // "Pokaż obiekt": the first map window shows the element.
    std::function<void(const std::string& table, std::int32_t layer, std::int32_t id, bool pointSet)> ShowElement;
    // "Do wybranego obiektu" (id) / "Do wszystkich obiektów" (-1).
    std::function<void(const std::string& table, std::int32_t layer, const std::string& field, std::int32_t id)> InsertTexts;
    // "Zaznacz w tabeli punkty obiektu".
    std::function<void(const std::string& table, std::int32_t layer, std::int32_t id)> MarkObjectPoints;
    // The maps of the table draw the marks anew.
    std::function<void(const std::string& table)> Redraw;
    // "Zmieniaj skale" flipped.
    std::function<void(bool on)> ZoomToObjectChanged;
    // "Edytuj obiekt": the object of the current row in the parcel window.
    std::function<void(const std::string& table, std::int32_t layer, std::int32_t id)> EditObject;
    // "Drukuj": the report editor opens the converted printout.
    std::function<void()> OpenReportEditor;
    // The chart's "Raport": wyniki.tmp goes into the project's report register.
    std::function<void()> FileReport;
    // The frame goes: the panel is hidden.
    std::function<void()> Closed;
    // A link's frame gets a dockable panel of its own; without the hook it
    // goes beside the grid.
    std::function<void(QWidget* frame)> HostLinkFrame;
    // "Wstaw wartości z tej kolumny na mape": the first map window of the
    // table writes `field` of the external records of the marked objects.
    std::function<void(const std::string& table, std::int32_t layer, const std::string& field, bool allRecords,
                       kavro::mapwindow::TOutDane& frames, kavro::mapwindow::ExternalDataset& external)>
        InsertExternalTexts;
};

class Tfrmgrop : public QWidget, public kavro::datasets::DataSetFrameView {
    Q_OBJECT
public:
    // A frame for table `tableName` of the project's list; it shows nothing
    // when the table cannot be changed.
    Tfrmgrop(Tlisttabele& list, const std::string& tableName, DataWindowOptions options, DataWindowHooks hooks,
             QWidget* parent = nullptr);
    ~Tfrmgrop() override;

    // Shows layer `layer`'s set of table `table` and moves to the row `id`.
    void OpenDataSet(std::int32_t id, const std::string& table, std::int32_t layer);
    void ApplyDisplayFormats();
    void SetOptions(const DataWindowOptions& options);

    // DataSetFrameView.
    const Ttabele* Table() const override { return table_.get(); }
    std::int32_t LayerNumber() const override { return layer_; }
    void Free() override;

    // The set's own cursor goes while another window changes the set, and
    // comes back after.
    void CloseSet();
    void ReopenSet();
    bool SetOpen() const;

    // Commands, as the toolbar and the grid menu run them.
    void ToggleMark();
    void MarkAll(bool mark);
    void InvertMarks();
    void DeleteObject();
    void DeleteMarkedObjects();
    void ShowFieldSettings();
    void SortByCurrentColumn();
    // "Wyszukiwanie ": from the row after the current one, wrapping; false
    // ("Nie znaleziono") when no row's current column holds the text.
    bool Find(const std::string& text);
    void RunSelection();
    void RunRenumber();
    void RunStructure();
    void ShowElement();
    void InsertTexts(bool all);
    void MarkObjectPoints();
    // Whole columns: "&Wypełnij pole", "Kopiuj zawartość tej kolumny do
    // innej", "Wstaw &X/&Y/&H" (`axis` 'x', 'y' or 'h'), "Oblicz pole
    // powierzchni" and "Oblicz długośc obiektu".
    void FillColumn();
    void CopyColumn();
    void InsertPointValue(char axis);
    void ComputeAreas();
    void ComputeLengths();
    // "Import z pliku tekstowego".
    void ImportText();
    // "Export do DBF": the chosen fields to a dBase or a text file.
    void RunExport();
    // "Drukuj": the chosen fields as a report.
    void RunPrintout();

    std::int64_t MarkedCount() const { return marked_; }
    std::int64_t RowCount() const;
    QTableView* Grid() const { return grid_; }
    DataSetGridModel* Model() const { return model_; }
    QMenu* GridMenu() const { return pm_; }
    QLabel* Status(int panel) const { return panel == 0 ? status0_ : status1_; }
    QAction* Action(const QString& caption) const;
    QToolButton* Button(const QString& objectName) const;
    const std::string& TableName() const { return tableName_; }
    // The project's table list the frame was made for.
    const Tlisttabele* List() const { return &list_; }
    std::int32_t CurrentId() const;
    bool PointSet() const { return pointSet_; }

    // External links of the set shown: "Zewnętrzna baza danych DBF" adds
    // one; the set's link file <Nr>.ini keeps them while another set or no
    // set is shown.
    void AddLink();
    std::vector<TframeOutDane*> LinkFrames() const;
    // Every frame to the set's current record.
    void SyncLinkFrames();
    // The dBase file of a new link; tests answer it.
    std::function<QString(QWidget* parent)> ChooseLinkFile;

    // The Access table beside the grid ("Zewnętrzna baza danych ACCESS"):
    // on with a complete link, following the set's current record.
    bool AccessLinkOn() const { return access_.has_value(); }
    void AccessButtonClick();
    const kavro::datasets::AccessLink& AccessLinkValues() const { return accessLink_; }
    // The Access rows shown and the current one.
    const std::vector<std::size_t>& AccessRows() const { return accessVisible_; }
    std::size_t AccessCurrent() const { return accessCurrent_; }
    // The .mdb file of a new link; tests answer it.
    std::function<QString(QWidget* parent)> ChooseAccessFile;
    QWidget* AccessPanel() const { return Panel17; }
    QRadioButton* AccessAll() const { return rbWszystkie; }
    QRadioButton* AccessMarkedOnly() const { return rbWskazane; }

private:
    class Links;
    void loadLinks();
    void saveLinks();
    TframeOutDane* addLinkFrame(ExternalLink link, ExternalTable table);
    std::string chooseAccessTable(const std::string& mdb);
    bool openAccess(kavro::datasets::AccessLink link);
    void closeAccess();
    void followAccess();
    std::optional<ExternalTable> openLinkTable(ExternalLink& link, bool interactive);
    void buildUi();
    void releaseTable();
    bool openSet();
    void updateStatus();
    void recount();
    void timerTick();
    void currentChanged();
    void saveLayout();
    void loadLayout();
    void updateButtons();
    void moveTo(std::int32_t id);
    void reloadKeepingRow();
    std::string currentField(kavro::db::FieldType& type) const;
    std::string grdFile() const;
    std::string layoutFile() const;

    Tlisttabele& list_;
    std::shared_ptr<Ttabele> table_;
    std::string tableName_;
    DataWindowOptions options_;
    DataWindowHooks hooks_;
    std::int32_t layer_ = -1;
    std::string nameField_, areaField_, layerName_;
    bool pointSet_ = false;
    std::string sortIndex_;
    std::int32_t lastId_ = -1;
    std::int64_t marked_ = 0;
    std::string loadedLayout_;
    bool layoutEvents_ = false;
    std::unique_ptr<kavro::db::Table> set_;
    std::unique_ptr<Links> links_;
    QWidget* Panel17 = nullptr;
    QRadioButton* rbWszystkie = nullptr;
    QRadioButton* rbWskazane = nullptr;
    QTableView* gridaccess = nullptr;
    QLabel* accessCaption_ = nullptr;
    ExternalLinkModel* accessModel_ = nullptr;
    kavro::datasets::AccessLink accessLink_;
    std::optional<ExternalTable> access_;
    std::vector<std::size_t> accessVisible_;
    std::size_t accessCurrent_ = 0;
    DataSetGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLabel* status0_ = nullptr;
    QLabel* status1_ = nullptr;
    QMenu* pm_ = nullptr;
    QMenu* textsMenu_ = nullptr;
    QMenu* measuresMenu_ = nullptr;
    QMenu* importMenu_ = nullptr;
    QMenu* xyhMenu_ = nullptr;
    QTimer* timer_ = nullptr;
    int spliterWidth_ = 200;
};

}  // namespace kavro::database
