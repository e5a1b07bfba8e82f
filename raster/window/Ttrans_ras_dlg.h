#pragma once
// Ttrans_ras_dlg "Transformacja rastrów": transforms the chosen RCF rasters of
// a folder into another coordinate system or by Helmert parameters
// (kavro::rasterbatch does the work).
#include <QDialog>
#include <functional>
#include <string>

#include "raster/rasterbatch.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class Ttrans_ras_dlg : public QDialog {
    Q_OBJECT
public:
    // iniFile: the settings file (init.INI); decimals: coordinate decimals.
    Ttrans_ras_dlg(const std::string& iniFile, int decimals, QWidget* parent = nullptr);

    // Asks for a transformation task file; empty when none was chosen. Tests
    // set it; by default the program's open dialog.
    std::function<std::string()> ChooseTaskFile;

    void RxSpeedButton4Click();  // Start
    void dir1Change();
    void ovcClick();
    void SpeedButton1Click();
    void PageControl1Change();
    void rbpClick(kavro::rasterbatch::System s);
    void rbwClick(kavro::rasterbatch::System s);

    kavro::rasterbatch::Settings CurrentSettings() const;
    // True while Start runs.
    bool Running() const { return running_; }

    // "Zamknij", Escape or the window's close while a batch runs stop it
    // first; the dialog closes once it has stopped.
    void reject() override;

    QPushButton *RxSpeedButton4, *RxSpeedButton1, *SpeedButton1;
    QLineEdit *dir1, *dir2, *ed_p;
    QTreeWidget* ovc;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox5;
    QRadioButton *rb_kor, *RadioButton1;
    QTabWidget* PageControl1;
    QWidget *tab_mu, *tab_wsp;
    QRadioButton *rbp_65, *rbp_2000, *rbp_1992, *rbw_65, *rbw_2000, *rbw_1992;
    QLabel *lb_p, *lb_w;
    QComboBox *cbp_65, *cbp_2000, *cbw_65, *cbw_2000;
    QLineEdit *sf_a1, *sf_a2, *sf_a3, *sf_b1, *sf_b2, *sf_b3;
    QLabel* Panel2;
    QProgressBar* gau;

private:
    void showChoice();
    void fillFields(const kavro::rasterbatch::Settings& s);
    std::string iniFile_;
    int decimals_;
    std::string sourceDir_;
    kavro::rasterbatch::SystemChoice choice_;
    bool running_ = false, stopRequested_ = false;
};

namespace kavro::rasterwindow {
// Shows the dialog modally over parent.
void ShowRasterTransformDialog(QWidget* parent, const std::string& iniFile, int decimals);
}  // namespace kavro::rasterwindow
