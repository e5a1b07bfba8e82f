#pragma once
// "Transmisja współrzędnych": the marked points of a point table sent to an
// instrument or collector, points received into the table, and the books
// page of the Psion organiser, over devices/coordinates/coordtransfer.h.
// The lists' positions are kept in transm2.cfg.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "devices/coordinates/coordtransfer.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class Ttabele;

namespace kavro::devices {
class PortLink;
class SerialPort;
}  // namespace kavro::devices

namespace kavro::transfer {

class Tfrmpsion;

struct CoordinateTransferEnvironment {
    kavro::coordinates::TransferInputs Inputs;
    std::string ChoicePath;   // transm2.cfg
    std::string BinFolder;    // scratch and SDR files
    std::string ProjectFolder;  // where the Geodimeter file is offered
    std::string InitIniPath;  // the collector program's path (To_SDR)
    // The books page's start (the organiser's angle and distance books),
    // given by the books window with mode 3; see Tfrmpsion::ReceiveBooks.
    std::function<void(Tfrmpsion&)> ReceiveBooks;
};

class Tfrmpsion : public QDialog {
    Q_OBJECT
public:
    // Mode 3: the books page alone; others the coordinate page (a table is
    // needed to send or receive points).
    Tfrmpsion(int mode, Ttabele* table, CoordinateTransferEnvironment env, QWidget* parent = nullptr);
    ~Tfrmpsion() override;

    // The books page's start (from the environment); unset, the page says
    // the transfer is not available yet.
    std::function<void(Tfrmpsion&)> ReceiveBooks;
    // The Geodimeter file's name (empty: cancelled); unset, the save dialog.
    std::function<std::string(const std::string& folder)> AskSaveFile;

    bool Running() const;
    // A reception the books page runs itself: while `stop` is set the
    // window counts as running and the stop button calls it; empty when
    // the reception is over.
    void SetBooksReception(std::function<void()> stop);

    QTabWidget* Notebook1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* ss = nullptr;
    QRadioButton* rb1 = nullptr;  // "PC -> Rejestrator"
    QRadioButton* rb2 = nullptr;  // "Rejestrator -> PC"
    QComboBox* combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Start transmisji"
    QPushButton* BitBtn2 = nullptr;  // "&Przerwij transmisję"
    QPushButton* OKBtn = nullptr;    // "&Zamknij"
    QPlainTextEdit* Memo2 = nullptr;
    QRadioButton* cbkaty = nullptr;        // "Dziennik kątów"
    QRadioButton* RadioButton2 = nullptr;  // "Dziennik boków"
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void OKBtnClick();
    void reject() override;

private:
    void setRunning(bool running);
    void send(kavro::coordinates::SendDevice device);
    void receive(kavro::coordinates::ReceiveDevice device);
    void finishSend();
    void finishReceive();
    void memoLines(const std::vector<std::string>& lines);
    void showTail();

    int mode_;
    Ttabele* table_;
    CoordinateTransferEnvironment env_;
    std::unique_ptr<kavro::devices::SerialPort> port_;
    std::unique_ptr<kavro::coordinates::SendEngine> sendEngine_;
    kavro::coordinates::PreparedSend sendPrepared_;
    kavro::coordinates::SendDevice sendDevice_{};
    std::unique_ptr<kavro::coordinates::SendLink> sendLink_;
    kavro::coordinates::ReceivePlan receivePlan_;
    kavro::coordinates::ReceiveDevice receiveDevice_{};
    bool stopped_ = false;  // the user stopped the reception
    QTimer* tail_ = nullptr;  // the caption's last characters while receiving
    std::unique_ptr<kavro::devices::PortLink> portLink_;
    std::function<void()> stopBooks_;
};

// Shows the dialog modally and returns when it is closed.
void ShowCoordinateTransfer(int mode, Ttabele* table, CoordinateTransferEnvironment env, QWidget* parent = nullptr);

}  // namespace kavro::transfer
