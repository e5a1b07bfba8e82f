#pragma once
// "Eksport do MicroStation - Czcionki": one row per font of the map's texts
// with its MicroStation font number and width. Enter in "Nr. MS" goes to the
// next row; Enter or Tab in "Skala" goes to the next row's "Nr. MS" and on
// the last row acts as OK.
#include <QDialog>

#include "exchange/dgn/dgnsettings.h"

class QPushButton;
class QTableWidget;

class Texport_dgn_cz : public QDialog {
    Q_OBJECT
public:
    // OK stores the rows' codes into `fonts`; Cancel leaves it as it was.
    explicit Texport_dgn_cz(kavro::dgn::DgnFontList& fonts, QWidget* parent = nullptr);

    enum Column { ColLp, ColFont, ColStyle, ColNumber, ColWidth };

    QTableWidget* grid;
    QPushButton* OK;
    QPushButton* Anuluj;

    // Moves on from the current cell as Enter (`tab` false) or Tab does.
    void MoveOn(bool tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void store();
    kavro::dgn::DgnFontList& fonts_;
};
