#pragma once
// TMap_PRN "Drukuj": the map print dialog. The print scale, the page's
// lower-left corner and rotation, what is drawn and the title lines; a small
// preview of the map with the page as a movable outline; print schemes of
// the map; the printer's setup; the page outline into the map; OK prints the
// page through the progress window (the dialog stays open).
#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/print/printmodel.h"
#include "map/print/printrun.h"
#include "map/print/printschemes.h"
#include "settings/optiondefaults.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kavro::mapwindow {
class MapController;
}

namespace kavro::print {

// What the dialog takes of the program.
struct MapPrintEnvironment {
    std::string SettingsFile;          // init.INI of the bin folder: section "Mapa_Druk"
    double CorrectionX = kavro::options::defaults::PrinterFactorX, CorrectionY = kavro::options::defaults::PrinterFactorY;
    bool* BlackWhite = nullptr;        // the program-wide option "Druk czarno-biały", set at once
    bool ThinLines = false;
    int XYDecimals = kavro::options::defaults::XYDecimals;
    // After the outline went into the map: the map window draws it.
    std::function<void()> MapChanged;
};

// The print area picked on the map; it serves one dialog.
struct PrintArea {
    bool Active = false;
    std::vector<MapPoint> Vertices;
};

// The preview Im: shows the image and hands the mouse to the dialog.
class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
signals:
    void pressed(int x, int y);
    void moved(int x, int y);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QImage image_;
};

class TMap_PRN : public QDialog {
    Q_OBJECT
public:
    // `corner` none: the page centred on the map window's view.
    TMap_PRN(kavro::mapwindow::MapController& map, QPrinter& printer, PrintArea& area,
             const MapPrintEnvironment& env, std::optional<MapPoint> corner, QWidget* parent = nullptr);
    ~TMap_PRN() override;

    MapPrintModel& Model() { return model_; }
    QPrinter& Printer() { return printer_; }
    // The settings of the printout as the controls hold them.
    MapPrintSettings Settings() const;
    // OK: the "Mapa_Druk" keys written, the page printed; true when it went out.
    bool PrintMap();
    // "Wstaw zarys strony na mapę".
    void InsertOutline();
    // Print schemes: the list, "Zapisz", "Zastosuj", "Usuń".
    void LoadSchemeList();  // zaladuj_ogr
    void SaveScheme();
    void ApplyScheme();
    void DeleteScheme();
    // The point of `ed_nr` as the page's corner.
    void TakeCornerFromPoint();  // pobierz_z_bazy

    PrintPreview* Im() const { return im_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void readSettings();
    void writeSettings();
    void readMetrics();
    void drawPreview();    // the map part, when the preview's view changed
    void showOutline();    // the outline over it
    void writeCornerEdits();
    void afterModel(bool cornerEdits = true);
    void scaleButtons();
    PrintScheme schemeFromControls() const;
    void setText(QLineEdit* e, const QString& t);

    kavro::mapwindow::MapController& map_;
    QPrinter& printer_;
    PrintArea& area_;
    MapPrintEnvironment env_;
    MapPrintModel model_;
    bool updating_ = true;
    QImage base_;
    struct Shown {
        double step = 0, topX = 0, leftY = 0;
        bool grid = false, area = false;
        bool operator==(const Shown&) const = default;
    } shown_;

public:
    // The controls, by their names.
    QRadioButton *SDo_RB = nullptr, *SIn_RB = nullptr;
    QLineEdit *SIW_Edit = nullptr, *PX_Edit = nullptr, *PY_Edit = nullptr, *PKat_Edit = nullptr, *ed_nr = nullptr;
    QRadioButton *RSR_RB = nullptr, *RSS_RB = nullptr, *RNR_RB = nullptr, *RNS_RB = nullptr;
    QCheckBox *cb_dr_l = nullptr, *z_punktami = nullptr, *godlo = nullptr, *os_kw = nullptr, *Pg_nr = nullptr;
    QComboBox* Pukty_rozmiar = nullptr;
    QCheckBox *metr_1 = nullptr, *metr_2 = nullptr, *metr_3 = nullptr, *czbialy = nullptr;
    QPushButton *bitbtn3 = nullptr, *zoom_btn = nullptr, *unzoom_btn = nullptr, *PrnBtn = nullptr;
    QToolButton *sb_kartka = nullptr, *sb_up = nullptr, *sb_down = nullptr, *sb_left = nullptr, *sb_right = nullptr;
    QToolButton *sb_pg_up = nullptr, *sb_pg_down = nullptr, *sb_pg_left = nullptr, *sb_pg_right = nullptr;
    QToolButton *sb_zarys = nullptr, *sb_save = nullptr, *sb_del = nullptr, *sb_zast = nullptr;
    QListWidget* lb_ogr = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    PrintPreview* im_ = nullptr;
};

// Opens the dialog for the map window: with no printer to print on, says so
// and opens nothing. `corner` none: the page centred on the view. The area
// is forgotten when the dialog closes.
void ShowMapPrintDialog(QWidget* parent, kavro::mapwindow::MapController& map, const MapPrintEnvironment& env,
                        PrintArea& area, std::optional<MapPoint> corner);

}  // namespace kavro::print
