/*
 * Fetches level and Psion data from a serial port, a terminal log or a chosen file, and turns them
 * into task files in the project folder. Ttrniw_frm collects the port, the divisors and the list
 * line, puts them into the inputs of LevelTransfer and calls Start, which picks a routine by mode
 * and line. A routine shows its hints, fetches the bytes, converts them with callbacks for names
 * and clashes, then reports. stopped_ and link_ carry a stop request from the dialog into a
 * reception still running inside Start.
 */
#include "devices/window/Ttrniw_frm.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "compute/basic/calcframe.h"
#include "core/reports/markup.h"
#include "devices/serial/organiser.h"
#include "devices/serial/portlink.h"
#include "devices/serial/receivers.h"
#include "devices/serial/terminal.h"
#include "devices/window/Tterminal_dlg.h"
#include "devices/window/tachytransfer.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::transfer {

namespace fs = std::filesystem;

namespace {

// The order is shared with kRoutines and with the kLev constants. A caption that moves must move
// in all of them, or a line starts another instrument's routine.
const char* const kCaptions[kLevEntries] = {
    "Psion WorkAbout",
    "Psion XP, LZ (Polvik)",
    "Zeiss DiNi",
    "Topcon DL 100",
    "Topcon DL 100 - konwersja",
    "Konwersja z formatu Wild NA 3000",
    "Sokkia SDL",
    "Konwersja z formatu Wild NA 2000 (Sprinter GSI)",
    "Konwersja z formatu Zeiss DiNi",
    "Konwersja z Psion WorkAbout",
    "Konwersja z formatu Leica DNA03/10",
    "Konwersja z formatu Leica Sprinter",
    "Konwersja z formatu Leica Sprinter (nowy format)",
    "Transmisja Leica Sprinter (nowy format)",
    "Transmisja Leica Sprinter GSI",
};

constexpr const char* kSection = "Transmisje";
// UiReplaceQuestion puts the name in place of "%1", so each question passed to it must contain
// that mark.
constexpr const char* kLevellingQuestion = "Ciąg niwelacyjny o nazwie: %1 istnieje. Zastąpić istniejący ?";
constexpr const char* kTaskQuestion = "Zadanie o nazwie: %1 istnieje. Zastąpić istniejące ?";
constexpr const char* kPolvikLine = "Wybierz: POLVIK --> Zbiory --> WorkAbout->PC -->";

// Makes a new folder with a unique name for one run. mkdtemp overwrites the six X characters in
// place, hence the writable copy with its closing zero. Gives an empty string when the folder
// cannot be made.
std::string makeRunFolder(const std::string& bin) {
    const std::string pattern = (fs::path(bin) / "polvik-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// An empty file counts as read and gives empty bytes. False means it could not be opened or a read
// failed.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Accepts a text that is wholly a positive decimal number. "100" gives 100, while "", "0", "-5"
// and "12x" give the fallback, so a zero never reaches the converters as a divisor.
long long divisor(const std::string& text, long long fallback) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() && v > 0 ? v : fallback;
}

}  // namespace

// Translates list lines to positions in the full list: element n is the entry behind line n of
// that mode. What is skipped here has to agree with the lines the dialog's constructor removes
// from combo1.
std::vector<int> LevelTransferEntries(int mode) {
    std::vector<int> out;
    for (int i = 0; i < kLevEntries; ++i) {
        if (mode == 2 && i == kLevDini) continue;
        if (mode == 3 && i >= kLevOrganiser && i <= kLevDl100File) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<std::string> LevelTransferCaptions(int mode) {
    std::vector<std::string> out;
    for (const int i : LevelTransferEntries(mode)) out.emplace_back(kCaptions[i]);
    return out;
}

// A missing file gives the defaults. The index comes back as it stands in the file, and the dialog
// checks its range.
LevelTransferSettings ReadLevelTransferSettings(const std::string& iniPath) {
    LevelTransferSettings s;
    std::error_code ec;
    if (!fs::exists(iniPath, ec)) return s;
    try {
        TBigIniFile ini(iniPath);
        s.index = ini.ReadInteger(kSection, "Niwelacja", s.index);
        s.distanceDivisor = divisor(ini.ReadString(kSection, "DL100_st_d", ""), s.distanceDivisor);
        s.readingDivisor = divisor(ini.ReadString(kSection, "DL100_st_dh", ""), s.readingDivisor);
    } catch (...) {
        // A fresh object drops whatever was read before the failure, so half of the stored
        // settings is never mixed with defaults.
        return LevelTransferSettings{};
    }
    return s;
}

// Errors are left to the caller, and OKBtnClick shows them. The divisors go out as text because
// they are read back as text and checked by divisor().
void WriteLevelTransferSettings(const std::string& iniPath, const LevelTransferSettings& s) {
    TBigIniFile ini(iniPath);
    ini.WriteInteger(kSection, "Niwelacja", s.index);
    ini.WriteString(kSection, "DL100_st_d", std::to_string(s.distanceDivisor));
    ini.WriteString(kSection, "DL100_st_dh", std::to_string(s.readingDivisor));
    ini.Modified = true;
    ini.UpdateFile();
}

// Builds the question asked when a task name is taken. The answer has three forms: no value means
// replace, kSkipTask means leave this task out, and any other text is the new name to use. Escape
// counts as No, which leads to the name prompt, and cancelling that prompt skips the task.
// `badName` puts an error about the name before the question.
ClashQuestion UiReplaceQuestion(const std::string& text, bool error) {
    return [text, error](const std::string& shownName, bool badName) -> std::optional<std::string> {
        if (badName) ui::showError(kBadTaskName);
        ui::Message m;
        m.caption = error ? "Błąd" : "Uwaga";
        m.icon = error ? ui::Icon::Error : ui::Icon::Warning;
        m.text = text;
        // Without "%1" in the text find gives npos and replace throws.
        m.text.replace(m.text.find("%1"), 2, shownName);
        m.buttons = {ui::Button::Yes, ui::Button::No};
        m.escapeAnswer = ui::Button::No;
        if (ui::current().message(m) == ui::Button::Yes) return std::nullopt;
        const std::optional<std::string> name = ui::current().inputText("Nowa nazwa", "", "");
        return name ? *name : std::string(kSkipTask);
    };
}

// Passes a reception on and keeps the dialog's ticker.
class TickerReception : public devices::Reception {
public:
    // Holds both objects by reference, so they must outlive the wrapper. In ReceiveOnPort it is a
    // local that ends with the call.
    TickerReception(devices::Reception& inner, LevelTransfer& owner) : inner_(inner), owner_(owner) {}
    std::string Start(double now) override { return mirror(inner_.Start(now)); }
    std::string Feed(std::string_view bytes, double now) override {
        owner_.tick(bytes);
        return mirror(inner_.Feed(bytes, now));
    }
    std::string Tick(double now) override { return mirror(inner_.Tick(now)); }

private:
    // The link sees this wrapper and not the inner reception, so the inner end state is copied
    // after every call that can change it. Without the copy the wrapper would not show that the
    // data are complete.
    std::string mirror(std::string out) {
        done_ = inner_.Done();
        return out;
    }
    devices::Reception& inner_;
    LevelTransfer& owner_;
};

// Indexed by the position in the full list, in the order of kCaptions. na2000File stands twice
// because both formats go through the same GSI conversion.
const LevelTransfer::Routine LevelTransfer::kRoutines[kLevEntries] = {
    &LevelTransfer::workAboutLevelling,      // Psion WorkAbout
    &LevelTransfer::organiserLevelling,      // Psion XP, LZ
    &LevelTransfer::diniLevelling,           // Zeiss DiNi
    &LevelTransfer::dl100Levelling,          // Topcon DL 100
    &LevelTransfer::dl100LevellingFile,      // Topcon DL 100 - konwersja
    &LevelTransfer::na3000File,              // Wild NA 3000
    &LevelTransfer::sdlLevelling,            // Sokkia SDL
    &LevelTransfer::na2000File,              // Wild NA 2000 (Sprinter GSI)
    &LevelTransfer::diniLevellingFile,       // Konwersja z formatu Zeiss DiNi
    &LevelTransfer::workAboutLevellingFile,  // Konwersja z Psion WorkAbout
    &LevelTransfer::na2000File,              // Leica DNA03/10
    &LevelTransfer::sprinterFile,            // Leica Sprinter
    &LevelTransfer::sprinterNewFile,         // Leica Sprinter (nowy format), file
    &LevelTransfer::sprinterNew,             // Leica Sprinter (nowy format), terminal
    &LevelTransfer::sprinterGsi,             // Leica Sprinter GSI, terminal
};

LevelTransfer::LevelTransfer(LevelTransferInputs inputs, LevelTransferHooks hooks)
    : in_(std::move(inputs)), hooks_(std::move(hooks)) {}

LevelTransfer::~LevelTransfer() = default;

void LevelTransfer::memo(int line, const std::string& text) {
    if (hooks_.MemoLine) hooks_.MemoLine(line, text);
}

// Slides a window of fixed width: each byte drops the oldest character and is added at the end.
// Starting from 26 blanks, the bytes "ABC" leave 23 blanks followed by "ABC". The hook is called
// once a block, not once a byte.
void LevelTransfer::tick(std::string_view bytes) {
    for (const char c : bytes) {
        ticker_.erase(0, 1);
        ticker_ += c;
    }
    if (hooks_.Ticker) hooks_.Ticker(ticker_);
}

// Clears the results of the previous run, then goes by mode. Mode 2 keeps the line in the settings
// because traverse reads the device from there, and mode 3 has one routine whatever the line.
// Otherwise the line is looked up in kRoutines, and a line outside the list does nothing.
void LevelTransfer::Start(int line) {
    written_.clear();
    stopped_ = false;
    ticker_ = std::string(26, ' ');
    const std::vector<int> entries = LevelTransferEntries(in_.mode);
    if (in_.mode == 2) {
        in_.settings.index = line;
        return traverse();
    }
    if (in_.mode == 3) return offsets();
    if (line < 0 || line >= static_cast<int>(entries.size())) return;
    const Routine r = kRoutines[entries[static_cast<std::size_t>(line)]];
    if (!r) {
        ui::showInformation(kNotYetAvailable);
        return;
    }
    (this->*r)();
}

// The flag is set even when no link is open, and the code after a reception tests it. link_ is
// non-null only while ReceiveOnPort waits.
void LevelTransfer::Stop() {
    stopped_ = true;
    if (link_) link_->Stop();
}

// Runs one reception to its end and returns only then. False means that the port was missing or
// could not be opened, which has been reported. A reception stopped by the user still gives true,
// so callers that care must look at stopped_.
bool LevelTransfer::ReceiveOnPort(devices::PortSettings s, devices::Reception& reception) {
    stopped_ = false;
    // An empty name falls back to COM1. DeviceOfPortName then turns the name into a device of this
    // machine, and an empty device is reported as a missing port.
    const std::string port = in_.portName.empty() ? std::string("COM1") : in_.portName;
    s.device = devices::DeviceOfPortName(port, in_.listDevices ? in_.listDevices() : devices::ListSerialDevices());
    devices::SerialPort serial;
    serial.Configure(s);
    if (s.device.empty() || !serial.Open()) {
        ui::showError(devices::TerminalOpenError(
            port, s.device.empty() ? "nie ma takiego portu w tym komputerze" : serial.ErrorText()));
        return false;
    }
    TickerReception ticked(reception, *this);
    devices::PortLink link(serial, ticked);
    // A local event loop keeps the window alive while bytes arrive, so a click on the stop button
    // can be handled before this method returns.
    QEventLoop loop;
    link.Finished = [&loop] { loop.quit(); };
    link_ = &link;
    if (!link.Start()) link.Stop();
    // The reception may be over before the loop starts. quit() has no effect on a loop that is not
    // running yet, so entering it then would wait for an end that has already passed.
    if (!link.Done() && !stopped_) loop.exec();
    // `link` is a local, so the pointer is cleared before it goes out of scope and a later Stop()
    // does not reach it.
    link_ = nullptr;
    serial.Flush();
    if (stopped_) reception.Stop();
    if (!reception.Message().empty()) ui::showWarning(reception.Message());
    return true;
}

bool LevelTransfer::receiveWorkAbout(std::vector<ReceivedFile>& files) {
    devices::EndMarkReception reception('\x18', devices::EndMarkReception::Where::Anywhere);
    devices::PortSettings s;
    s.baud = 9600;
    s.parity = devices::PortParity::None;
    s.dataBits = 8;
    s.stopBits = 1;
    if (!ReceiveOnPort(s, reception)) return false;
    const std::string log = (fs::path(in_.binFolder) / "psion.txt").string();
    const std::string text = WorkAboutLogText(reception.Raw());
    if (!writeFile(log, text)) ui::showError("Nie mogę zapisać pliku " + log);
    // A stopped reception is not split.
    if (stopped_) return false;
    files = SplitWorkAboutStream(text);
    return true;
}

// Passes on the files that arrived whole and warns about a cut one, naming the first. Unlike
// receiveWorkAbout it does not test stopped_: files completed before a stop are still handed over
// for writing.
bool LevelTransfer::receiveOrganiser(std::vector<ReceivedFile>& files) {
    devices::OrganiserReception reception;
    devices::PortSettings s;
    s.baud = 9600;
    s.parity = devices::PortParity::Odd;
    s.dataBits = 7;
    s.stopBits = 2;
    if (!ReceiveOnPort(s, reception)) return false;
    std::vector<std::string> cut;
    for (const devices::OrganiserFile& f : reception.Files()) {
        if (f.complete) {
            files.push_back({f.name, f.text});
        } else {
            cut.push_back(f.name);
        }
    }
    if (!cut.empty()) ui::showWarning("Plik przerwany, nie zapisany: " + cut.front());
    return true;
}

// Creates a folder on disk at every call. The routines therefore call it after the data have
// arrived, and call dropIfEmpty once the tasks are written.
PsionTaskTarget LevelTransfer::target(const std::string& question, bool error) {
    PsionTaskTarget t;
    t.folder = in_.projectFolder;
    t.ask = hooks_.AskReplace ? hooks_.AskReplace(question, error) : UiReplaceQuestion(question, error);
    t.keepFolder = makeRunFolder(in_.binFolder);
    t.xyDecimals = in_.xyDecimals;
    t.hDecimals = in_.hDecimals;
    return t;
}

// Shows at most one message: a disk error comes before "no files", and that before the joined list
// of problems. written_ is set first, so files written before a disk error are still listed.
void LevelTransfer::report(const PsionTaskResult& r) {
    written_ = r.written;
    if (!r.diskError.empty()) {
        ui::showError(std::string(kDiskError) + "\n" + r.diskError);
        return;
    }
    if (r.files == 0) {
        ui::showError(kNoTransfer);
        return;
    }
    std::string text;
    for (const std::string& p : r.problems) text += (text.empty() ? "" : "\n") + p;
    if (!text.empty()) ui::showWarning(text);
}

namespace {

// The run's folder stays only when it keeps files.
void dropIfEmpty(const std::string& folder) {
    // fs::remove deletes a directory only when it is empty. For a folder with files it fails, and
    // the error code takes that failure without a throw. An empty name, from a folder that could
    // not be made, is skipped.
    std::error_code ec;
    if (!folder.empty()) fs::remove(folder, ec);
}

}  // namespace

// Returns before making a run folder when nothing usable came in, so a stopped or failed reception
// leaves no folder behind.
void LevelTransfer::workAboutLevelling() {
    memo(1, kPolvikLine);
    memo(2, "--> Obserwacje --> Niwelacja\" w Psion WorkAbout");
    std::vector<ReceivedFile> files;
    if (!receiveWorkAbout(files)) return;
    const PsionTaskTarget t = target(kLevellingQuestion, false);
    report(WriteLevellingTasks(files, PsionDevice::WorkAbout, t));
    dropIfEmpty(t.keepFolder);
}

void LevelTransfer::workAboutLevellingFile() {
    memo(1, kPolvikLine);
    memo(2, "--> Obserwacje --> Niwelacja\" w Psion WorkAbout");
    if (!hooks_.ChooseFile) return;
    const std::optional<std::string> file = hooks_.ChooseFile("*.*", "Psion|*.txt|Wszystkie pliki|*.*");
    if (!file || file->empty()) return;
    std::string bytes;
    if (!readFile(*file, bytes)) {
        ui::showError("Nie mogę odczytać pliku " + *file);
        return;
    }
    const PsionTaskTarget t = target(kLevellingQuestion, false);
    // The file's bytes pass through WorkAboutLogText just as received ones do, so one splitter
    // serves both sources.
    report(WriteLevellingTasks(SplitWorkAboutStream(WorkAboutLogText(bytes)), PsionDevice::WorkAbout, t));
    dropIfEmpty(t.keepFolder);
}

void LevelTransfer::organiserLevelling() {
    memo(1, "Wybierz opcje \" POLVIK --> Transmisje --> Niwelacja \" w Psion Organiser");
    std::vector<ReceivedFile> files;
    if (!receiveOrganiser(files)) return;
    const PsionTaskTarget t = target(kLevellingQuestion, true);
    report(WriteLevellingTasks(files, PsionDevice::Organiser, t));
    dropIfEmpty(t.keepFolder);
}

void LevelTransfer::traverse() {
    memo(1, kPolvikLine);
    memo(2, "--> Obserwacje --> Ciąg poligonowy\" w Psion");
    std::vector<ReceivedFile> files;
    const bool organiser = in_.settings.index == 1;
    if (!(organiser ? receiveOrganiser(files) : receiveWorkAbout(files))) return;
    const PsionTaskTarget t = target(kTaskQuestion, true);
    report(WriteTraverseTasks(files, t));
    dropIfEmpty(t.keepFolder);
}

// The one routine of mode 3. It receives a WorkAbout stream whichever line is chosen.
void LevelTransfer::offsets() {
    memo(1, kPolvikLine);
    memo(2, "--> Obserwacje --> Domiary\" w Psion WorkAbout");
    std::vector<ReceivedFile> files;
    if (!receiveWorkAbout(files)) return;
    const PsionTaskTarget t = target(kTaskQuestion, false);
    report(WriteOrthoTasks(files, t));
    dropIfEmpty(t.keepFolder);
}

namespace {

// The clash question of the task writers as the level readers ask it.
levtransfer::TaskClashQuestion levelClash(ClashQuestion ask) {
    // Translates the three-way answer of a ClashQuestion: no value becomes Replace, kSkipTask
    // becomes Skip and any other text becomes Rename with that text.
    return [ask = std::move(ask)](const std::string& name) {
        const std::optional<std::string> answer = ask(name, false);
        if (!answer) return levtransfer::ClashReply{levtransfer::ClashChoice::Replace, {}};
        if (*answer == kSkipTask) return levtransfer::ClashReply{levtransfer::ClashChoice::Skip, {}};
        return levtransfer::ClashReply{levtransfer::ClashChoice::Rename, *answer};
    };
}

constexpr const char* kAllFiles = "Wszystkie pliki|*.*";

}  // namespace

// No value means that the prompt was cancelled, which differs from an empty name.
std::optional<std::string> LevelTransfer::askName(const std::string& caption, const std::string& proposed) {
    if (hooks_.AskName) return hooks_.AskName(caption, proposed);
    return ui::current().inputText(caption, levtransfer::kNamePrompt, proposed);
}

// `stationQuestion`: a taken name is asked about as a station file (Yes:
// another name), else as a task (Yes: replace).
levtransfer::LevelOptions LevelTransfer::levelOptions(bool stationQuestion) {
    // Gathers what a converter needs for one run. The name callback holds `this`, so the options
    // must not outlive the transfer; the routines use them within a single call. The divisors
    // become doubles here.
    levtransfer::LevelOptions o;
    o.folder = in_.projectFolder;
    o.format.xyDecimals = in_.xyDecimals;
    o.format.hDecimals = in_.hDecimals;
    o.readingDivisor = static_cast<double>(in_.settings.readingDivisor);
    o.distanceDivisor = static_cast<double>(in_.settings.distanceDivisor);
    o.askName = [this](const std::string& proposed) { return askName(levtransfer::kNameCaption, proposed); };
    ClashQuestion ask;
    if (stationQuestion) {
        ask = hooks_.AskReplace ? hooks_.AskReplace(kClashQuestion, false) : UiClashQuestion();
    } else {
        ask = hooks_.AskReplace ? hooks_.AskReplace(levtransfer::kReplaceQuestion, true)
                                : UiReplaceQuestion(levtransfer::kReplaceQuestion, true);
    }
    o.askClash = levelClash(std::move(ask));
    return o;
}

// False covers three cases: no file dialog, no file chosen and a file that cannot be read. Only
// the last shows a message, so callers just return.
bool LevelTransfer::chooseAndRead(const std::string& defaultExt, const std::string& filter, std::string& bytes) {
    if (!hooks_.ChooseFile) return false;
    const std::optional<std::string> file = hooks_.ChooseFile(defaultExt, filter);
    if (!file || file->empty()) return false;
    if (!readFile(*file, bytes)) {
        ui::showError("Nie mogę odczytać pliku " + *file);
        return false;
    }
    return true;
}

// The serial terminal captures into transm.log; "&Anuluj" there converts
// nothing.
bool LevelTransfer::terminalCapture(int deviceCode, std::string& bytes) {
    // This path is read back after the terminal closes. A RunTerminal hook must therefore leave
    // its capture in transm.log of the same folder, or old contents would be converted.
    const std::string log = (fs::path(in_.binFolder) / "transm.log").string();
    bool kept = false;
    if (hooks_.RunTerminal) {
        kept = hooks_.RunTerminal(deviceCode);
    } else {
        devices::TerminalInputs t;
        t.deviceCode = deviceCode;
        t.portName = in_.portName;
        t.comIniPath = (fs::path(in_.binFolder) / "com.INI").string();
        t.logPath = log;
        t.listDevices = in_.listDevices;
        kept = devices::RunTerminal(t);
    }
    if (!kept) return false;
    if (!readFile(log, bytes)) {
        ui::showError("Nie mogę odczytać pliku " + log);
        return false;
    }
    return true;
}

// The files written and what was left out; `announce`: "Konwersja
// zakończona" when something was written.
void LevelTransfer::levelReport(const levtransfer::LevelConversion& c, bool announce) {
    // The converter's messages are shown even when no task was written. The "no transfer" error is
    // held back after a stop, because the user asked for that end.
    written_ = c.tasks;
    std::string text;
    for (const std::string& m : c.messages) text += (text.empty() ? "" : "\n") + m;
    if (!text.empty()) ui::showWarning(text);
    if (c.tasks.empty()) {
        if (!stopped_) ui::showError(kNoTransfer);
        return;
    }
    if (announce) ui::showInformation(levtransfer::kDone);
}

void LevelTransfer::diniLevelling() {
    memo(0, "Parametry transmisji w instrumencie (opcja Interface):");
    memo(2, "Transmisja adr. - TAK, Parzyst. - bez, Predkosc - 9600, Protokol - XON/XOFF");
    std::string bytes;
    // The device code selects the port settings that the terminal starts with.
    if (!terminalCapture(kDiniTerminal, bytes)) return;
    // The DiNi routines pass true: a taken name is asked about as a station file, where Yes leads
    // to another name and not to replacement.
    levelReport(levtransfer::ConvertDiniLevel(bytes, levelOptions(true)), false);
}

void LevelTransfer::diniLevellingFile() {
    std::string bytes;
    if (!chooseAndRead("*.*", std::string("DiNi|*.dat|") + kAllFiles, bytes)) return;
    levelReport(levtransfer::ConvertDiniLevel(bytes, levelOptions(true)), true);
}

// The raw bytes are logged and then converted, also after a stop: what had arrived by then goes
// through ConvertDl100. receiveWorkAbout, by contrast, gives up at that point.
void LevelTransfer::dl100Levelling() {
    memo(1, "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1, CRLF - ON");
    levtransfer::Dl100Reception reception;
    if (!ReceiveOnPort(levtransfer::Dl100PortSettings({}), reception)) return;
    const std::string log = (fs::path(in_.binFolder) / "dl100").string();
    if (!writeFile(log, reception.Raw())) ui::showError("Nie mogę zapisać pliku " + log);
    levelReport(levtransfer::ConvertDl100(reception.Raw(), levelOptions(false)), false);
}

void LevelTransfer::dl100LevellingFile() {
    std::string bytes;
    if (!chooseAndRead("*.*", "DL 100 |*.*", bytes)) return;
    levelReport(levtransfer::ConvertDl100(bytes, levelOptions(false)), true);
}

void LevelTransfer::na3000File() {
    std::string bytes;
    if (!chooseAndRead("*.*", std::string("GSI|*.gsi|") + kAllFiles, bytes)) return;
    levelReport(levtransfer::ConvertGsiLevel(bytes, levtransfer::GsiLevel::Na3000, levelOptions(false)), false);
}

// Serves two lines of the list. sprinterGsi uses the same conversion on bytes captured by the
// terminal.
void LevelTransfer::na2000File() {
    std::string bytes;
    if (!chooseAndRead("*.*", std::string("GSI|*.gsi|") + kAllFiles, bytes)) return;
    levelReport(levtransfer::ConvertGsiLevel(bytes, levtransfer::GsiLevel::Na2000, levelOptions(false)), false);
}

void LevelTransfer::sprinterGsi() {
    std::string bytes;
    if (!terminalCapture(kSprinterTerminal, bytes)) return;
    levelReport(levtransfer::ConvertGsiLevel(bytes, levtransfer::GsiLevel::Na2000, levelOptions(false)), false);
}

void LevelTransfer::sdlLevelling() {
    memo(1, "Parametry transmisji: 9600, N, 8, 1");
    // The pointer keeps the reception alive past ReceiveOnPort, since Raw() is needed afterwards
    // for the log and for the conversion.
    const std::unique_ptr<devices::Reception> reception = levtransfer::MakeSdlReception();
    if (!ReceiveOnPort(levtransfer::SdlPortSettings({}), *reception)) return;
    const std::string log = (fs::path(in_.binFolder) / "sdl.log").string();
    if (!writeFile(log, reception->Raw())) ui::showError("Nie mogę zapisać pliku " + log);
    levelReport(levtransfer::ConvertSdl(reception->Raw(), levelOptions(false)), false);
}

void LevelTransfer::sprinterFile() {
    std::string bytes;
    if (!chooseAndRead("*.*", std::string("Sprinter|*.txt|") + kAllFiles, bytes)) return;
    // ConvertSprinter takes the task's name as an argument, so it is asked for before converting.
    // Cancelling the prompt ends the routine without a report.
    const std::optional<std::string> name = askName(levtransfer::kOtherNameCaption, "");
    if (!name) return;
    levelReport(levtransfer::ConvertSprinter(bytes, *name, levelOptions(false)), false);
}

void LevelTransfer::sprinterNewFile() {
    std::string bytes;
    if (!chooseAndRead("*.*", std::string("Sprinter|*.txt|") + kAllFiles, bytes)) return;
    levelReport(levtransfer::ConvertSprinterNew(bytes, levelOptions(false)), true);
}

// Same conversion and closing message as sprinterNewFile, with the terminal's log in place of a
// chosen file.
void LevelTransfer::sprinterNew() {
    std::string bytes;
    if (!terminalCapture(kSprinterTerminal, bytes)) return;
    levelReport(levtransfer::ConvertSprinterNew(bytes, levelOptions(false)), true);
}

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The validator lets up to 11 digits through, which fits a long long. It also accepts an empty
// field and "0", and divisor() puts the fallback in their place.
QLineEdit* integerField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), e));
    return e;
}

}  // namespace

