#pragma once
// "Transmisja": the levelling transfer of the levelling (mode 1), traverse
// (2) and orthogonal-survey (3) windows, over LevelTransfer: the instrument
// list of the mode, the port, the DL 100 divisors and init.INI's section
// "Transmisje". The received data become tasks of the project's folder.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/psiontasks.h"
#include "devices/serial/serialport.h"
#include "settings/options.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kavro::devices {
class PortLink;
class Reception;
}  // namespace kavro::devices

namespace kavro::transfer {

// The entries of the full list (mode 1), by their index there.
enum LevelEntry {
    kLevWorkAbout = 0, kLevOrganiser, kLevDini, kLevDl100, kLevDl100File, kLevNa3000, kLevSdl, kLevNa2000,
    kLevDiniFile, kLevWorkAboutFile, kLevDna, kLevSprinterFile, kLevSprinterNewFile, kLevSprinterNew,
    kLevSprinterGsi, kLevEntries
};
// The list a mode shows, and the full list's index of each of its lines.
std::vector<std::string> LevelTransferCaptions(int mode);
std::vector<int> LevelTransferEntries(int mode);

// init.INI, section "Transmisje".
struct LevelTransferSettings {
    int index = 0;                  // Niwelacja: the line as the mode's list stands
    long long distanceDivisor = 1000;  // DL100_st_d
    long long readingDivisor = 100;    // DL100_st_dh
};
LevelTransferSettings ReadLevelTransferSettings(const std::string& iniPath);
void WriteLevelTransferSettings(const std::string& iniPath, const LevelTransferSettings& s);

inline constexpr const char* kNotYetAvailable = "Ta transmisja nie jest jeszcze dostępna.";
inline constexpr const char* kNoTransfer = "Nie dokonano transmisji !!!!";
inline constexpr const char* kDiskError = "Błąd w czasie operacji dyskowych (brak miejsca)";

struct LevelTransferInputs {
    int mode = 1;
    std::string portName;       // cb_com's text: "COM2", "COM10" or a device path
    std::string binFolder;      // the program's bin folder
    std::string projectFolder;  // where the tasks go
    int xyDecimals = 2;
    int hDecimals = 3;
    LevelTransferSettings settings;
    // The machine's serial devices ("COMn" is the n-th); unset: ListSerialDevices.
    std::function<std::vector<std::string>()> listDevices;
};

struct LevelTransferHooks {
    std::function<void(int line, const std::string& text)> MemoLine;
    // The file dialog: the chosen file, nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& defaultExt, const std::string& filter)> ChooseFile;
    // The received characters' ticker ("ss").
    std::function<void(const std::string& ticker)> Ticker;
    // The replace questions; unset: UiReplaceQuestion.
    std::function<ClashQuestion(const std::string& text, bool error)> AskReplace;
    // The serial terminal for a device code, capturing into <bin>/transm.log;
    // true when closed with OK. Unset: devices::RunTerminal.
    std::function<bool(int deviceCode)> RunTerminal;
    // An input box (caption, "Nazwa zadania", proposed); nullopt when
    // cancelled. Unset: ui::current().inputText.
    std::function<std::optional<std::string>(const std::string& caption, const std::string& proposed)> AskName;
};

// The terminal's device codes of the DiNi and of the Sprinter.
inline constexpr int kDiniTerminal = 254;
inline constexpr int kSprinterTerminal = 255;

// "<text with %1>" Yes: replace (nullopt); No: "Nowa nazwa" asks for
// another name, cancelled: the task is not written (kSkipTask). Shown as an
// error box when `error`, else as a warning.
ClashQuestion UiReplaceQuestion(const std::string& text, bool error);

class LevelTransfer {
public:
    LevelTransfer(LevelTransferInputs inputs, LevelTransferHooks hooks);
    ~LevelTransfer();
    LevelTransfer(const LevelTransfer&) = delete;
    LevelTransfer& operator=(const LevelTransfer&) = delete;

