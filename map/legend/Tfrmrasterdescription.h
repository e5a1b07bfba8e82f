#pragma once
// "Opis rastra": the range and colours of a raster and its own text block.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace kavro::legend {

class Tfrmrasterdescription : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrasterdescription(QWidget* parent = nullptr);
    QLabel* L_opis1 = nullptr;  // in "Parametry:"
    QLabel* L_opis2 = nullptr;  // in "Opis dodatkowy:"
    QPushButton* SpeedButton1 = nullptr;
    // Texts whose line breaks are "\n\r".
    void SetTexts(const std::string& parameters, const std::string& description);

private:
    void SpeedButton1Click();
};

// Shows the dialog modally, without an owner, centred on the screen.
void ShowRasterDescriptionDialog(const std::string& parameters, const std::string& description);

}  // namespace kavro::legend