// A mode outside 1 to 3 is taken as 1. The constructor fills the lists first and then builds the
// transfer with hooks that use these widgets. The port and the divisors are left out of its
// inputs, because BitBtn1Click supplies them at each start.
Ttrniw_frm::Ttrniw_frm(LevelTransferEnvironment env, int mode, QWidget* parent)
    : QDialog(parent), env_(std::move(env)), mode_(mode < 1 || mode > 3 ? 1 : mode) {
    setObjectName(QStringLiteral("Ttrniw_frm"));
    setWindowTitle(QStringLiteral("Transmisja"));
    auto* box = new QVBoxLayout(this);

    GroupBox3 = new QGroupBox(QStringLiteral("Opis:"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QVBoxLayout(GroupBox3);
    Memo1 = new QPlainTextEdit(GroupBox3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QFont bold = Memo1->font();
    bold.setBold(true);
    Memo1->setFont(bold);
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 6 + 12);
    // Five line ends make the six lines that the fixed height above has room for.
    Memo1->setPlainText(QString(5, QLatin1Char('\n')));
    g3->addWidget(Memo1);
    box->addWidget(GroupBox3);

    GroupBox4 = new QGroupBox(QStringLiteral("Transmisja ..."), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QVBoxLayout(GroupBox4);
    ss = new QLabel(GroupBox4);
    ss->setObjectName(QStringLiteral("ss"));
    ss->setStyleSheet(QStringLiteral("color: white; background: black"));
    g4->addWidget(ss);
    box->addWidget(GroupBox4);

    GroupBox5 = new QGroupBox(QStringLiteral("Instrument/format:"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* g5 = new QVBoxLayout(GroupBox5);
    combo1 = new QComboBox(GroupBox5);
    combo1->setObjectName(QStringLiteral("combo1"));
    combo1->setMaxVisibleItems(15);
    // Starts from the full list of mode 1. The lines that other modes do not offer are removed
    // further down.
    for (const std::string& c : LevelTransferCaptions(1)) combo1->addItem(QString::fromStdString(c));
    g5->addWidget(combo1);
    box->addWidget(GroupBox5);

    gbdl = new QGroupBox(QStringLiteral("Wartości przez jakie dzielone są obserwacje:"), this);
    gbdl->setObjectName(QStringLiteral("gbdl"));
    auto* gd = new QGridLayout(gbdl);
    sf_st_dh = integerField(gbdl, "sf_st_dh");
    sf_st_d = integerField(gbdl, "sf_st_d");
    gd->addWidget(new QLabel(QStringLiteral("Odczyt na łacie: "), gbdl), 0, 0);
    gd->addWidget(sf_st_dh, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Odległość:"), gbdl), 1, 0);
    gd->addWidget(sf_st_d, 1, 1);
    gbdl->hide();
    box->addWidget(gbdl);

    GroupBox2 = new QGroupBox(QStringLiteral("Port COM przez jaki wykonywana jest transmisja:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    cb_com = new QComboBox(GroupBox2);
    cb_com->setObjectName(QStringLiteral("cb_com"));
    g2->addWidget(cb_com);
    box->addWidget(GroupBox2);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = button(this, "BitBtn1", "&Start");
    BitBtn2 = button(this, "BitBtn2", "&Przerwij transmisję");
    BitBtn2->setEnabled(false);
    OKBtn = button(this, "OKBtn", "&Zamknij");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    box->addLayout(buttons);

    // The ports: one line a serial device of the machine, and the options'
    // port whole when it is none of them (COM10, a device path).
    const std::vector<std::string> devices = devices::ListSerialDevices();
    // The names come from the position in the device list: with two devices the box offers COM1
    // and COM2. An options port "COM10" would then be added as a third line and selected.
    for (std::size_t i = 0; i < devices.size(); ++i) cb_com->addItem(QStringLiteral("COM%1").arg(i + 1));
    const QString port = QString::fromStdString(env_.Options.RecorderPort);
    if (!port.isEmpty() && cb_com->findText(port) < 0) cb_com->addItem(port);
    if (cb_com->count() == 0) cb_com->addItem(QStringLiteral("COM1"));
    // findText gives -1 for a name that is not in the box, for example when the options hold no
    // port. The first line is chosen then.
    cb_com->setCurrentIndex(std::max(0, cb_com->findText(port)));

    const LevelTransferSettings s = ReadLevelTransferSettings(ProgramBinFile("init.INI"));
    sf_st_d->setText(QString::number(s.distanceDivisor));
    sf_st_dh->setText(QString::number(s.readingDivisor));
    // A stored position outside the list falls back to the first line.
    combo1->setCurrentIndex(s.index >= 0 && s.index < combo1->count() ? s.index : 0);
    gbdl->setVisible(mode_ == 1 && combo1->currentIndex() == kLevDl100);
    // The mode's list: the full list's lines it does not offer go.
    if (mode_ == 2) combo1->removeItem(kLevDini);
    if (mode_ == 3) {
        for (const int i : {4, 3, 2, 1}) combo1->removeItem(i);
        combo1->setCurrentIndex(0);
    }
    // Connected after the list is final, so filling and shortening it does not run the handler.
    connect(combo1, &QComboBox::currentIndexChanged, this, [this] { combo1Change(); });

    LevelTransferInputs in;
    in.mode = mode_;
    in.binFolder = ProgramBinFile("");
    in.projectFolder = ProjectDirOf(env_.Options, env_.ProjectsDir);
    in.xyDecimals = env_.Options.XYDecimals;
    in.hDecimals = env_.Options.HDecimals;
    LevelTransferHooks hooks;
    hooks.MemoLine = [this](int line, const std::string& text) { setMemoLine(line, text); };
    hooks.Ticker = [this](const std::string& t) {
        ss->setText(QString::fromStdString(t));
        // setText only schedules a redraw. repaint() draws at once, so the characters move even
        // while blocks arrive in quick succession.
        ss->repaint();
    };
    hooks.ChooseFile = [this](const std::string& ext, const std::string& filter) -> std::optional<std::string> {
        const calc::FileDialogFunction& dialog = calc::TaskFileDialog();
        if (!dialog) return std::nullopt;
        calc::FileDialogRequest r;
        r.folder = ProjectDirOf(env_.Options, env_.ProjectsDir);
        r.filter = filter;
        r.defaultExt = ext;
        return dialog(r);
    };
    hooks.RunTerminal = [this](int code) {
        devices::TerminalInputs t;
        t.deviceCode = code;
        // Read when the terminal is opened, so it is the port shown in the box at that moment.
        t.portName = ChosenPort();
        t.comIniPath = ProgramBinFile("com.INI");
        t.logPath = ProgramBinFile("transm.log");
        return devices::RunTerminal(t, this);
    };
    transfer_ = std::make_unique<LevelTransfer>(std::move(in), std::move(hooks));

    connect(BitBtn1, &QPushButton::clicked, this, &Ttrniw_frm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Ttrniw_frm::BitBtn2Click);
    connect(OKBtn, &QPushButton::clicked, this, &Ttrniw_frm::OKBtnClick);
}

Ttrniw_frm::~Ttrniw_frm() = default;

std::string Ttrniw_frm::MemoText() const { return Memo1->toPlainText().toStdString(); }

std::string Ttrniw_frm::ChosenPort() const { return cb_com->currentText().toStdString(); }

// Adds empty lines until `line` exists, then rebuilds the whole text. `text` should hold no line
// end, or the lines below would move.
void Ttrniw_frm::setMemoLine(int line, const std::string& text) {
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    while (lines.size() <= line) lines << QString();
    lines[line] = QString::fromStdString(text);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// The mode is tested as well because kLevDl100 is a position in the full list, and only mode 1
// shows that list unshortened.
void Ttrniw_frm::combo1Change() { gbdl->setVisible(mode_ == 1 && combo1->currentIndex() == kLevDl100); }

// A field that is empty or zero gives 1000 for the distance and 100 for the reading. Used both for
// a start and for saving, so the two cannot differ.
LevelTransferSettings Ttrniw_frm::settings() const {
    LevelTransferSettings s;
    s.index = combo1->currentIndex();
    s.distanceDivisor = divisor(sf_st_d->text().toStdString(), 1000);
    s.readingDivisor = divisor(sf_st_dh->text().toStdString(), 100);
    return s;
}

// Start returns only when the routine has ended, and a reception inside it handles events, so
// clicks can arrive while this handler is still waiting. running_ and the disabled buttons keep a
// second start and a close out of that time.
void Ttrniw_frm::BitBtn1Click() {
    if (running_) return;
    running_ = true;
    BitBtn1->setEnabled(false);
    OKBtn->setEnabled(false);
    BitBtn2->setEnabled(true);
    ss->setText(QString(26, QLatin1Char(' ')));
    for (int i = 0; i <= 4; ++i) setMemoLine(i, {});
    // Copied at each start, so a port or divisor changed since the last run takes effect without
    // rebuilding the transfer.
    LevelTransferInputs& in = transfer_->Inputs();
    in.portName = ChosenPort();
    in.settings = settings();
    transfer_->Start(combo1->currentIndex());
    // After a stop the label keeps the last characters received.
    if (!transfer_->Stopped()) ss->setText(QStringLiteral("Transmisja zakończona"));
    BitBtn2->setEnabled(false);
    BitBtn1->setEnabled(true);
    OKBtn->setEnabled(true);
    OKBtn->setFocus();
    running_ = false;
}

void Ttrniw_frm::BitBtn2Click() { transfer_->Stop(); }

// While a routine runs, the request becomes a stop and the window remains, because the transfer
// and its local objects are still in use further up the stack. The user closes again once it has
// ended. Nothing is written to init.INI on this path.
void Ttrniw_frm::reject() {
    if (running_) {
        transfer_->Stop();
        return;
    }
    QDialog::reject();
}

// Saves the line and the divisors, then closes. A failed write is shown and does not keep the
// window open.
void Ttrniw_frm::OKBtnClick() {
    try {
        WriteLevelTransferSettings(ProgramBinFile("init.INI"), settings());
    } catch (const std::exception& e) {
        ui::showError(std::string("Nie mogę zapisać pliku init.INI: ") + e.what());
    }
    accept();
}

void ShowLevelTransfer(LevelTransferEnvironment env, int mode, QWidget* owner) {
    Ttrniw_frm d(std::move(env), mode, owner);
    d.exec();
}

}  // namespace kavro::transfer
