#pragma once
// "Ustawienia": the sketch's signatures, case reference, date and layout,
// kept in the project's geo.ini [Opcje]. OK writes them; closing discards.
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tgeo_opc_dlg : public QDialog {
    Q_OBJECT
public:
    Tgeo_opc_dlg(QWidget* parent, std::string projectDir);

    QLineEdit* edSp = nullptr;    // "Sporządził:"
    QLineEdit* edZa = nullptr;    // "Zatwierdził:"
    QLineEdit* edZn = nullptr;    // "Znak sprawy obszarowej:"
    QLineEdit* edDa = nullptr;    // "Data sporządzenia (pusta=data bieżąca):"
    QComboBox* cbWer = nullptr;   // "Wersja formularza szkicu:"
    QPushButton* OKBtn = nullptr;
    QPushButton* AnulujBtn = nullptr;  // hidden

private:
    void OKBtnClick();
    std::string projectDir_;
};
