#pragma once
// Tfrmswing: "Export do SWING", the map scale shown and "&Eksportuj", which
// asks for the file and writes it; the dialog stays open for another.
#include <QDialog>
#include <functional>
#include <string>

#include "exchange/swing/swing.h"

class QLabel;
class QPushButton;
class Ttabele;

namespace kavro::exchange::swing {

class Tfrmswing : public QDialog {
    Q_OBJECT

public:
    // `files`: the program's bin/mapa95.ini, bin/k1swing.ini and bin/kartk1.hdr.
    Tfrmswing(QWidget* parent, Ttabele& table, SwingFiles files);

    QLabel* Label1;  // "Skala 1:..."
    QPushButton* Button1;
    QPushButton* BitBtn2;

    void Button1Click();
    const SwingResult& LastResult() const { return last_; }

private:
    Ttabele& table_;
    SwingFiles files_;
    SwingResult last_;
};

// The dialog shown modally for the table and freed; "Brak mapy" when the table has none.
void ShowSwingExport(QWidget* parent, Ttabele& table, const SwingFiles& files);

// The text shown when the export ended.
std::string SwingEndMessage(const SwingResult& r);

}  // namespace kavro::exchange::swing
