#pragma once
// "Eksport danych": chosen fields of a layer's data set to a dBase file or
// to a delimited text file.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Ttabele;

namespace kavro::database {

class Tfrmexpdane : public QDialog {
    Q_OBJECT
public:
    Tfrmexpdane(Ttabele& table, std::int32_t layer, QWidget* parent = nullptr);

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
    QPushButton* include_ = nullptr;
    QPushButton* includeAll_ = nullptr;
    QPushButton* exclude_ = nullptr;
    QPushButton* excludeAll_ = nullptr;
};

}  // namespace kavro::database
