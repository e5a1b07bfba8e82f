/*
 * Turns the recordings of surveying instruments, received over a serial port or picked as files,
 * into tasks and points of the work table. Receive and Convert look up a table row by list
 * position, get the bytes in their own ways and meet in convertBytes, which builds the reader for
 * the row's converter, feeds it, finishes it and reports the outcome in one message. A reception
 * runs either on a port opened here, inside a nested event loop, or in the caller's terminal,
 * whose log is then read back. AttachTables has to come before a run whose points should be
 * stored; without a work table they are only counted in the message.
 */
#include "devices/window/tachytransfer.h"

#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "core/store/Ttabele.h"
#include "devices/serial/portlink.h"
#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"
#include "devices/serial/terminal.h"
#include "devices/serial/topconblocks.h"
#include "devices/tachymetry/aem.h"
#include "devices/tachymetry/dini.h"
#include "devices/tachymetry/elta.h"
#include "devices/tachymetry/fcte.h"
#include "devices/tachymetry/frt.h"
#include "devices/tachymetry/geodos.h"
#include "devices/tachymetry/gre4.h"
#include "devices/tachymetry/geodat.h"
#include "devices/tachymetry/geodimeter.h"
#include "devices/tachymetry/pentax.h"
#include "devices/tachymetry/termap.h"
#include "devices/tachymetry/elta15.h"
#include "devices/tachymetry/elta50r.h"
#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/idex.h"
#include "devices/tachymetry/kern.h"
#include "devices/tachymetry/leica1200.h"
#include "devices/tachymetry/nikon.h"
#include "devices/tachymetry/polvik.h"
#include "devices/tachymetry/nikondtm.h"
#include "devices/tachymetry/rec200.h"
#include "devices/tachymetry/rec500.h"
#include "devices/tachymetry/reta.h"
#include "devices/tachymetry/psionobs.h"
#include "devices/tachymetry/psionset.h"
#include "devices/tachymetry/sdr.h"
#include "devices/tachymetry/set4c.h"
#include "devices/tachymetry/sss.h"
#include "devices/tachymetry/tc600.h"
#include "devices/tachymetry/topcon.h"
#include "devices/tachymetry/toposet.h"
#include "devices/tachymetry/wildrec.h"
#include "devices/tachymetry/workabout.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::transfer {

// The position of a caption is its entry number: kReceptions refers to it, ReadTransferChoice and
// WriteTransferChoice keep it on disk, and Receive passes it on as a terminal code when the row
// has none of its own. Inserting or reordering captions would therefore shift all of these, while
// appending at the end leaves them intact. The valid numbers are 0 to 36.
const std::vector<std::string>& ReceptionCaptions() {
    static const std::vector<std::string> captions = {
        "Psion WorkAbout (program Polvik)",
        "Psion XP, LZ (program Polvik)",
        "Rec 500",
        "Rec 200",
        "Geodat 124",
        "Geodat 126",
        "Sokkia (SDR 33)",
        "Kern - Alphacord",
        "Wild Gre 4",
        "Elta 15",
        "Elta 50R",
        "Geodimetr",
        "Nikon DTM 300",
        "Nikon DTM 310, 400",
        "Nikon DTM 330, 350, 500, 501, NPL 350",
        "Topcon GTS [210, 220, 100N, 230N]",
        "Topcon GTS [210, 220, 100N, 230N (D*10)]",
        "RecElta",
        "Set 4 II C",
        "Set 5 F, PowerSet, Set 500, 600",
        "Topcon SSS [GTS 500, 600, 700, GPT-3000, 3000N]",
        "Elta R",
        "Elta 15 v. niemiecka",
        "Elta C",
        "Leica GSI",
        "TerMap",
        "Wild Gre 4 (hc i hi / 100)",
        "ACU - Trimble",
        "Pentax seria R-300 i V-200",
        "Topcon GTS 210, 220, 100N, 230N ONE WAY",
        "Topcon GTS 210, 220, 100N, 230N (D*10) ONE WAY",
        "Set 5F / Powerset / SET 500 - SDR 5",
        "Leica - format Polvik",
        "Leica - format Polvik (D zredukowane i przewyższenie)",
        "South NTS320/350",
        "Leica GSI format GEONET",
        "Pentax PCS 300 "};
    return captions;
}

// Numbered by position like the reception list, but independently of it: Leica GSI is 20 here and
// 24 there. The rows of kConversions and the second byte of the saved choice use these numbers, 0
// to 40.
const std::vector<std::string>& ConversionCaptions() {
    static const std::vector<std::string> captions = {
        "Sokkia SDR 5",
        "Psion - SET (*.odb)",
        "Nikon 300",
        "Nikon 400",
        "Nikon 700, DTM-352",
        "Psion ImpexGeo (*.obs)",
        "Wild Gre4",
        "Wild TC 600 (*.dat)",
        "AEM",
        "Recota",
        "Reta",
        "Geodimetr",
        "Toposet - Psion (*.pxt)",
        "REC 500",
        "Geodos - Psion (*.odb)",
        "Wild z modułem REC",
        "Geodat",
        "Geodat 124",
        "Topcon (GTS-220/GPT-2000, 100N, 230N)",
        "FCTE",
        "Leica GSI",
        "Set 4 II C",
        "RecElta",
        "Leica FRT",
        "Leica - format tekstowy Kavro/Polvik",
        "Leica TPS300/700 format IDEX ",
        "Elta 50 R",
        "Psion ImpexGeo kod = numer (*.obs)",
        "Psion WorkAbout (Polvik)",
        "Elta R",
        "Topcon SSS (GTS 500-700, 3000N)",
        "Sokkia SDR 33",
        "ACU - Trimble",
        "Pentax seria R-300 i V-200",
        "Elta C",
        "DiNi",
        "Leica 1200",
        "South NTS320/350",
        "Leica - format Polvik (D zredukowane i przewyższenie)",
        "Leica GSI format GEONET",
        "Pentax PCS 300 "};
    return captions;
}

