#pragma once
// "Wybierz symbol": the code grid of the code table window as a modal
// picker; OK gives the active row's id_k and kod_l.
#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class tkodk;

namespace kavro::codes {
class Tfrmtabkod;
}

class Tdef_sym_dlg : public QDialog {
    Q_OBJECT
public:
    Tdef_sym_dlg(QWidget* parent, tkodk& dictionary);
    kavro::codes::Tfrmtabkod* Codes() const { return codes_; }
    // The active row's id_k and kod_l; nullopt when no row holds a code.
    struct Picked {
        std::int32_t Id_k = -1;
        std::int32_t Kod_l = -1;
    };
    std::optional<Picked> Result() const;

    QLabel* Preview = nullptr;

private:
    void showPreview();

    kavro::codes::Tfrmtabkod* codes_ = nullptr;
    tkodk& dictionary_;
};
