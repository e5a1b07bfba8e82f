#pragma once
// Turas2_frm "Parametry siatki": the map scale and the number of grid squares
// along X and Y of a grid of crosses.
#include <QDialog>

#include <cstdint>

class QLineEdit;

class Turas2_frm : public QDialog {
    Q_OBJECT
public:
    Turas2_frm(std::int32_t scale, int kx, int ky, QWidget* parent = nullptr);

    QLineEdit* skala() const { return skala_; }
    QLineEdit* kx() const { return kx_; }
    QLineEdit* ky() const { return ky_; }
    // The fields' values (0 for an empty field).
    std::int32_t Scale() const;
    int Kx() const;
    int Ky() const;
    bool Confirmed() const { return confirmed_; }
    void OKBtnClick();

private:
    QLineEdit *skala_, *kx_, *ky_;
    bool confirmed_ = false;
};

namespace kavro::rasterwindow {
// Shows the dialog modally; OK stores the edited values back, Cancel leaves them.
void ShowGridParametersDialog(QWidget* parent, std::int32_t& scale, int& kx, int& ky);
}  // namespace kavro::rasterwindow