    // "&Start" on line `line` of the mode's list.
    void Start(int line);
    // "&Przerwij transmisję".
    void Stop();
    bool Stopped() const { return stopped_; }
    bool Receiving() const { return link_ != nullptr; }
    const std::vector<std::string>& Written() const { return written_; }
    const LevelTransferInputs& Inputs() const { return in_; }
    LevelTransferInputs& Inputs() { return in_; }

    // One reception on the dialog's port, until its end or the stop; false
    // (said, with the port and why) when the port cannot be opened.
    bool ReceiveOnPort(devices::PortSettings settings, devices::Reception& reception);
    // The ticker: 26 characters, the last received at the end.
    const std::string& TickerText() const { return ticker_; }

    // The routine of each entry of the full list; nullptr: not available.
    using Routine = void (LevelTransfer::*)();
    static const Routine kRoutines[kLevEntries];

private:
    void workAboutLevelling();
    void workAboutLevellingFile();
    void organiserLevelling();
    void traverse();
    void offsets();
    void diniLevelling();
    void diniLevellingFile();
    void dl100Levelling();
    void dl100LevellingFile();
    void na3000File();
    void na2000File();
    void sprinterGsi();
    void sdlLevelling();
    void sprinterFile();
    void sprinterNewFile();
    void sprinterNew();

    levtransfer::LevelOptions levelOptions(bool stationQuestion);
    std::optional<std::string> askName(const std::string& caption, const std::string& proposed);
    bool chooseAndRead(const std::string& defaultExt, const std::string& filter, std::string& bytes);
    bool terminalCapture(int deviceCode, std::string& bytes);
    void levelReport(const levtransfer::LevelConversion& c, bool announce);

    bool receiveWorkAbout(std::vector<ReceivedFile>& files);
    bool receiveOrganiser(std::vector<ReceivedFile>& files);
    PsionTaskTarget target(const std::string& question, bool error);
    void report(const PsionTaskResult& r);
    void memo(int line, const std::string& text);
    void tick(std::string_view bytes);

    LevelTransferInputs in_;
    LevelTransferHooks hooks_;
    std::string ticker_ = std::string(26, ' ');
    bool stopped_ = false;
    devices::PortLink* link_ = nullptr;
    std::vector<std::string> written_;
    friend class TickerReception;
};

struct LevelTransferEnvironment {
    Topcja Options;
    std::string ProjectsDir;
};

class Ttrniw_frm : public QDialog {
    Q_OBJECT
public:
    Ttrniw_frm(LevelTransferEnvironment env, int mode, QWidget* parent = nullptr);
    ~Ttrniw_frm() override;

    int TargetMode() const { return mode_; }
    LevelTransfer& Transfer() { return *transfer_; }
    std::string MemoText() const;
    // The port as chosen, whole ("COM10").
    std::string ChosenPort() const;

    QGroupBox* GroupBox3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* ss = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QComboBox* combo1 = nullptr;
    QGroupBox* gbdl = nullptr;
    QLineEdit* sf_st_dh = nullptr;  // "Odczyt na łacie: "
    QLineEdit* sf_st_d = nullptr;   // "Odległość:"
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* cb_com = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Start"
    QPushButton* BitBtn2 = nullptr;  // "&Przerwij transmisję"
    QPushButton* OKBtn = nullptr;    // "&Zamknij"

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void OKBtnClick();
    void reject() override;

private:
    void combo1Change();
    void setMemoLine(int line, const std::string& text);
    LevelTransferSettings settings() const;

    LevelTransferEnvironment env_;
    int mode_;
    std::unique_ptr<LevelTransfer> transfer_;
    bool running_ = false;
};

// Creates the dialog for `mode` (1, 2 or 3), shows it modally and frees it.
void ShowLevelTransfer(LevelTransferEnvironment env, int mode, QWidget* owner = nullptr);

}  // namespace kavro::transfer