// The saved choice is two raw bytes, the reception number and then the conversion number. A
// missing or shorter file gives the defaults of TransferChoice, so a first start needs no special
// handling.
TransferChoice ReadTransferChoice(const std::string& path) {
    TransferChoice c;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return c;
    unsigned char b[2];
    // Both bytes must be there before either is used; a file of one byte changes nothing.
    if (std::fread(b, 1, 2, f) == 2) {
        // Each byte is checked against its own list, and one out of range keeps its default
        // without spoiling the other. With 37 and 41 captions, the bytes 36 and 40 are accepted,
        // while 37 and 40 restore only the conversion.
        if (b[0] < ReceptionCaptions().size()) c.reception = b[0];
        if (b[1] < ConversionCaptions().size()) c.conversion = b[1];
    }
    std::fclose(f);
    return c;
}

// Writes the layout that ReadTransferChoice expects, replacing the former file. One byte a number
// is enough as long as both lists stay below 257 captions; a larger number would lose its high
// bits in the cast.
bool WriteTransferChoice(const std::string& path, const TransferChoice& c) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const unsigned char b[2] = {static_cast<unsigned char>(c.reception), static_cast<unsigned char>(c.conversion)};
    const bool ok = std::fwrite(b, 1, 2, f) == 2;
    // The close is tested first so that it happens even after a failed write, and its result
    // counts because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

