#pragma once
// The tachymetry transfer without its window: the two lists of the dialog,
// transm.cfg, the receptions (through the serial terminal, or through the
// dialog's own port in the 4.0 mode and for the Topcon protocols) and the
// conversions of a chosen file, each ending in tasks and work-table points.
// Messages go through platform/ui; the window, the terminal and the file
// dialog are hooks the caller sets.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "devices/tachymetry/leica1200.h"
#include "devices/tachymetry/receptionplans.h"
#include "devices/tachymetry/transfercommon.h"

class QEventLoop;
namespace kavro::devices {
class PortLink;
class Reception;
class SerialPort;
}  // namespace kavro::devices

namespace kavro::transfer {

// The captions of the reception list (37) and of the conversion list (41).
const std::vector<std::string>& ReceptionCaptions();
const std::vector<std::string>& ConversionCaptions();

// transm.cfg: two bytes, the reception and the conversion index. Missing,
// short or out-of-range: 0 for that list.
struct TransferChoice {
    int reception = 0;
    int conversion = 0;
};
TransferChoice ReadTransferChoice(const std::string& path);
bool WriteTransferChoice(const std::string& path, const TransferChoice& choice);

// The converters that exist; entries of any other converter are refused.
enum class Converter {
    None, Gsi, Sdr33, Sdr5, Topcon, Sss, Nikon700, EltaR, Acu, EltaC,
    WildGre4, WildGre4Hundredths, WildRec, WildTc600,
    LeicaIdex, Dini, Leica1200,
    PsionXp, WorkAbout, PolvikText, PolvikTextReduced,
    Elta15, Elta15German, RecElta, Elta50R,
    Rec500Received, Rec500File, Rec200,
    Nikon400, Nikon300, Nikon300File,
    KernAlphacord, Aem, Recota, Set4c, Reta,
    LeicaFrt, Geodos, Fcte, Toposet, PsionObs, PsionObsCodeInNumber, PsionSet,
    Geodimeter, Geodat126, Geodat124, TerMap, PentaxR300, PentaxPcs300,
};

// One entry of the conversion list that converts a chosen file.
struct ConversionEntry {
    int entry = -1;
    const char* defaultExt = "";
    const char* description = "";
    const char* mask = "";
    bool allFiles = true;  // "|Wszystkie pliki|*.*" after the pair
    Converter converter = Converter::None;
    bool geonet = false;      // GSI
    bool times10 = false;     // Topcon D*10
};
// The entry of the conversion list; nullptr for an index out of range.
const ConversionEntry* ConversionEntryOf(int entry);
// The file dialog's filter: "description|mask", then the all-files pair.
std::string ConversionFilter(const ConversionEntry& e);

// One entry of the reception list.
struct ReceptionEntry {
    int entry = -1;
    Converter converter = Converter::None;
    TachyReception kind = TachyReception::LeicaGsi;
    bool ownPort = false;  // the dialog's own port whatever the 4.0 mode
    bool geonet = false;
    bool times10 = false;
    int terminal = -1;          // the terminal's device code; -1: the entry
    bool terminalOnly = false;  // never the dialog's own port
};
const ReceptionEntry* ReceptionEntryOf(int entry);

struct TransferInputs {
    bool mode40 = false;        // "tryb wersji 4.0"
    std::string portName;       // the options' port: "COM2" or a device path
    AngleUnit angles;
    std::string taskFolder;
    std::string logPath;        // <bin>/transm.log
    std::string topconPath;     // <bin>/topcon
    std::string tablePath;      // <bin>/tabela.txt, the Geodimeter job listed; empty: none
    std::string comIniPath;     // <bin>/com.INI, the terminal's settings; empty: not shown
    // The machine's serial devices ("COMn" is the n-th); unset: ListSerialDevices.
    std::function<std::vector<std::string>()> listDevices;
};

struct TransferHooks {
    // Shows the serial terminal modally with the device code; true: closed with OK.
    std::function<bool(int deviceCode)> RunTerminal;
    // The file dialog: the chosen file, nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& defaultExt, const std::string& filter)> ChooseFile;
    // Memo1's line `line` gets `text`.
    std::function<void(int line, const std::string& text)> MemoLine;
    // The clash question and the typed station of a picket before a station.
    ClashQuestion AskClash;
    StationQuestion AskStation;
    // "Kod w numerze punktu:" TAK (Elta 50R); unset: TAK.
    std::function<bool()> CodeInNumber;
    // A reception on the dialog's own port starts and ends.
    std::function<void(bool running)> Receiving;
    // What a Leica 1200 export's distances and verticals are (Ttach_obs_dlg);
    // unset: reduced distances and zenith angles.
    std::function<ObservationKinds()> AskObservationKinds;
};

// The clash question and the station question asked through platform/ui.
ClashQuestion UiClashQuestion();
StationQuestion UiStationQuestion();

class TachyTransfer {
public:
    TachyTransfer(TransferInputs inputs, TransferHooks hooks);
    ~TachyTransfer();
    TachyTransfer(const TachyTransfer&) = delete;
    TachyTransfer& operator=(const TachyTransfer&) = delete;

    // The work table (nullptr, or one that cannot be written: no points are
    // stored, and the user is told why), the base table and the map side.
    void AttachTables(Ttabele* work, kavro::db::Table* base, PointStoreHooks hooks, std::string workName = {});

    // "&Start transmisji" on entry `entry`; "&Start konwersji" on entry
    // `entry`. Both end with their messages shown.
    void Receive(int entry);
    void Convert(int entry);
    // "Przerwij transmisję": ends a reception on the dialog's own port.
    void Abort();
    bool Aborted() const { return aborted_; }
    bool ReceivingOnOwnPort() const { return link_ != nullptr; }

    // The memo lines a reception shows before it starts.
    static std::vector<std::pair<int, std::string>> MemoOf(int entry);
    // The tasks written by the last run.
    const std::vector<std::string>& Written() const { return written_; }

private:
    bool receiveOwnPort(const ReceptionEntry& e, std::string& raw, std::string& message);
    void convertBytes(Converter c, const std::string& bytes, bool geonet, bool times10, bool fromFile);
    bool readFile(const std::string& path, std::string& bytes);

    TransferInputs in_;
    TransferHooks hooks_;
    Ttabele* work_ = nullptr;
    kavro::db::Table* base_ = nullptr;
    std::string workName_;
    bool readOnlyWork_ = false;
    PointStoreSession session_;
    bool aborted_ = false;
    devices::PortLink* link_ = nullptr;
    QEventLoop* loop_ = nullptr;
    std::vector<std::string> written_;
};

}  // namespace kavro::transfer
