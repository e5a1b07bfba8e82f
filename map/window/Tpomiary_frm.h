#pragma once
// "Pomiary i obliczenia na mapie": the map's measuring window, a
// window of its own above the main window over MapMeasureFrame; its caption
// names the window and then what the active cell holds. Its page selector and
// pages (grids, inputs, panels), "Oblicz", "Nowe dane", "Raport", "Drukuj
// wyniki", and the instrument page with its serial port.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "compute/tachymetry/mapmeasureframe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace kavro::devices {
class SerialPort;
}

class Tpomiary_frm : public QWidget {
    Q_OBJECT
public:
    // env: the program's options, tables and report output; serialPorts:
    // the machine's serial devices, listed after "Com1" to "Com4" (those four
    // left out). The settings are read from init.INI of the program's bin
    // folder.
    Tpomiary_frm(kavro::calc::CalcEnvironment env, std::vector<std::string> serialPorts, QWidget* parent = nullptr);
    ~Tpomiary_frm() override;

    kavro::tachy::MapMeasureFrame& Controller() { return frame_; }

    // The point `idP` of `table`, picked with the measuring tool.
    void AcceptMapPoint(std::int32_t idP, const std::string& folder, const std::string& table);
    // The page of the selector's item, or any page (7 included).
    void ShowPage(int page);
    int ActivePage() const { return frame_.ActivePage; }
    // Rows and panels shown again from the controller.
    void RefreshPage();

    // The controls, by the names of the form.
    QComboBox* selector = nullptr;
    QStackedWidget* notebook = nullptr;
    std::array<QTableWidget*, kavro::tachy::kMeasurePages> grids{};
    QPushButton *ObliczBtn = nullptr, *NoweBtn = nullptr, *rap_btn = nullptr, *print_btn = nullptr;
    QLabel *azymut = nullptr, *odl = nullptr, *odl_narast = nullptr;
    QLineEdit *kierunek_inp = nullptr, *Odl_inp = nullptr, *zenit = nullptr;
    QCheckBox* dh = nullptr;
    QLineEdit *bie_inp = nullptr, *dom_inp = nullptr;
    QLabel *dl_obl = nullptr, *odch_maks = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // page 2: the line from points on offsets (page 7)
    QPushButton* SpeedButton5 = nullptr;  // page 3: "Powtórz prostą podstawową"
    QPushButton* zeruj_odl = nullptr;     // page 0: "Zeruj"
    QLabel* Label7 = nullptr;             // page 1: "K. z.:" or "Dh:"
    QLineEdit* nr_pow = nullptr;
    QLabel* Panel1 = nullptr;
    QRadioButton *lpc = nullptr, *lcp = nullptr;
    QLabel *kat = nullptr, *bok_lc = nullptr, *bok_pc = nullptr;
    QCheckBox* na_mape = nullptr;
    QRadioButton *liniowe = nullptr, *katowe = nullptr;
    QLineEdit* bie_kon = nullptr;
    QLabel *p_bie = nullptr, *p_dom = nullptr;
    QCheckBox* cb_bez = nullptr;
    QLineEdit* przes = nullptr;
    QRadioButton *rb_odc1 = nullptr, *rb_odc2 = nullptr;
    QLineEdit *ovc_ile_odc = nullptr, *ovc_dlug_odc = nullptr, *ovc_start = nullptr, *ovc_auto = nullptr;
    QCheckBox *cb_wstaw_odc = nullptr, *cb_1_pkt = nullptr;
    QComboBox *cb_port = nullptr, *cb_szybk = nullptr, *cb_parz = nullptr, *cb_stop = nullptr, *cb_dane = nullptr;
    QPushButton *sb_start = nullptr, *sb_stop = nullptr, *btn_new_stan = nullptr, *btn_close_stan = nullptr;
    QLineEdit* Edit1 = nullptr;

    // "Nowe dane": every open map of the table switches to the measuring
    // tool (the table's name).
    std::function<void(const std::string& table)> MeasureToolOnMaps;
    // The popup: "&Oblicz", "&Nowe dane", "R&aport", "&Drukuj wyniki" and
    // the page items.
    QMenu* Popup() const { return popup_; }

    // The device of each port list item ("Com1" .. "Com4", then the ports
    // the machine lists).
    std::string DeviceOfPortItem(int item) const;
    // Reception: START, STOP and the bytes of the port.
    bool StartReception();
    void StopReception();
    void TakeBytes(const std::string& bytes);

protected:
    void closeEvent(QCloseEvent* e) override;
    // The keyboard moves between the grids of pages 1 and 2 and their inputs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGridPage(int page);
    QWidget* makeInstrumentPage();
    void inputsToController();
    void cellEdited(int page, int row, int column);
    void compute();
    void newData();
    void stepBackTopWindows(bool before);
    void newStation();
    void closeStation();
    void writeSettings();
    void updateCaption();
    void showCaptionHint(const std::string& hint);

    kavro::tachy::MapMeasureFrame frame_;
    std::unique_ptr<kavro::devices::SerialPort> port_;
    std::ofstream projectLog_, receptionLog_;
    std::vector<std::string> listedPorts_;
    bool filling_ = false;
    QMenu* popup_ = nullptr;
    std::vector<QPointer<QWidget>> steppedBack_;
    QString captionHint_;
};
