#pragma once
// "Kalibracja Dig": the modal dialog that calibrates the digitising tablet.
// A thin window over DigitizerCalibration: the grid of fitting points, the
// tablet read over its serial port, the fit and the calibration files.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compute/digitiser/calibration.h"
#include "compute/digitiser/serialport.h"
#include "settings/optiondefaults.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class Ttabele;

namespace kavro::db {
class Table;
}

namespace kavro::mapwindow {

struct DigitiserCalibrationOptions {
    Ttabele* workTable = nullptr;  // the terrain points, looked up by number
    std::string baseTablePath;     // the base table's file, empty for none
    kavro::digitiser::PortSettings port;
    kavro::digitiser::TabletType tabletType = kavro::digitiser::TabletType::Kurta6Byte;
    int xyDecimals = kavro::options::defaults::XYDecimals;
    std::string projectFolder;  // where the file dialogs start
};

class Tkal_dig : public QDialog {
    Q_OBJECT
public:
    Tkal_dig(QWidget* owner, const DigitiserCalibrationOptions& options);
    ~Tkal_dig() override;

    kavro::digitiser::DigitizerCalibration& Calibration() { return calibration_; }
    kavro::digitiser::TabletPort& Port() { return port_; }
    // Puts the rows into the grid again.
    void Repaint();

    // The user typed `text` into a cell (row and column of the grid, column
    // 0 the terrain number).
    void CellTyped(int row, int column, const QString& text);
    void BitBtn4Click();  // "Licz"
    void BitBtn1Click();  // "Ok"
    void newbtnClick();
    void openbtnClick();
    void savebtnClick();

    // The calibration file (true: to save); unset, the file dialogs ask.
    std::function<std::optional<std::string>(bool save)> ChooseFile;

    QTableWidget* tabela = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* helm_btn = nullptr;
    QToolButton* afi_btn = nullptr;
    QToolButton* newbtn = nullptr;
    QToolButton* openbtn = nullptr;
    QToolButton* savebtn = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void repaintRow(int row);
    void tabletData();
    // Enter: the next cell, as Tab.
    void moveToNextCell();
    void placeCursor(int row, int column);
    std::optional<std::string> chooseFile(bool save);

    DigitiserCalibrationOptions options_;
    kavro::digitiser::DigitizerCalibration calibration_;
    kavro::digitiser::TabletPort port_;
    std::unique_ptr<kavro::db::Table> base_;
    bool painting_ = false;
    kavro::digitiser::CalibrationCursor cursor_;
    bool placing_ = false;  // the dialog itself puts the cursor
};

// Shows the dialog modally; true when it closed with "Ok" on a successful
// fit, with its six coefficients in `coefficients`.
bool ShowDigitizerCalibration(QWidget* owner, const DigitiserCalibrationOptions& options,
                              kavro::digitiser::DigitizerCoefficients& coefficients);

}  // namespace kavro::mapwindow