namespace {

// The entries of the conversion list that convert a chosen file, with the
// file dialog each shows. Entries that are not here are refused.
const ConversionEntry kConversions[] = {
    {0, "*.sdr", "Sokkia SDR 5", "*.SDR", true, Converter::Sdr5},
    {1, "*.odb", "Psion SET", "*.odb", true, Converter::PsionSet},
    {2, "*.300", "Nikon 300", "*.300", true, Converter::Nikon300File},
    {3, "*.400", "Nikon 400", "*.400", true, Converter::Nikon400},
    {4, "*.dn", "Nikon 700", "*.dn", true, Converter::Nikon700},
    {5, "*.obs", "Psion - ImpexGeo", "*.obs", true, Converter::PsionObs},
    {6, "*.*", "Wild GRE 4", "*.*", false, Converter::Gsi},
    {7, "*.dat", "Wild TC 600", "*.dat", true, Converter::WildTc600},
    {8, "*.aem", "AEM", "*.aem", true, Converter::Aem},
    {9, "*.rec", "Recota", "*.rec", true, Converter::Recota},
    {10, "*.ret", "Reta", "*.ret", true, Converter::Reta},
    {11, "*.raw", "Geodimetr", "*.raw", true, Converter::Geodimeter},
    {12, "*.pxt", "Toposet - Psion", "*.pxt", true, Converter::Toposet},
    {13, "*.rec", "REC 500", "*.REC", true, Converter::Rec500File},
    {14, "*.odb", "Geodos", "*.odb", true, Converter::Geodos},
    {15, "*.rec", "Wild ", "*.rec", true, Converter::WildRec},
    {18, "*.dat", "Topcon", "*.dat", true, Converter::Topcon},
    {19, "*.fct", "FCTE", "*.fct", true, Converter::Fcte},
    {20, "*.*", "Leica GSI", "*.*", false, Converter::Gsi},
    {22, "*.rec", "RecElta", "*.rec", true, Converter::RecElta},
    {23, "*.frt", "Leica FRT", "*.FRT", true, Converter::LeicaFrt},
    {24, "*.TXT", "Leica TXT", "*.TXT", true, Converter::PolvikText},
    {25, "*.IDX", "Leica IDX", "*.IDX", true, Converter::LeicaIdex},
    {26, "*.txt", "Elta 50", "*.txt", true, Converter::Elta50R},
    {27, "*.obs", "Psion - ImpexGeo", "*.obs", true, Converter::PsionObsCodeInNumber},
    {28, "*.*", "Wszystkie pliki", "*.*", false, Converter::WorkAbout},
    {29, "*.*", "Elta ", "*.*", false, Converter::EltaR},
    {30, "*.*", "GTS ", "*.*", false, Converter::Sss},
    {31, "*.*", "Sokkia SDR", "*.*", false, Converter::Sdr33},
    {32, "*.*", "Elta ", "*.*", false, Converter::Acu},
    {34, "*.*", "Elta C ", "*.*", false, Converter::EltaC},
    {35, "*.txt", "DiNi", "*.txt", true, Converter::Dini},
    {36, "*.*", "Leica 1200", "*.*", false, Converter::Leica1200},
    {37, "*.dat", "Topcon", "*.dat", true, Converter::Topcon},
    {38, "*.TXT", "Leica TXT", "*.TXT", true, Converter::PolvikTextReduced},
    {39, "*.*", "Leica GSI", "*.*", false, Converter::Gsi, true},
    {21, "*.*", "SET 4C II", "*.*", false, Converter::Set4c},
    {16, "*.*", "Geodat ", "*.*", false, Converter::Geodat126},
    {17, "*.*", "Geodat124 ", "*.*", false, Converter::Geodat124},
    {33, "*.*", "Pentax ", "*.*", false, Converter::PentaxR300},
    {40, "*.*", "Pentax ", "*.*", false, Converter::PentaxPcs300},
};

// Columns after the kind are the own port flag, the GEONET flag, the distance times 10 flag, the
// terminal code and the terminal only flag. Entry 16 thus runs on the own port with distances
// times 10, and entry 25 uses terminal code 100 and never the own port. The search goes by the
// entry number, so the order of rows is free, but a number may stand only once: the first match
// wins.
const ReceptionEntry kReceptions[] = {
    {0, Converter::WorkAbout, TachyReception::PsionWorkAbout},
    {1, Converter::PsionXp, TachyReception::PsionOrganiser, true},
    {2, Converter::Rec500Received, TachyReception::Rec500, true},
    {3, Converter::Rec200, TachyReception::Rec200, true},
    {6, Converter::Sdr33, TachyReception::SokkiaSdr},
    {8, Converter::WildGre4, TachyReception::WildGre4},
    {9, Converter::Elta15, TachyReception::Elta15},
    {10, Converter::Elta50R, TachyReception::Elta50R, true},
    {12, Converter::Nikon300, TachyReception::NikonDtm300},
    {13, Converter::Nikon400, TachyReception::NikonDtm400},
    {14, Converter::Nikon700, TachyReception::NikonDtm500},
    {15, Converter::Topcon, TachyReception::TopconAckNak, true},
    {16, Converter::Topcon, TachyReception::TopconAckNak, true, false, true},
    {17, Converter::RecElta, TachyReception::RecElta},
    {19, Converter::Sdr33, TachyReception::SokkiaSdr},
    {20, Converter::Sss, TachyReception::TopconSss},
    {21, Converter::EltaR, TachyReception::EltaRecE},
    {22, Converter::Elta15German, TachyReception::Elta15German},
    {23, Converter::EltaC, TachyReception::EltaC},
    {24, Converter::Gsi, TachyReception::LeicaGsi},
    {26, Converter::WildGre4Hundredths, TachyReception::WildGre4},
    {27, Converter::Acu, TachyReception::EltaRecE},
    {29, Converter::Topcon, TachyReception::TopconOneWay, true},
    {30, Converter::Topcon, TachyReception::TopconOneWay, true, false, true},
    {31, Converter::Sdr5, TachyReception::SokkiaSdr},
    {32, Converter::PolvikText, TachyReception::PolvikText},
    {33, Converter::PolvikTextReduced, TachyReception::PolvikText},
    {34, Converter::Topcon, TachyReception::SouthOneWay, true},
    {35, Converter::Gsi, TachyReception::LeicaGsi, false, true},
    {7, Converter::KernAlphacord, TachyReception::KernAlphacord, true},
    {18, Converter::Set4c, TachyReception::Set4c},
    {4, Converter::Geodat124, TachyReception::Geodat124, true},
    {5, Converter::Geodat126, TachyReception::Geodat126, true},
    {11, Converter::Geodimeter, TachyReception::Geodimeter, true},
    {25, Converter::TerMap, TachyReception::TerMap, false, false, false, 100, true},
    {28, Converter::PentaxR300, TachyReception::Pentax, false, false, false, 101},
    {36, Converter::PentaxPcs300, TachyReception::Pentax, false, false, false, 101},
};

// Text for an entry whose converter is None; the caption is put in as the list shows it.
std::string refusal(const std::string& caption) {
    return "Format \"" + caption + "\" nie jest jeszcze obsługiwany w tej wersji programu.";
}

// Replaces the whole file with the given bytes, unchanged because of the binary mode. Empty bytes
// leave an empty file and count as success, since zero written equals zero asked for.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The first problems of a run, for the closing message.
std::string problemLines(const std::vector<std::string>& problems) {
    // Returning nothing here lets callers append the result without a test of their own.
    if (problems.empty()) return {};
    // The heading gives the full number of problems, not the number listed. With 12 problems it
    // says 12, ten lines follow, and the dots mark the two left out.
    std::string out = "\r\nNie odczytano (" + std::to_string(problems.size()) + "):";
    const std::size_t shown = std::min<std::size_t>(problems.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) out += "\r\n" + problems[i];
    if (shown < problems.size()) out += "\r\n...";
    return out;
}

}  // namespace

// Builds the question asked when a task name is already taken or is not acceptable. The answer is
// a new name to try, or no value when the user declines; a bad name is first reported on its own,
// then the same question follows.
ClashQuestion UiClashQuestion() {
    return [](const std::string& shownName, bool badName) -> std::optional<std::string> {
        if (badName) kavro::ui::showError(kBadTaskName);
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.icon = kavro::ui::Icon::Warning;
        m.text = kClashQuestion;
        // The question text must contain %1. Without it find would give npos and replace would
        // throw std::out_of_range.
        m.text.replace(m.text.find("%1"), 2, shownName);
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        // Escape counts as No, so closing the message gives up instead of going on to the name
        // prompt.
        m.escapeAnswer = kavro::ui::Button::No;
        if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) return std::nullopt;
        // Cancelled: the same name, so that the question comes again.
        return kavro::ui::current().inputText("Nowa nazwa", "", shownName).value_or(shownName);
    };
}

