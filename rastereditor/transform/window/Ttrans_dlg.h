#pragma once
// The dialog "Transformacja rastra": the source system and zone, the target
// (always the other system), the 1965 global corrections and the colour of
// the area the rotation uncovers; its choices kept in section "Trans" of
// the settings file.
#include <QDialog>
#include <optional>
#include <string>

#include "rastereditor/transform/rastertransform.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Ttrans_dlg : public QDialog {
    Q_OBJECT
public:
    // Reads section "Trans" of `cfgFile` into the controls.
    Ttrans_dlg(QWidget* parent, std::string cfgFile);

    // Shows the dialog modally; "&OK" stores the choices and returns them.
    static std::optional<kavro::rastereditor::TransformChoice> Ask(QWidget* parent, const std::string& cfgFile);

    // The controls as they stand.
    kavro::rastereditor::TransSettings Settings() const;

    QRadioButton* Src1965 = nullptr;
    QRadioButton* Src2000 = nullptr;
    QLabel* SrcLabel = nullptr;
    QComboBox* SrcZone = nullptr;
    QComboBox* SrcMeridian = nullptr;
    QRadioButton* Dst1965 = nullptr;
    QRadioButton* Dst2000 = nullptr;
    QLabel* DstLabel = nullptr;
    QComboBox* DstZone = nullptr;
    QComboBox* DstMeridian = nullptr;
    QRadioButton* KorOn = nullptr;
    QRadioButton* KorOff = nullptr;
    QPushButton* ColourBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void SourceIs1965(bool on);
    void ShowColour();
    void ChooseColour();
    void Store();

    std::string cfgFile_;
    int colour_ = 0xFFFFFF;
};

// The angle of "dowolny", asked in "Podaj kąt": nullopt when cancelled or
// when the answer is not a number (which is said).
std::optional<double> AskRotationAngle(QWidget* parent);
