#pragma once
// TFormularz "Formularz": one form sheet shown as paper on its printer page,
// zoomed and scrolled, its items edited through their dialogs, saved,
// printed over one or several pages, exported to a raster and put on a map.
// The sheet, its file and its view are a FormSheetDocument; this class holds
// the controls and runs their handlers.
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/forms/formsheet.h"
#include "map/forms/sheetdraw.h"
#include "settings/optiondefaults.h"

class QMenu;
class QPrinter;
class QTimer;
class QToolButton;
class Tlisttabele;

namespace kavro::forms {

// What the window is given by the program.
struct FormSheetEnvironment {
    Tlisttabele* Project = nullptr;  // null: no project open
    std::string ProgramDir;          // its formular/ folder holds the shipped sheets
    std::string ProjectFolder;       // the current project's folder; empty without one
    std::string SettingsFile;        // opcje.ini of the program folder (the export's settings)
    SheetDrawOptions Draw;
    // printer calibration
    double FactorVertical = kavro::options::defaults::PrinterFactorX, FactorHorizontal = kavro::options::defaults::PrinterFactorY;
    bool BlackWhite = kavro::options::defaults::BlackAndWhitePrint;  // "druk cz.-biały"
    int HDecimals = kavro::options::defaults::HDecimals;  // decimals of heights
    // A point of the work and base tables by number (the text dialog's "Wstaw >").
    std::function<std::optional<std::array<double, 3>>(const std::string& number)> FindPoint;
    // Asks every open map window of the table to redraw.
    std::function<void(const std::string& table)> RedrawMaps;
    // Whether the system lists a printer; empty: Qt's list of printers.
    std::function<bool()> PrinterListed;
    // Whether the system has a default printer; empty: Qt's default printer.
    std::function<bool()> DefaultPrinter;
};

// The open and save dialogs ("Formularz|*.frm;*.fr|..."): the chosen file,
// nullopt when cancelled. `folder` is where the dialog starts, `preset` the
// name it shows. Tests replace them.
using FormSheetFileChooser =
    std::function<std::optional<std::string>(QWidget* owner, const std::string& folder, const std::string& preset)>;
FormSheetFileChooser& FormSheetOpenDialog();
FormSheetFileChooser& FormSheetSaveDialog();
// "Ustawienia drukarki": the printer's page set up; false when cancelled.
using PrinterSetupRunner = std::function<bool(QWidget* owner, QPrinter& printer)>;
PrinterSetupRunner& FormSheetPrinterSetup();

// The drawing surface: the sheet's image, clicks handed to the window.
class SheetImage : public QWidget {
    Q_OBJECT
public:
    explicit SheetImage(QWidget* parent);
    QImage Image;
    std::function<void(QMouseEvent*)> OnPress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class TFormularz : public QWidget {
    Q_OBJECT
public:
    // With a non-empty file name the sheet is read from it.
    TFormularz(FormSheetEnvironment env, const std::string& fileName = {}, QWidget* parent = nullptr);
    ~TFormularz() override;

    FormSheetDocument& Document() { return doc_; }
    const FormSheetDocument& Document() const { return doc_; }
    const FormSheetEnvironment& Environment() const { return env_; }
    QPrinter& Printer() { return *printer_; }
    SheetImage* Im() const { return image_; }
    QWidget* Panel1() const { return panel_; }
    QToolButton* Button(const char* name) const;
    QMenu* PopupMenu1() const { return popup_; }
    QTimer* Timer1() const { return timer_; }
    bool NoPrinter() const { return noPrinter_; }
    int MouseMode() const { return mouseMode_; }

    // The sheet drawn afresh on the image (with map content unless told).
    void Redraw(bool mapContent = true);
    void FitView();
    // Opens a file over the sheet; a changed sheet asks first. False when the
    // user kept the sheet.
    bool OpenFile(const std::string& fileName);
    // "Zapisz formularz": the save dialog, then the file. False when nothing
    // was saved.
    bool SaveFile();
    // The question at closing; false keeps the window.
    bool CanClose();
    // Runs the item dialog of the item under image pixel (x, y).
    void EditAt(int x, int y);

    // Handlers of the buttons.
    void openbtnClick(int tag);
    void printbtnClick();
    void printsetbtnClick();
    void SpeedButton4Click();
    void sb_mapaClick();
    void SbCaloscClick();
    void SpeedButton13Click();

    // Asks the window to close (its frame decides how).
    std::function<void()> OnCloseRequest;
    // The print scales of the last print run.
    PrintScales LastPrintScales;

signals:
    void fileChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void readPrinterPage();
    void placeImage();
    void setMouseMode(int mode);
    void imagePressed(QMouseEvent* e);
    void scrollBy(int dRow, int dColumn, bool home);
    void timerTick();
    // Asks whether to keep a changed sheet: false when the user cancelled.
    bool settleChanges();
    std::string formFolder() const;

    FormSheetEnvironment env_;
    FormSheetDocument doc_;
    std::unique_ptr<QPrinter> printer_;
    bool noPrinter_ = false;
    QWidget* panel_ = nullptr;
    SheetImage* image_ = nullptr;
    QMenu* popup_ = nullptr;
    QTimer* timer_ = nullptr;
    int mouseMode_ = 0;
    int redrawCountdown_ = 0;
};

}  // namespace kavro::forms