// Asks for a station with an empty starting text. A cancelled input passes through as no value,
// leaving the decision to the reader that asked.
StationQuestion UiStationQuestion() {
    return [] { return kavro::ui::current().inputText(kStationCaption, kStationPrompt, ""); };
}

// Tells two cases apart: null for a number outside the caption list, and an otherwise default
// entry for a caption that has no row in kConversions. Convert drops the first silently and
// answers the second with a refusal.
const ConversionEntry* ConversionEntryOf(int entry) {
    if (entry < 0 || entry >= static_cast<int>(ConversionCaptions().size())) return nullptr;
    for (const ConversionEntry& e : kConversions)
        if (e.entry == entry) return &e;
    // One static object serves all captions without a row, so the pointer stays valid but the next
    // such request overwrites what it shows. It is reset before use to keep nothing of the former
    // request.
    static ConversionEntry none;
    none = ConversionEntry{};
    none.entry = entry;
    return &none;
}

// Joins description and mask in pairs split by bars, the form the file chooser hook receives.
// Entry 0 gives "Sokkia SDR 5|*.SDR|Wszystkie pliki|*.*"; entry 6, whose mask already takes every
// file, gives just "Wild GRE 4|*.*".
std::string ConversionFilter(const ConversionEntry& e) {
    std::string f = std::string(e.description) + "|" + e.mask;
    if (e.allFiles) f += "|Wszystkie pliki|*.*";
    return f;
}

// Same contract as ConversionEntryOf, for the reception list: null outside the list, a default
// entry carrying only the number when no row matches, and in that case a shared object that the
// next such call rewrites.
const ReceptionEntry* ReceptionEntryOf(int entry) {
    if (entry < 0 || entry >= static_cast<int>(ReceptionCaptions().size())) return nullptr;
    for (const ReceptionEntry& e : kReceptions)
        if (e.entry == entry) return &e;
    static ReceptionEntry none;
    none = ReceptionEntry{};
    none.entry = entry;
    return &none;
}

// Gives the numbered memo lines of the entry's reception plan, the same plan receiveOwnPort takes
// its port settings from, so text and settings come from one place. Unknown or unsupported entries
// give an empty list.
std::vector<std::pair<int, std::string>> TachyTransfer::MemoOf(int entry) {
    const ReceptionEntry* e = ReceptionEntryOf(entry);
    if (!e || e->converter == Converter::None) return {};
    return PlanOf(e->kind).memo;
}

TachyTransfer::TachyTransfer(TransferInputs inputs, TransferHooks hooks)
    : in_(std::move(inputs)), hooks_(std::move(hooks)) {}

TachyTransfer::~TachyTransfer() = default;

// Hands over the tables that convertBytes stores points into. Both are held as plain pointers, not
// owned here, so they must outlive the runs that use them or be replaced by another call.
void TachyTransfer::AttachTables(Ttabele* work, kavro::db::Table* base, PointStoreHooks hooks, std::string workName) {
    workName_ = std::move(workName);
    // A read-only work table is treated as no table at all, so nothing later tries to write to it.
    work_ = work && !work->Points.isReadOnly() ? work : nullptr;
    // Depends on work_ being set just above: a table was given but not kept, hence read-only.
    // convertBytes uses this to name the reason when points cannot be stored.
    readOnlyWork_ = work && !work_;
    base_ = base;
    session_.Hooks = std::move(hooks);
}

// Meant to be called while receiveOwnPort waits in its event loop. The flag records that the user
// stopped the run, and stopping the link lets the wait end; with no link running only the flag is
// set, and the next reception on the own port clears it.
void TachyTransfer::Abort() {
    aborted_ = true;
    if (link_) link_->Stop();
}

