#include "devices/window/Tfrmpsion.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "core/store/Ttabele.h"
#include "devices/serial/portlink.h"
#include "devices/serial/serialport.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

namespace kavro::transfer {

using namespace kavro::coordinates;

namespace {

constexpr char kDone[] = "Transmisja zakończona";
constexpr char kNotYet[] = "Ta transmisja nie jest jeszcze dostępna.";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Tfrmpsion::Tfrmpsion(int mode, Ttabele* table, CoordinateTransferEnvironment env, QWidget* parent)
    : QDialog(parent), ReceiveBooks(env.ReceiveBooks), mode_(mode), table_(table), env_(std::move(env)) {
    setWindowTitle(mode_ == 3 ? "Transmisja dzienników" : "Transmisja współrzędnych");
    auto* top = new QVBoxLayout(this);
    Notebook1 = new QTabWidget(this);
    top->addWidget(Notebook1);

    auto* page0 = new QWidget;
    auto* l0 = new QVBoxLayout(page0);
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(110);
    l0->addWidget(Memo1);
    auto* status = new QGroupBox("Transmisja ...");
    auto* ls = new QVBoxLayout(status);
    ss = new QLabel;
    ss->setStyleSheet("color: white; background: black; font-size: 16pt;");
    ss->setMinimumHeight(32);
    ls->addWidget(ss);
    l0->addWidget(status);
    auto* direction = new QGroupBox("Kierunek:");
    auto* ld = new QVBoxLayout(direction);
    rb1 = new QRadioButton("PC -> Rejestrator");
    rb2 = new QRadioButton("Rejestrator -> PC");
    rb1->setChecked(true);
    combo1 = new QComboBox;
    Combo2 = new QComboBox;
    for (const std::string& n : SendDeviceNames()) combo1->addItem(q(n));
    for (const std::string& n : ReceiveDeviceNames()) Combo2->addItem(q(n));
    combo1->setMaxVisibleItems(15);
    Combo2->setMaxVisibleItems(15);
    ld->addWidget(rb1);
    ld->addWidget(combo1);
    ld->addWidget(rb2);
    ld->addWidget(Combo2);
    l0->addWidget(direction);
    auto* b0 = new QHBoxLayout;
    BitBtn1 = new QPushButton("&Start transmisji");
    BitBtn2 = new QPushButton("&Przerwij transmisję");
    OKBtn = new QPushButton("&Zamknij");
    BitBtn2->setEnabled(false);
    b0->addWidget(BitBtn1);
    b0->addWidget(BitBtn2);
    b0->addWidget(OKBtn);
    l0->addLayout(b0);
    Notebook1->addTab(page0, "Transmisja współrzędnych");

    auto* page1 = new QWidget;
    auto* l1 = new QVBoxLayout(page1);
    Memo2 = new QPlainTextEdit;
    Memo2->setReadOnly(true);
    Memo2->setFixedHeight(110);
    l1->addWidget(Memo2);
    auto* books = new QGroupBox("Transmisja z Psion XP/LZ");
    auto* lb = new QVBoxLayout(books);
    cbkaty = new QRadioButton("Dziennik kątów");
    RadioButton2 = new QRadioButton("Dziennik boków");
    cbkaty->setChecked(true);
    lb->addWidget(cbkaty);
    lb->addWidget(RadioButton2);
    l1->addWidget(books);
    auto* b1 = new QHBoxLayout;
    BitBtn3 = new QPushButton("&Start transmisji");
    BitBtn4 = new QPushButton("&Przerwij transmisję");
    BitBtn5 = new QPushButton("&Zamknij");
    BitBtn4->setEnabled(false);
    b1->addWidget(BitBtn3);
    b1->addWidget(BitBtn4);
    b1->addWidget(BitBtn5);
    l1->addLayout(b1);
    Notebook1->addTab(page1, "Transmisja dzienników");
    Notebook1->setCurrentIndex(mode_ == 3 ? 1 : 0);
    Notebook1->setTabEnabled(mode_ == 3 ? 0 : 1, false);

    const TransferListChoice choice = ReadTransferListChoice(env_.ChoicePath);
    combo1->setCurrentIndex(choice.Send);
    Combo2->setCurrentIndex(choice.Receive);

    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmpsion::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmpsion::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tfrmpsion::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrmpsion::BitBtn3Click);
    connect(OKBtn, &QPushButton::clicked, this, &Tfrmpsion::OKBtnClick);
    connect(BitBtn5, &QPushButton::clicked, this, &Tfrmpsion::OKBtnClick);
    tail_ = new QTimer(this);
    tail_->setInterval(100);
    connect(tail_, &QTimer::timeout, this, &Tfrmpsion::showTail);
    resize(560, 520);
}

Tfrmpsion::~Tfrmpsion() {
    sendLink_.reset();
    portLink_.reset();
    if (port_) port_->Close();
}

bool Tfrmpsion::Running() const { return sendLink_ || portLink_ || stopBooks_; }

void Tfrmpsion::SetBooksReception(std::function<void()> stop) {
    stopBooks_ = std::move(stop);
    setRunning(static_cast<bool>(stopBooks_));
}

void Tfrmpsion::setRunning(bool running) {
    BitBtn1->setEnabled(!running);
    BitBtn3->setEnabled(!running);
    OKBtn->setEnabled(!running);
    BitBtn5->setEnabled(!running);
    BitBtn2->setEnabled(running);
    BitBtn4->setEnabled(running);
    if (!running) OKBtn->setFocus();
}

void Tfrmpsion::memoLines(const std::vector<std::string>& lines) {
    QStringList l;
    for (const std::string& s : lines) l << q(s);
    Memo1->setPlainText(l.join("\n"));
}

void Tfrmpsion::BitBtn1Click() {
    if (Running() || mode_ == 3) return;
    Memo1->clear();
    ss->clear();
    if (!table_) {
        ss->setText("Brak tabeli punktów");
        return;
    }
    if (rb1->isChecked()) {
        if (combo1->currentIndex() >= 0) send(static_cast<SendDevice>(combo1->currentIndex()));
    } else if (Combo2->currentIndex() >= 0) {
        receive(static_cast<ReceiveDevice>(Combo2->currentIndex()));
    }
}

void Tfrmpsion::send(SendDevice device) {
    std::string job;
    if (device == SendDevice::GeodimeterSerial || device == SendDevice::SdrFile) {
        const bool serial = device == SendDevice::GeodimeterSerial;
        const auto typed = kavro::ui::current().inputText(serial ? "Wprowadź" : "Wprowadź:",
                                                          serial ? "Nazwa zadania: " : "Nazwa zadania w pliku SDR: ", "");
        if (!typed && serial) return;
        job = typed.value_or("");
    }
    PreparedSend prepared;
    try {
        prepared = PrepareSend(*table_, device, env_.Inputs, job);
    } catch (const std::exception& e) {
        ss->setText(q(std::string("Błąd odczytu punktów: ") + e.what()));
        return;
    }
    std::vector<RefusedPoint> refused = prepared.Plan.Records.Refused;
    if (!refused.empty()) {
        const std::string list = RefusedList(refused);
        if (device == SendDevice::Gsi8) {
            const kavro::ui::Button a = kavro::ui::askYesNoCancel(
                "Tych punktów nie można wysłać w formacie 8 znakowym:\n" + list +
                    "\nWysłać punkty w formacie 16 znakowym?\n(Nie: wysłanie w formacie 8 znakowym bez tych punktów)",
                "Format 8 znakowy");
            if (a == kavro::ui::Button::Cancel) return;
            if (a == kavro::ui::Button::Yes) {
                device = SendDevice::Gsi16;
                combo1->setCurrentIndex(static_cast<int>(device));
                try {
                    prepared = PrepareSend(*table_, device, env_.Inputs, job);
                } catch (const std::exception& e) {
                    ss->setText(q(std::string("Błąd odczytu punktów: ") + e.what()));
                    return;
                }
                refused = prepared.Plan.Records.Refused;
                if (!refused.empty() &&
                    !kavro::ui::askYesNo("Tych punktów nie można wysłać:\n" + RefusedList(refused) +
                                         "\nWysłać pozostałe punkty?"))
                    return;
            }
        } else if (!kavro::ui::askYesNo("Tych punktów nie można wysłać:\n" + list + "\nWysłać pozostałe punkty?")) {
            return;
        }
    }
    const DeviceRecords& records = prepared.Plan.Records;
    if (device == SendDevice::GeodimeterFile) {
        const std::string path = AskSaveFile ? AskSaveFile(env_.ProjectFolder)
                                             : QFileDialog::getSaveFileName(this, QString(), q(env_.ProjectFolder))
                                                   .toStdString();
        if (path.empty()) return;
        const std::string error = WriteGeodimeterFile(path, records);
        ss->setText(q(error.empty() ? kDone : error));
        return;
    }
    if (device == SendDevice::SdrFile) {
        const std::string sdr = env_.BinFolder + "/set5f.sdr";
        std::string error = WriteSdrFile(sdr, records);
        if (error.empty()) {
            TIniFile ini(env_.InitIniPath);
            const auto program = kavro::ui::current().inputText(
                "Wprowadź:", "Ścieżka i nazwa pliku programu do transmisji: ", ini.ReadString("Transmisja", "To_SDR", ""));
            if (!program) return;
            ini.WriteString("Transmisja", "To_SDR", *program);
            error = StartCollectorProgram(*program, sdr);
        }
        ss->setText(q(error.empty() ? kDone : error));
        return;
    }
    memoLines(SendInstructions(device, env_.Inputs.Baud));
    port_ = std::make_unique<kavro::devices::SerialPort>();
    std::string error;
    if (!OpenTransferPort(*port_, prepared.Plan.Port, env_.Inputs.PortName, error)) {
        ss->setText(q(error));
        port_.reset();
        return;
    }
    sendEngine_ = std::move(prepared.Plan.Engine);
    sendPrepared_ = std::move(prepared);
    sendDevice_ = device;
    sendLink_ = std::make_unique<SendLink>(*port_, *sendEngine_);
    sendLink_->Finished = [this] { QMetaObject::invokeMethod(this, [this] { finishSend(); }, Qt::QueuedConnection); };
    setRunning(true);
    ss->setText("Transmisja ...");
    sendLink_->Start();
}

void Tfrmpsion::finishSend() {
    if (!sendLink_) return;
    std::string error = sendLink_->Error();
    const bool aborted = sendEngine_->Aborted();
    const std::string copyError = WriteSendCopy(sendDevice_, sendPrepared_, sendEngine_->PointsSent(),
                                                !aborted && error.empty(), env_.BinFolder);
    if (error.empty()) error = copyError;
    sendLink_.reset();
    sendEngine_.reset();
    port_->Close();
    port_.reset();
    setRunning(false);
    if (!error.empty()) ss->setText(q(error));
    else if (!aborted) ss->setText(kDone);
}

void Tfrmpsion::receive(ReceiveDevice device) {
    receivePlan_ = MakeReceivePlan(device, env_.Inputs.Baud);
    receiveDevice_ = device;
    memoLines(ReceiveInstructions(device, env_.Inputs.Baud));
    port_ = std::make_unique<kavro::devices::SerialPort>();
    std::string error;
    if (!OpenTransferPort(*port_, receivePlan_.Port, env_.Inputs.PortName, error)) {
        ss->setText(q(error));
        port_.reset();
        return;
    }
    portLink_ = std::make_unique<kavro::devices::PortLink>(*port_, *receivePlan_.Engine);
    portLink_->Finished = [this] {
        QMetaObject::invokeMethod(this, [this] { finishReceive(); }, Qt::QueuedConnection);
    };
    stopped_ = false;
    setRunning(true);
    ss->setText("Transmisja ...");
    tail_->start();
    if (!portLink_->Start()) ss->setText(q(portLink_->WriteError()));
}

void Tfrmpsion::finishReceive() {
    if (!portLink_) return;
    const std::string writeError = portLink_->WriteError();
    portLink_.reset();
    port_->Close();
    port_.reset();
    setRunning(false);
    tail_->stop();
    setWindowTitle("Transmisja współrzędnych");
    // A Geodimeter file broken off is not read.
    const std::vector<PointRecord> points = stopped_ && receiveDevice_ == ReceiveDevice::Geodimeter
                                                ? std::vector<PointRecord>{}
                                                : ReceivedPoints(receiveDevice_, *receivePlan_.Engine);
    std::string message = receivePlan_.Engine->Message();
    if (!writeError.empty()) message = writeError;
    std::size_t stored = 0;
    try {
        stored = StoreReceivedPoints(points, *table_, env_.Inputs.Hooks);
    } catch (const std::exception& e) {
        message = std::string("Błąd zapisu punktów: ") + e.what();
    }
    const bool endsByStop = receiveDevice_ == ReceiveDevice::TerMap || receiveDevice_ == ReceiveDevice::Pentax;
    if (!message.empty()) ss->setText(q(message));
    else if (stopped_ && !endsByStop) return;  // the status stays as it was
    else if (receivePlan_.Engine->Raw().empty()) ss->setText("Nic nie odebrano");
    else ss->setText(q(std::string(kDone) + " (" + std::to_string(stored) + ")"));
}

void Tfrmpsion::BitBtn2Click() {
    if (stopBooks_) stopBooks_();
    if (sendLink_) sendLink_->Abort();
    if (portLink_) {
        stopped_ = true;
        portLink_->Stop();
    }
}

void Tfrmpsion::showTail() {
    if (!portLink_ || !receivePlan_.Engine) return;
    // The last 26 characters received and the bytes still waiting.
    const std::string& raw = receivePlan_.Engine->Raw();
    std::string tail = raw.size() > 26 ? raw.substr(raw.size() - 26) : std::string(26 - raw.size(), ' ') + raw;
    for (char& c : tail)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
    setWindowTitle(q(tail + " " + std::to_string(port_ ? port_->Waiting() : 0)));
}

void Tfrmpsion::BitBtn3Click() {
    if (Running()) return;
    Memo2->clear();
    if (ReceiveBooks) ReceiveBooks(*this);
    else Memo2->setPlainText(kNotYet);
}

void Tfrmpsion::OKBtnClick() {
    if (Running()) return;
    TransferListChoice c;
    c.Send = combo1->currentIndex();
    c.Receive = Combo2->currentIndex();
    WriteTransferListChoice(env_.ChoicePath, c);
    accept();
}

void Tfrmpsion::reject() {
    if (Running()) {
        BitBtn2Click();
        return;
    }
    QDialog::reject();
}

void ShowCoordinateTransfer(int mode, Ttabele* table, CoordinateTransferEnvironment env, QWidget* parent) {
    Tfrmpsion dialog(mode, table, std::move(env), parent);
    dialog.exec();
}

}  // namespace kavro::transfer
