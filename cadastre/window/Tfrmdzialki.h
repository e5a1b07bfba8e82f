#pragma once
// "Działki": the parcel-area window (kind d) or the land-use window (kind u)
// over the ParcelEditor of one map. At most one exists (CurrentParcelWindow);
// it stays on top of the main window.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "cadastre/parceleditor.h"
#include "cadastre/window/cadastreenv.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class Ttabele;

class Tfrmdzialki : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window for the map of `tableName`, at the left
    // edge of `workArea` (global; the main window's document area) and at
    // its top, or at the screen's top left without one.
    static Tfrmdzialki* CreateForMap(QWidget* owner, char kind, const std::string& tableName,
                                     const kavro::cadastre::CadastreEnv& env, const QRect& workArea = QRect());
    ~Tfrmdzialki() override;

    // Loads object `idO` of layer `layerNr` (changing the map when the table
    // is another one).
    void LoadParcel(std::int32_t idO, std::int32_t layerNr, char kind, const std::string& tableName);
    void ApplyOptions();

    kavro::cadastre::ParcelEditor* Editor() { return editor_.get(); }
    char Kind() const { return kind_; }
    const std::string& TableName() const { return tableName_; }

    // The commands, as the toolbar and the popup menu run them.
    void NewData();
    void LoadObject();       // "Wczytaj obiekt"
    void StoreObject();      // "Zapisz obiekt"
    void AreaAdjustment();   // "Wyrównanie powierzchni"
    void Compute();          // "&Oblicz"
    void Report(bool file);  // "Raport" / "Drukuj wyniki"
    void Options();          // "Opcje"
    void Paste();            // "Wklej współrzędne"
    void ExportText(const std::string& path);
    void ImportText(const std::string& path);
    void RenumberPoints();   // "Przenumerowanie punktów obiektu"
    void InsertRow();
    void DeleteRow();

    // The boundary preview, drawn after every change of the rows.
    void DrawPreview();
    const QImage& PreviewImage() const { return im; }
    // Shrinks the window into the top left corner around a message or a
    // dialog (maly) and gives it its place back (duzy); nested pairs restore
    // once.
    void maly();
    void duzy();
    bool IsShrunk() const { return shrinkDepth_ > 0; }

    QTableWidget* grid = nullptr;
    QLineEdit* numer_sf = nullptr;
    QLineEdit* pow_ew = nullptr;
    QLabel* Pnl_pow = nullptr;
    QLabel* pnl_rz = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* pedycja = nullptr;
    QLabel* pmod = nullptr;
    QLabel* pz = nullptr;
    QToolBar* toolbar = nullptr;
    QMenu* popup = nullptr;
    QLabel* Prys = nullptr;          // the boundary preview
    QToolButton* btnrys = nullptr;   // shows or hides it

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Tfrmdzialki(QWidget* owner, char kind, const std::string& tableName, const kavro::cadastre::CadastreEnv& env);
    void takeTable(const std::string& tableName);
    void releaseTable();
    void setKind(char kind);
    void showRows();
    void showRow(int r);
    void cellEdited(int row, int column);
    void currentCellMoved(int row, int column, int previousRow, int previousColumn);
    void storeOnce();
    void takeHeaderValues();
    void showAreas();
    void message(const std::string& text);
    void placePreview();
    bool gridKey(int key);
    void showTableState();

    kavro::cadastre::CadastreEnv env_;
    char kind_ = 'd';
    std::string tableName_;
    std::shared_ptr<Ttabele> table_;
    std::unique_ptr<kavro::cadastre::ParcelEditor> editor_;
    QTimer* t1 = nullptr;
    bool filling_ = false;
    bool skipCoordinates_ = false;
    bool autoStorePending_ = false;
    QWidget* body_ = nullptr;
    QImage im;
    QRect saved_;
    int shrinkDepth_ = 0;
    int dataColumn_ = 1;  // the last active column right of "Lp"
    std::vector<QAction*> tableActions_;  // need a modifiable point table
};

// The one open parcel window, or null.
extern Tfrmdzialki* CurrentParcelWindow;
