#pragma once
// The font dialog of map texts "Czcionka": a font from the list, a size
// typed with a decimal point and the text style.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class Tfontfrm : public QDialog {
    Q_OBJECT
public:
    // `fonts` is the list to choose from; the dialog starts on `fontName`,
    // the style letter and the size.
    Tfontfrm(QWidget* owner, std::vector<std::string> fonts, const std::string& fontName, char styleLetter,
             double size);

    // The dialog's values once it closed with OK.
    const std::string& FontName() const { return name_; }
    double FontSize() const { return size_; }
    std::uint8_t StyleFlags() const { return flags_; }
    char StyleLetter() const;

    // The font list of the machine: its scalable faces and, as "@name", the
    // program's vector fonts.
    static std::vector<std::string> AvailableFonts();

    QComboBox* Czc_ComboBox = nullptr;
    QComboBox* Roz_Edit = nullptr;
    QGroupBox* StyleGroup = nullptr;
    QCheckBox* sKu_CheckBox = nullptr;
    QCheckBox* sPo_CheckBox = nullptr;
    QCheckBox* sPd_CheckBox = nullptr;
    QCheckBox* sPr_CheckBox = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void OKBtnClick();
    void underlineChanged();

    std::vector<std::string> fonts_;
    std::string name_;
    double size_ = 0;
    std::uint8_t flags_ = 0;
    std::uint8_t original_ = 0;
};