// Reads the file whole in binary mode, so line ends and control bytes reach the reader as they
// were recorded. On failure bytes keeps its former content.
bool TachyTransfer::readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Runs one reception on a port opened here. False means the port could not be opened and the error
// was already shown; true means the exchange took place, even if it was stopped or failed midway,
// with what arrived in raw and any complaint in message.
bool TachyTransfer::receiveOwnPort(const ReceptionEntry& e, std::string& raw, std::string& message) {
    // Cleared at the start, so that a stop of an earlier reception does not count against this
    // one.
    aborted_ = false;
    const ReceptionPlan plan = PlanOf(e.kind);
    devices::PortSettings s = plan.port;
    // Translates the port name from the settings into a device of this computer, using the
    // caller's device list if there is one. An empty result means there is no such port.
    s.device = devices::DeviceOfPortName(in_.portName,
                                         in_.listDevices ? in_.listDevices() : devices::ListSerialDevices());
    devices::SerialPort port;
    port.Configure(s);
    // The device is tested first, so Open is not tried without one; the message then gives the
    // missing port as the reason instead of the port's own error text.
    if (s.device.empty() || !port.Open()) {
        kavro::ui::showError(devices::TerminalOpenError(
            in_.portName, s.device.empty() ? "nie ma takiego portu w tym komputerze" : port.ErrorText()));
        return false;
    }
    std::unique_ptr<devices::Reception> reception = MakeReception(e.kind);
    // The link works on both the port and the reception by reference. Being declared after them it
    // is destroyed before them, and this order has to stay.
    devices::PortLink link(port, *reception);
    // A nested loop keeps the window alive during the transfer, which is what lets the user reach
    // Abort while this method is still waiting.
    QEventLoop loop;
    link.Finished = [&loop] { loop.quit(); };
    // Publishes the local link for Abort. No path may leave the method between here and the reset
    // after the wait, or Abort would be left with a dangling pointer.
    link_ = &link;
    // Paired with the call of false after the flush; the code between has no return, so the caller
    // always gets both.
    if (hooks_.Receiving) hooks_.Receiving(true);
    if (!link.Start()) {
        // A start that fails does not leave the method: the link is stopped and the usual ending
        // still closes the exchange, keeps the log and hands over whatever arrived.
        message = "Błąd w czasie transmisji: " + link.WriteError();
        link.Stop();
    }
    // The link may already be done here, for instance after a failed start. A quit sent before
    // exec has no effect in Qt, so entering the loop then would wait for an end that has already
    // passed.
    if (!link.Done()) loop.exec();
    link_ = nullptr;
    // A Geodat memory stopped by the user still gets its closing byte.
    if (auto* geodat = dynamic_cast<GeodatReception*>(reception.get()); geodat && !geodat->Closed())
        port.Write(GeodatReception::kClose);
    // Everything written, including a closing byte just sent, should leave before the port object
    // goes out of scope at the end of the method.
    port.Flush();
    if (hooks_.Receiving) hooks_.Receiving(false);
    if (!reception->Message().empty()) message += (message.empty() ? "" : "\r\n") + reception->Message();
    // Added only when nothing else was said. This keeps a failed start, whose message already
    // holds the write error, from repeating it.
    if (!link.WriteError().empty() && message.empty()) message = "Błąd w czasie transmisji: " + link.WriteError();
    // The acknowledged protocol yields two things: the raw exchange, kept in the Topcon file, and
    // the data taken out of its blocks, which is what gets converted.
    if (auto* acknak = dynamic_cast<devices::TopconAckNakReception*>(reception.get())) {
        writeFile(in_.topconPath, reception->Raw());
        raw = acknak->Data();
    } else if (e.kind == TachyReception::TopconOneWay || e.kind == TachyReception::SouthOneWay) {
        writeFile(in_.topconPath, reception->Raw());
        // One-way streams have no handshake to strip the framing on the way, so the stream is
        // cleaned afterwards as a whole. The file above still keeps it as received.
        raw = devices::CleanTopconStream(reception->Raw()).data;
    } else {
        // The Elta 50R, the Geodimeter, the Geodat and the REC recorders keep
        // their receptions in a scratch file of their own in bin; the REC
        // files end with a line end.
        const char* own = e.kind == TachyReception::Elta50R      ? "elta50r"
                          : e.kind == TachyReception::Geodimeter ? "aga"
                          : e.kind == TachyReception::Geodat124 || e.kind == TachyReception::Geodat126 ? "geodat"
                          : e.kind == TachyReception::Rec500 ? "rec500"
                          : e.kind == TachyReception::Rec200 ? "rec200"
                                                             : nullptr;
        // The scratch file stands beside the log: with a log at bin/x.log a Rec 500 reception goes
        // to bin/rec500. The remaining kinds overwrite the log itself, the file the terminal path
        // reads as well.
        const std::string log =
            own ? (std::filesystem::path(in_.logPath).parent_path() / own).string() : in_.logPath;
        std::string kept = reception->Raw();
        // The added line end goes into the file only; raw, set further down, is converted without
        // it.
        if (e.kind == TachyReception::Rec500 || e.kind == TachyReception::Rec200) kept += "\r\n";
        // A failed write is a warning, not an end: the conversion works from memory and does not
        // need the file.
        if (!writeFile(log, kept))
            message += (message.empty() ? "" : "\r\n") + ("Nie mogę zapisać pliku " + log);
        raw = reception->Raw();
    }
    return true;
}

