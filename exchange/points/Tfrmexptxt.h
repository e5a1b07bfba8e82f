#pragma once
// "Eksport do pliku tekstowego": which data of the marked points go out, in
// which order, with a separator or in fixed-width fields, with or without a
// title line. Settings: [export_txt] and [export_txt_kolej] of the given INI
// file, written at every close.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "exchange/points/pointtext.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class Ttabele;

class Tfrmexptxt : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        std::string IniPath;
        std::function<std::string(const std::string&)> Caption;  // FieldCaption of a field name
        int XYDecimals = 2;
        int HDecimals = 2;
        // The save dialog: a file name, empty when cancelled.
        std::function<QString(QWidget*, const QString& filter, const QString& suffix)> SaveFile;
    };
    Tfrmexptxt(Ttabele& table, Inputs inputs, QWidget* parent = nullptr);

    // The rows as the grid shows them now.
    std::vector<kavro::exchange::ExportColumn> Columns() const;
    kavro::exchange::TextExportSettings Settings() const;
    void SaveSettings();
    // The points written by the last OK (0 before).
    std::size_t Written() const { return written_; }

    QTableWidget* grid = nullptr;  // "Ozn", "Pole", "Rozmiar pola"
    QToolButton* SpinButtonUp = nullptr;
    QToolButton* SpinButtonDown = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Domyślne"
    QRadioButton* rb = nullptr;           // "Stałe szerokości pola"
    QRadioButton* rt = nullptr;           // "&Tabulator"
    QRadioButton* rs = nullptr;           // "&Spacja"
    QRadioButton* ri = nullptr;           // "&Inny"
    QLineEdit* eznak = nullptr;
    QCheckBox* nazwy = nullptr;  // "&w pierwszym wierszu tytuły kolumn"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void done(int r) override;

private:
    void fill(const std::vector<kavro::exchange::ExportColumn>& rows);
    void separatorChanged();
    void swapRows(int by);
    void okClick();
    void load();

    Ttabele& table_;
    Inputs inputs_;
    std::vector<kavro::exchange::ExportColumn> defaults_;
    std::vector<kavro::exchange::ExportColumn> rows_;  // kinds and fields of the grid's rows
    std::size_t written_ = 0;
};
