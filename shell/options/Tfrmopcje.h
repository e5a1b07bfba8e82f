#pragma once
// The options dialog "Opcje": four pages over OptionsDialogValues
// (settings/optionsdialog.h). OK checks, writes both INI files and sets the
// record; the caller refreshes the windows from Outcome(). Cancel changes
// nothing.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "settings/optionsdialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TColorPickCombo;
struct Topcja;

struct OptionsDialogInputs {
    std::string BinIni;      // init.INI of the program's bin folder
    std::string ProjectIni;  // the project's opcje.INI; empty when no project is open
    std::vector<std::string> Fonts;  // the font lists' items
    bool Administrator = false;      // shows cb_logo
    std::function<std::string(int)> DeviceOfPort;  // the device of COMn, shown beside it
};

// The font lists: the faces of the font mapping table, then the vector fonts "@...".
std::vector<std::string> OptionsDialogFonts();

// The index of a stored font in a list: case-insensitive, the last match
// wins; -1 when the list lacks it.
int FindFontItem(const std::vector<std::string>& list, const std::string& font);

class Tfrmopcje : public QDialog {
    Q_OBJECT
public:
    // Throws kavro::IniError when a file cannot be read.
    Tfrmopcje(Topcja& record, OptionsDialogInputs inputs, QWidget* parent = nullptr);

    // The controls' values as OK takes them.
    kavro::options::OptionsDialogValues Values() const;
    // What OK set; valid after the dialog was accepted.
    const kavro::options::OptionsDialogOutcome& Outcome() const { return outcome_; }

    QTabWidget* PageControl1 = nullptr;
    // Mapa
    QComboBox *ComboBox1 = nullptr, *edit2 = nullptr, *ComboBox2 = nullptr;
    QSpinBox* rx_sz_edit = nullptr;
    QDoubleSpinBox *rx_poch = nullptr, *rx_wc = nullptr, *rx_wcd = nullptr;
    QComboBox *comins = nullptr, *combomonitor = nullptr, *comsk = nullptr;
    QRadioButton *oliczba = nullptr, *oznak = nullptr;
    TColorPickCombo *tlo_kolor = nullptr, *kol_rastra = nullptr, *rx_k_s = nullptr;
    QCheckBox *ch_uwaga = nullptr, *sk_ln = nullptr, *grub = nullptr, *cbobracaj = nullptr, *cbzaz1 = nullptr,
              *cb_sound = nullptr, *cb_godlo = nullptr, *cb_bialy = nullptr, *cb_kody_warstwy = nullptr,
              *cb_kol_op = nullptr;
    QDoubleSpinBox* l_siatka = nullptr;
    QComboBox *l_odn = nullptr, *l_p_s = nullptr;
    QRadioButton *rx_zoom_centr = nullptr, *rx_zoom_centr2 = nullptr, *wyp1 = nullptr, *wyp2 = nullptr;
    QDoubleSpinBox *rx_zoom_wsp = nullptr, *rx_wypel = nullptr;
    // Obliczenia
    QComboBox *cb_katy = nullptr, *cb_pow = nullptr, *strefa = nullptr, *poludnik = nullptr;
    QSpinBox *xy = nullptr, *h = nullptr, *dp = nullptr, *dk = nullptr;
    std::array<QRadioButton*, 5> projection{};  // by Projection: rb_od3, rb_od1, rb_od2, rb_od4, rb_od5
    QLineEdit *sf_wsp_odwz = nullptr, *wys_npm = nullptr;
    QCheckBox *rap_cb = nullptr, *cb_bez_numeru = nullptr, *cb_zaokr = nullptr, *red_odwr = nullptr,
              *cb_zadania = nullptr, *cb_zad_tab_rob = nullptr, *cb_pyt_rap = nullptr;
    QRadioButton *fdmax1 = nullptr, *fdmax2 = nullptr;
    // Parametry transmisji
    std::array<QRadioButton*, 5> recorderBaud{};  // r12, r24, r48, r96, r19
    std::array<QRadioButton*, 3> recorderBits{};  // r6, r7, r8
    std::array<QRadioButton*, 3> recorderParity{};  // rb, ro, re
    QComboBox* cc = nullptr;
    QRadioButton *sb1 = nullptr, *sb2 = nullptr;
    std::array<QRadioButton*, 5> digitizerBaud{};   // rd1 ... rd5
    std::array<QRadioButton*, 3> digitizerParity{};  // rd8, rd9, rd10
    QComboBox* ccd = nullptr;
    QRadioButton *rd6 = nullptr, *rd7 = nullptr;
    std::array<QRadioButton*, 5> digitizerMode{};  // t0 ... t4
    QCheckBox *cb_watek = nullptr, *trans40 = nullptr;
    QDoubleSpinBox* delay = nullptr;
    // Inne
    QCheckBox *cz = nullptr, *chkczarno = nullptr, *chkauto = nullptr, *bws = nullptr, *a_mapy = nullptr,
              *ang = nullptr, *cb_dsk_free = nullptr, *cb_ogr_prawa = nullptr, *cb_logo = nullptr;
    QDoubleSpinBox* rx_met_wyd = nullptr;
    QLineEdit* grid_font = nullptr;
    QToolButton *SpinButton3Down = nullptr, *SpinButton3Up = nullptr;
    QLineEdit *druk_x = nullptr, *druk_y = nullptr, *zestaw = nullptr, *nazwa_wsp = nullptr;
    QToolButton *OvcSpinner6Down = nullptr, *OvcSpinner6Up = nullptr;
    std::array<QLineEdit*, 3> firm{};      // w1, w2, w3
    std::array<QLineEdit*, 7> lineWidth{};  // l1 ... l7
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fill(const kavro::options::OptionsDialogValues& v);
    void BitBtn1Click();
    void OvcSpinner6Click(bool down);
    void SpinButton3Click(bool down);
    void nazwa_wspExit();
    QWidget* control(const std::string& name) const;

    Topcja& record_;
    OptionsDialogInputs inputs_;
    // What the dialog has no controls for keeps its values here.
    kavro::options::OptionsDialogValues values_;
    kavro::options::OptionsDialogOutcome outcome_;
};