// Carries one entry from the list to stored points: memo, transfer by own port or terminal,
// warnings, then conversion. Each early return leaves the list of written tasks empty, as it is
// cleared first.
void TachyTransfer::Receive(int entry) {
    written_.clear();
    const ReceptionEntry* e = ReceptionEntryOf(entry);
    if (!e) return;
    if (e->converter == Converter::None) {
        kavro::ui::showInformation(refusal(ReceptionCaptions()[static_cast<std::size_t>(entry)]));
        return;
    }
    // The Elta C settings are those of the dialog's own port only.
    const bool ownPort = !e->terminalOnly && (e->ownPort || in_.mode40);
    // A negative terminal code in the row means the entry number serves as the code. Entries 28
    // and 36 share code 101, so both Pentax forms open the terminal with the same settings.
    const int terminalCode = e->terminal >= 0 ? e->terminal : entry;
    if (hooks_.MemoLine && (ownPort || e->kind != TachyReception::EltaC))
        for (const auto& [line, text] : MemoOf(entry)) hooks_.MemoLine(line, text);
    std::string bytes, message;
    // The own port gives the bytes directly in memory, the terminal through the log file. From the
    // warning below on, both are handled alike.
    if (ownPort) {
        // The refusal to open was already shown inside, so nothing more is said here.
        if (!receiveOwnPort(*e, bytes, message)) return;
        // A stopped WorkAbout or Polvik text reception converts nothing.
        if (aborted_ && (e->kind == TachyReception::PsionWorkAbout || e->kind == TachyReception::PolvikText)) return;
    } else {
        if (!hooks_.RunTerminal) {
            kavro::ui::showInformation("Terminal transmisji nie jest dostępny.");
            return;
        }
        // The settings the terminal opens its port with, on the memo's free first line.
        if (hooks_.MemoLine && !in_.comIniPath.empty()) {
            // Read with the same terminal code that RunTerminal gets below, so the line shown
            // agrees with the instrument being received.
            TBigIniFile ini(in_.comIniPath);
            std::string name;
            const devices::PortSettings s =
                devices::TerminalPortSettings(ini, terminalCode, false, devices::PortSettings{}, name);
            hooks_.MemoLine(0, "Port w programie:" + devices::TerminalStatusText(in_.portName, s));
        }
        // "&Anuluj" in the terminal: nothing is converted.
        if (!hooks_.RunTerminal(terminalCode)) return;
        // Read only after the terminal has returned, as the log is the sole way its bytes come
        // back.
        if (!readFile(in_.logPath, bytes)) {
            kavro::ui::showError("Nie mogę odczytać pliku " + in_.logPath);
            return;
        }
    }
    // Shown before converting, so that a broken transfer is known before the result. It does not
    // stop the run: what did arrive is still converted.
    if (!message.empty()) kavro::ui::showWarning(message);
    // The Geodimeter job is also listed as a table.
    if (e->converter == Converter::Geodimeter && !bytes.empty() && !in_.tablePath.empty() &&
        !writeFile(in_.tablePath, GeodimeterTable(bytes)))
        kavro::ui::showWarning("Nie mogę zapisać pliku " + in_.tablePath);
    // A Topcon stream received on the port is already clean.
    convertBytes(e->converter, bytes, e->geonet, e->times10, false);
}

// The file counterpart of Receive: the chooser gets the row's extension and filter, and the file
// is read whole. A cancelled choice ends quietly with no tasks listed as written.
void TachyTransfer::Convert(int entry) {
    written_.clear();
    const ConversionEntry* e = ConversionEntryOf(entry);
    if (!e) return;
    if (e->converter == Converter::None) {
        kavro::ui::showInformation(refusal(ConversionCaptions()[static_cast<std::size_t>(entry)]));
        return;
    }
    if (!hooks_.ChooseFile) return;
    const std::optional<std::string> file = hooks_.ChooseFile(e->defaultExt, ConversionFilter(*e));
    if (!file || file->empty()) return;
    std::string bytes;
    if (!readFile(*file, bytes)) {
        kavro::ui::showError("Nie mogę odczytać pliku " + *file);
        return;
    }
    // The last argument marks the bytes as coming from a file. It matters for Topcon, where a file
    // still holds protocol blocks and a reception does not.
    convertBytes(e->converter, bytes, e->geonet, e->times10, true);
}

