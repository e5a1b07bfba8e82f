#pragma once
// The sketch window "Rysunek": the sketch files drawn with zoom, pan and
// printing, and its print dialog "Drukowanie rysunku". The logic lives in
// core/services/sketch; these are its controls.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/services/sketch/sketch.h"
#include "settings/optiondefaults.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QMenu;
class QAction;
class QPrinter;

class Trys_druk_dlg : public QDialog {
    Q_OBJECT
public:
    // Edits `options`; on close the scale, the mode and the centring are kept
    // when printing was confirmed, else the options are as before.
    Trys_druk_dlg(kavro::sketch::SketchPrintOptions& options, QWidget* parent = nullptr);

    QLineEdit* skala = nullptr;
    QRadioButton* szkic_rb = nullptr;
    QRadioButton* skala_rb = nullptr;
    QCheckBox* centr_x = nullptr;
    QCheckBox* centr_y = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "D&rukarka"

    void done(int r) override;

private:
    kavro::sketch::SketchPrintOptions& options_;
    kavro::sketch::SketchPrintOptions copy_;
};

// Shows the print dialog on the options; gives the confirmed byte.
bool ShowSketchPrintDialog(kavro::sketch::SketchPrintOptions& options, QWidget* parent = nullptr);

// Where a printout goes: the default printer, or with none the message "Brak
// domyślnej drukarki." and a PDF file the user names. Null: not printed.
// Tests replace the chooser.
using PrintTargetChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent, const QString& title)>;
PrintTargetChooser& SketchPrintTarget();
std::unique_ptr<QPrinter> ChoosePrintTarget(QWidget* parent, const QString& title);

class Trys_frm : public QWidget {
    Q_OBJECT
public:
    explicit Trys_frm(QWidget* parent = nullptr);
    ~Trys_frm() override;

    // Reads the files again and fits the view when rys.pkt is newer than at
    // the last deactivation; false when both files are empty (the window
    // should close).
    bool FormActivate();
    void FormDeactivate();
    // Prints after the print dialog; false when nothing was printed.
    bool SpeedButton2Click();

    kavro::sketch::SketchView& View() { return view_; }
    const kavro::sketch::SketchPrintOptions& PrintOptions() const { return options_; }
    // The map coordinates under the mouse, formatted, for the status panels.
    std::function<void(const QString& x, const QString& y)> OnCoordinates;
    int XYDecimals = kavro::options::defaults::XYDecimals;
    // Asked to close itself (both files empty on activation).
    std::function<void()> OnCloseRequest;

    QWidget* Panel() const { return panel_; }
    QWidget* Canvas() const { return canvas_; }
    QToolButton* SpeedButton1 = nullptr;  // "Numery punktów"
    QToolButton* SpeedButton2 = nullptr;  // "Drukowanie rysunku"
    QToolButton* zoombtn = nullptr;
    QToolButton* unzoombtn = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // fit
    QToolButton* exit_btn = nullptr;      // "Koniec"
    QMenu* Popup = nullptr;
    QAction* Linie = nullptr;
    QAction* Punkty = nullptr;

    // The canvas's size as the view sees it.
    int ViewWidth() const;
    int ViewHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    QWidget* panel_ = nullptr;
    QWidget* canvas_ = nullptr;
    kavro::sketch::SketchView view_;
    kavro::sketch::SketchPrintOptions options_;
    std::int64_t deactivatedStamp_ = 0;
    bool fitted_ = false;
};
