#pragma once
// "Parametry wykresu": the columns of a layer's data set to chart, the column
// that labels the horizontal axis, an object, the kind, the titles and the
// rows a page. "OK" opens the chart window and leaves the dialog open; the
// print and register buttons write the chosen columns as a report. The map's
// MAPA.INI keeps the choices from one opening to the next.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "core/datasets/datasetchart.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Ttabele;

namespace kavro::database {

struct ChartHooks {
    // The report editor opens rap.rtf.
    std::function<void()> OpenReportEditor;
    // wyniki.tmp is filed in the project's report register.
    std::function<void()> FileReport;
};

inline constexpr const char* TooManyChartColumnsText = "Na wykresie może być najwyżej 16 kolumn.";

class Twyk2_dlg : public QDialog {
    Q_OBJECT
public:
    Twyk2_dlg(Ttabele& table, std::int32_t layer, ChartHooks hooks, QWidget* parent = nullptr);
    ~Twyk2_dlg() override;

    // What "OK" hands to the chart window.
    kavro::datasets::ChartRequest Request() const;
    std::string SetPath() const { return setPath_; }
    // Writes the report of the chosen columns to `path`; false (said) when
    // it could not be written.
    bool drukuj(const std::string& path);

    QComboBox* cbosx = nullptr;       // "Wartości (oś poz.):", "BRAK" first
    QListWidget* SrcList = nullptr;   // "Dostępne kolumny", sorted
    QListWidget* DstList = nullptr;   // "Kolumny do wykresu"
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QComboBox* cb_obiekt = nullptr;   // none first
    QRadioButton* rb_slupkowy = nullptr;
    QRadioButton* rb_liniowy = nullptr;
    QLineEdit* ed_tytul = nullptr;
    QLineEdit* ed_pion = nullptr;
    QLineEdit* ed_poz = nullptr;
    QSpinBox* se_wiersze = nullptr;
    QCheckBox* cb_opisy = nullptr;
    QCheckBox* cb_roznice = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "OK"
    QPushButton* druk_btn = nullptr;
    QPushButton* rap_btn = nullptr;
    QPushButton* BitBtn2 = nullptr;   // "&Zamknij"

protected:
    void done(int r) override;

private:
    void MoveSelected(QListWidget* from, QListWidget* to, bool all);
    void SetButtons();
    void restoreState();
    void saveState();
    void BitBtn1Click();

    Ttabele& table_;
    std::string setPath_, iniPath_;
    ChartHooks hooks_;
};

}  // namespace kavro::database
