#pragma once
// "Opcje" of the cross-section window: the display and drawing settings,
// the title of the section, the areas between two layers with their report,
// and the per-layer height and distance increments. The settings are read
// when the dialog opens and written back however it closes.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace kavro::sections {

class SectionEarthworks;
class SectionFrame;

class Tfrmustprzek : public QDialog {
    Q_OBJECT
public:
    Tfrmustprzek(SectionFrame& frame, SectionEarthworks& window, QWidget* parent = nullptr);

    QTabWidget* TabbedNotebook1 = nullptr;
    QRadioButton *rb_sasiednie = nullptr, *rb_skumulowane = nullptr, *rb_hektometr = nullptr;
    QRadioButton *rb_ometry = nullptr, *rb_ocentymetry = nullptr, *rb_omilimetry = nullptr;
    QRadioButton *rb_wmetry = nullptr, *rb_wcentymetry = nullptr, *rb_wmilimetry = nullptr;
    QRadioButton *rb_procenty = nullptr, *rb_promile = nullptr;
    QComboBox *cb_h_tyt = nullptr, *cb_h = nullptr;
    QCheckBox *siatka = nullptr, *cb_minus = nullptr, *cb_skale = nullptr, *cb_form = nullptr, *hsp = nullptr,
              *cb_pkt = nullptr, *cb_sort = nullptr, *cb_hekt = nullptr, *cb_tyt_hekt = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit *et_ob1 = nullptr, *et_ob2 = nullptr, *et_nad = nullptr, *et_pod = nullptr, *et_bilans = nullptr;
    QToolButton *BitBtn2 = nullptr, *rap_btn = nullptr, *druk_btn = nullptr;
    QTableWidget* OvcTable1 = nullptr;
    QToolButton* BitBtn1 = nullptr;  // "&Zamknij"

    // "Oblicz": true when the areas were computed.
    bool Compute();

    void done(int r) override;

private:
    void writeBack();

    SectionFrame& frame_;
    SectionEarthworks& window_;
};

// Creates the dialog for the window, shows it modally and frees it.
void ShowSectionOptions(SectionFrame& frame, SectionEarthworks& window, QWidget* parent);

}  // namespace kavro::sections
