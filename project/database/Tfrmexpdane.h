#pragma once
// "Eksport danych": chosen fields of a layer's data set to a dBase file or
// to a delimited text file.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "core/datasets/datasetprintout.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Ttabele;

namespace kavro::database {

class Tfrmexpdane : public QDialog {
    Q_OBJECT
public:
    // Export, or (`printing`) the printout into report markup at
    // `reportFile` converted to `rtfFile`.
    Tfrmexpdane(Ttabele& table, std::int32_t layer, QWidget* parent = nullptr);
    void SetPrinting(const kavro::datasets::PrintoutOptions& options, const std::string& reportFile,
                     const std::string& rtfFile);
    bool Printed() const { return printed_; }

    void IncludeBtnClick();  // ">"
    void IncAllBtnClick();   // ">>"
    void ExcludeBtnClick();  // "<"
    void ExcAllBtnClick();   // "<<"
    void OKBtnClick();

    // The save dialog: (filter, default extension) -> path, empty when cancelled.
    std::function<std::string(const std::string&, const std::string&)> AskFile;

    QListWidget* Available = nullptr;  // "Dostępne pola"
    QListWidget* Chosen = nullptr;     // "Pola do eksportu"
    QRadioButton* DbfFile = nullptr;   // "Plik DBF"
    QRadioButton* TextFile = nullptr;  // "Plik tekstowy"
    QGroupBox* SeparatorGroup = nullptr;
    QRadioButton* Tab = nullptr;
    QRadioButton* Blank = nullptr;
    QRadioButton* Other = nullptr;
    QLineEdit* OtherBox = nullptr;
    QCheckBox* MarkedOnly = nullptr;  // "tylko zaznaczone"
    QCheckBox* Titles = nullptr;      // "W pierwszym wierszu tytuły kolumn"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void move(QListWidget* from, QListWidget* to, bool all);
    void setButtons();

    Ttabele& table_;
    std::int32_t layer_;
    bool printing_ = false;
    bool printed_ = false;
    kavro::datasets::PrintoutOptions printout_;
    std::string reportFile_, rtfFile_;
    QGroupBox* target_ = nullptr;
    QLabel* chosenLabel_ = nullptr;
    QPushButton* include_ = nullptr;
    QPushButton* includeAll_ = nullptr;
    QPushButton* exclude_ = nullptr;
    QPushButton* excludeAll_ = nullptr;
};

}  // namespace kavro::database