namespace {

// What the entry and the options tell a reader.
struct ReaderSetup {
    // Filled by convertBytes and handed to each row of kReaders, which takes just the fields its
    // reader needs and ignores the rest.
    AngleUnit angles;
    StationQuestion askStation;
    bool geonet = false;
    bool times10 = false;
    bool fromFile = false;
    // Called while the Leica 1200 reader is being built, before it sees any bytes; other
    // converters never ask.
    std::function<ObservationKinds()> askKinds;
    // Set for the PsionXp and WorkAbout converters and empty for the others. It is also empty when
    // the folder could not be made.
    std::string runFolder;  // where received station files are kept
    bool codeInNumber = true;
};

// A Topcon file holds the blocks of the protocol: the stream is cleaned of
// them whole before the words are read.
class TopconFileReader : public TachyReader {
public:
    TopconFileReader(TaskWriter& writer, TopconOptions options) : reader_(writer, std::move(options)) {}
    // Only collects. A block can be split between two calls, so cleaning piece by piece could miss
    // its frame.
    void Feed(std::string_view bytes) override { raw_.append(bytes); }
    std::string Finish() override {
        // Cleaning, feeding and finishing happen here in this order, so stations, points and
        // problems have their content only after Finish.
        reader_.Feed(devices::CleanTopconStream(raw_).data);
        // Emptied so that a second Finish does not feed the same data again.
        raw_.clear();
        return reader_.Finish();
    }
    int Stations() const override { return reader_.Stations(); }
    const std::vector<PointRecord>& Points() const override { return reader_.Points(); }
    const std::vector<std::string>& Problems() const override { return reader_.Problems(); }

private:
    TopconReader reader_;
    std::string raw_;
};

using ReaderMaker = std::unique_ptr<TachyReader> (*)(TaskWriter&, const ReaderSetup&);

// Pairs a converter with the function that builds its reader. The maker is a plain function
// pointer, so the lambdas of the table may not capture; all they need has to come through the
// writer and the setup.
struct ReaderRow {
    Converter converter;
    ReaderMaker make;
};

// One row for each converter in use, searched from the top, so a second row for the same converter
// would never be reached. A new converter needs a row here besides its row in the entry tables,
// otherwise convertBytes ends without a message.
const ReaderRow kReaders[] = {
    {Converter::Gsi,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         GsiOptions o;
         o.geonet = s.geonet;
         o.angles = s.angles;
         o.askStation = s.askStation;
         return std::make_unique<GsiReader>(w, o);
     }},
    {Converter::Sdr33,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<SdrReader>(w, SdrForm::Sdr33);
     }},
    {Converter::Sdr5,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<SdrReader>(w, SdrForm::Sdr5);
     }},
    {Converter::Topcon,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         TopconOptions o;
         o.distanceTimes10 = s.times10;
         o.angles = s.angles;
         o.askStation = s.askStation;
         // The same converter takes two forms: bytes from a file pass through the cleaning
         // wrapper, while bytes from the port go straight to the word reader, having been cleaned
         // in receiveOwnPort.
         if (s.fromFile) return std::make_unique<TopconFileReader>(w, o);
         return std::make_unique<TopconReader>(w, o);
     }},
    {Converter::Sss,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<SssReader>(w, s.angles);
     }},
    {Converter::EltaR,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<RecEReader>(w, RecEOptions{RecEForm::EltaR, s.askStation});
     }},
    {Converter::Acu,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<RecEReader>(w, RecEOptions{RecEForm::Acu, s.askStation});
     }},
    {Converter::EltaC,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         // The station question is left empty here, unlike in the two rows before it, so this form
         // never asks the user.
         return std::make_unique<RecEReader>(w, RecEOptions{RecEForm::EltaC, {}});
     }},
    {Converter::Nikon700,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Nikon700Reader>(w, s.angles);
     }},
    {Converter::WildGre4,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Gre4Reader>(w, Gre4Options{false, s.angles});
     }},
    {Converter::WildGre4Hundredths,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         // Differs from the row before only in the first option, which is set for reception entry
         // 26, the one whose caption has hc and hi divided by 100.
         return std::make_unique<Gre4Reader>(w, Gre4Options{true, s.angles});
     }},
    {Converter::WildRec,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<WildRecReader>(w, s.angles);
     }},
    {Converter::WildTc600,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Tc600Reader>(w, s.angles);
     }},
    {Converter::LeicaIdex,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<IdexReader>(w); }},
    {Converter::Dini,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<DiniReader>(w); }},
    {Converter::Leica1200,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         // Without the hook the default kinds are taken, so a conversion without a user interface
         // does not stop to ask.
         return std::make_unique<Leica1200Reader>(w, s.askKinds ? s.askKinds() : ObservationKinds{});
    }},
    {Converter::PsionXp,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PsionXpReader>(w, StationFileFolder{s.runFolder});
     }},
    {Converter::WorkAbout,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<WorkAboutReader>(w, StationFileFolder{s.runFolder});
     }},
    {Converter::PolvikText,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PolvikTextReader>(w, false);
     }},
    {Converter::PolvikTextReduced,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PolvikTextReader>(w, true);
    }},
    {Converter::Elta15,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<Elta15Reader>(w); }},
    {Converter::Elta15German,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Elta15GermanReader>(w);
     }},
    {Converter::RecElta,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<RecEltaReader>(w); }},
    {Converter::Elta50R,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         // Takes the user's choice on codes in numbers, read once for the run in convertBytes.
         return std::make_unique<Elta50RReader>(w, Elta50ROptions{s.codeInNumber, s.askStation});
     }},
    {Converter::Rec500Received,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Rec500Reader>(w, Rec500Form::Received);
     }},
    {Converter::Rec500File,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Rec500Reader>(w, Rec500Form::File);
     }},
    {Converter::Rec200,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Rec200Reader>(w);
     }},
    {Converter::Nikon400,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Nikon400Reader>(w);
     }},
    {Converter::Nikon300,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Nikon300Reader>(w);
    }},
    {Converter::Nikon300File,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         // The file form of the Nikon 300, for conversion entry 2; reception entry 12 uses the row
         // above, with the reader's default form.
         return std::make_unique<Nikon300Reader>(w, Nikon300Form::File);
     }},
    {Converter::KernAlphacord,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<KernReader>(w, s.angles);
     }},
    {Converter::Aem,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<AemReader>(w, s.angles);
     }},
    {Converter::Recota,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<RecotaReader>(w, s.angles);
     }},
    {Converter::Set4c,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Set4cReader>(w, s.angles);
     }},
    {Converter::Reta,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<RetaReader>(w, s.angles);
    }},
    {Converter::LeicaFrt,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<FrtReader>(w); }},
    {Converter::Geodos,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<GeodosReader>(w); }},
    {Converter::Fcte,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<FcteReader>(w); }},
    {Converter::Toposet,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<ToposetReader>(w);
     }},
    {Converter::PsionObs,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PsionObsReader>(w, false);
     }},
    {Converter::PsionObsCodeInNumber,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PsionObsReader>(w, true);
     }},
    {Converter::PsionSet,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PsionSetReader>(w);
     }},
    {Converter::Geodimeter,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<GeodimeterReader>(w, s.angles);
     }},
    {Converter::Geodat126,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Geodat126Reader>(w, s.angles);
     }},
    {Converter::Geodat124,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<Geodat124Reader>(w, s.angles);
     }},
    {Converter::TerMap,
     [](TaskWriter& w, const ReaderSetup&) -> std::unique_ptr<TachyReader> { return std::make_unique<TerMapReader>(w); }},
    {Converter::PentaxR300,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PentaxReader>(w, PentaxForm::R300, s.askStation);
     }},
    {Converter::PentaxPcs300,
     [](TaskWriter& w, const ReaderSetup& s) -> std::unique_ptr<TachyReader> {
         return std::make_unique<PentaxReader>(w, PentaxForm::Pcs300, s.askStation);
     }},
};

// A new folder beside the log, for one run.
std::string makeRunFolder(const std::string& logPath) {
    // The six trailing X are required by mkdtemp, which replaces them to make a name not yet
    // taken. Separate runs therefore do not mix their station files.
    const std::string pattern = (std::filesystem::path(logPath).parent_path() / "polvik-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it needs a modifiable buffer with a
    // terminating zero, not the string itself.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// Gives null when no row matches; convertBytes then stops before anything is read or stored.
std::unique_ptr<TachyReader> makeReader(Converter c, TaskWriter& writer, const ReaderSetup& setup) {
    for (const ReaderRow& row : kReaders)
        if (row.converter == c) return row.make(writer, setup);
    return nullptr;
}

}  // namespace

// The common end of both paths. The order is fixed: build the reader, feed and finish it, tidy the
// run folder, then collect the results, as readers may complete stations and points only in
// Finish.
void TachyTransfer::convertBytes(Converter c, const std::string& bytes, bool geonet, bool times10, bool fromFile) {
    // Declared before the reader, which gets it by reference, so it outlives the reader.
    TaskWriter writer(in_.taskFolder, hooks_.AskClash);
    ReaderSetup setup;
    setup.angles = in_.angles;
    setup.askStation = hooks_.AskStation;
    setup.geonet = geonet;
    setup.times10 = times10;
    setup.fromFile = fromFile;
    setup.askKinds = hooks_.AskObservationKinds;
    // Station files received are kept in a folder of this run's own.
    if (c == Converter::PsionXp || c == Converter::WorkAbout) setup.runFolder = makeRunFolder(in_.logPath);
    // Without a hook codes are taken as part of the numbers; with one its answer decides.
    setup.codeInNumber = !hooks_.CodeInNumber || hooks_.CodeInNumber();
    const std::unique_ptr<TachyReader> reader = makeReader(c, writer, setup);
    if (!reader) return;
    reader->Feed(bytes);
    // The reader's own result: a file in which nothing was found says so.
    const std::string finished = reader->Finish();
    if (!setup.runFolder.empty()) {
        // Only when empty: what stays there are stations whose task was not written.
        std::error_code ec;
        // The form with an error code neither throws nor removes a folder that still holds files,
        // so leftovers do not interrupt the run.
        std::filesystem::remove(setup.runFolder, ec);
    }
    const int stations = reader->Stations();
    // These are references into the reader, valid because it lives until the end of this method.
    const std::vector<PointRecord>& points = reader->Points();
    const std::vector<std::string>& problems = reader->Problems();
    // Taken before the early return below, so the list of written tasks is right on every way out
    // from here.
    written_ = writer.Written();
    // The handhelds' transfers without a single station file.
    if ((c == Converter::PsionXp || c == Converter::WorkAbout) && stations == 0 && writer.Error().empty()) {
        // Problems are listed here too, as they may explain why no station came out. If the writer
        // reported an error the normal message is used instead, because then something was found
        // but could not be written.
        kavro::ui::showWarning("Nie dokonano transmisji" + problemLines(problems), "UWAGA !!");
        return;
    }
    // One text is built up from the reader's result, the writer's error, dropped rows, unread
    // lines and last the fate of the points, so that the user closes a single message.
    std::string message = finished;
    if (!writer.Error().empty()) message += "\r\n" + writer.Error();
    if (writer.RowsDropped() > 0)
        message += "\r\nPominięto obserwacji ponad pojemność zadania: " + std::to_string(writer.RowsDropped());
    message += problemLines(problems);
    if (!points.empty() && !work_) {
        // The causes are tested from the most specific: a table that was given but is read-only,
        // then no name chosen, and last a named table that was not handed over. Tasks already
        // written are not affected.
        const std::string why = readOnlyWork_    ? "tabela robocza \"" + workName_ + "\" jest tylko do odczytu"
                                : workName_.empty() ? "projekt nie ma wybranej tabeli roboczej"
                                                    : "nie można otworzyć tabeli roboczej \"" + workName_ + "\"";
        message += "\r\nPunktów (" + std::to_string(points.size()) + ") nie zapisano: " + why + ".";
    } else {
        try {
            // Also reached with an empty list of points, and then work_ may be null.
            const std::string stored = StoreTransferPoints(points, session_, base_, work_);
            if (!stored.empty()) message += "\r\n" + stored;
        } catch (const std::exception& ex) {
            // Caught here so that a failure in the tables still lets the message appear, with what
            // was said so far about the tasks.
            message += std::string("\r\nPunktów nie zapisano: ") + ex.what();
        }
    }
    kavro::ui::showInformation(message);
}

}  // namespace kavro::transfer
