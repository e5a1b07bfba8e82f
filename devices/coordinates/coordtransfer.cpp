/*
 * Holds the steps around a coordinate transfer: the device lists and their remembered choice, the
 * user's instructions, the send plan, the port, the files written and the storing of received
 * points. When sending, PrepareSend collects the marked points and makes the plan, and
 * WriteSendCopy later uses both to leave a copy of what went out. The functions that write files
 * or start a program return an error text, empty on success. When receiving, StoreReceivedPoints
 * puts the points into the table within one edit scope.
 */
#include "devices/coordinates/coordtransfer.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "devices/coordinates/blockrecords.h"

namespace kavro::coordinates {

// The position in this list is what the choice file stores, so inserting or reordering names
// changes the meaning of files already saved. The same holds for the receive list.
const std::vector<std::string>& SendDeviceNames() {
    static const std::vector<std::string> names = {
        "Psion WorkAbout",
        "Psion XP, LZ (Polvik)",
        "Elta 50R",
        "RecElta",
        "Topcon GTS",
        "Sokkia Set 5F - do pliku",
        "Sokkia Set 5F",
        "Sokkia Set 500, 600, PowerSet",
        "Elta R",
        "Elta C",
        "Zeiss DiNi",
        "Nikon DTM 300",
        "Nikon DTM 500, 330, 350, 500, 501, npl 350 ",
        "Plik w formacie Geodimetr",
        "Topcon SSS",
        "TerMap",
        "Leica GSI (format 8 znakowy)",
        "Leica GSI (format 16 znakowy)",
        "South",
        "Pentax R300,C200,PCS 300",
        "Elta S",
        "Geodimetr",
    };
    return names;
}

const std::vector<std::string>& ReceiveDeviceNames() {
    static const std::vector<std::string> names = {
        "Psion WorkAbout", "Psion XP, LZ (Polvik)", "Geodimetr", "Topcon SSS", "Topcon GTS", "TerMap",
        "Nikon 330, 350, 500, 501, npl 350 ", "Pentax", "South",
    };
    return names;
}

TransferListChoice ReadTransferListChoice(const std::string& path) {
    TransferListChoice c;
    std::ifstream in(path, std::ios::binary);
    char bytes[2];
    // A file that is missing or shorter than two bytes gives the default choice, with neither list
    // taken from it.
    if (!in || !in.read(bytes, 2)) return c;
    auto position = [](char b, std::size_t count) {
        // Read as unsigned, so that bytes from 128 up do not turn negative and pass as positions.
        // Each byte is checked against its own list: with 22 send names and 9 receive names, the
        // bytes 21 and 9 give Send 21 and Receive -1.
        const int v = static_cast<unsigned char>(b);
        return v < static_cast<int>(count) ? v : -1;
    };
    c.Send = position(bytes[0], SendDeviceNames().size());
    c.Receive = position(bytes[1], ReceiveDeviceNames().size());
    return c;
}

bool WriteTransferListChoice(const std::string& path, const TransferListChoice& c) {
    // No choice is kept as 255. It reads back as -1 because both lists are far shorter than that.
    auto byte = [](int v) { return static_cast<char>(v < 0 || v > 254 ? 255 : v); };
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const char bytes[2] = {byte(c.Send), byte(c.Receive)};
    out.write(bytes, 2);
    // Closing flushes the buffer, so the state returned below also covers a write that fails only
    // at that point.
    out.close();
    return static_cast<bool>(out);
}

PreparedSend PrepareSend(Ttabele& table, SendDevice device, const TransferInputs& in, const std::string& jobName) {
    PreparedSend s;
    // The device decides the walk through the table. The points are kept beside the plan because
    // WriteSendCopy builds the SDR copy from them anew.
    s.Points = MarkedPoints(table, SendWalk(device));
    SendOptions o;
    o.Records = in.Records;
    o.DelayTenths = in.DelayTenths;
    o.Baud = in.Baud;
    o.JobName = jobName;
    s.Plan = MakeSendPlan(device, s.Points, o);
    return s;
}

std::string RefusedList(const std::vector<RefusedPoint>& refused) {
    std::string out;
    std::size_t n = 0;
    for (const RefusedPoint& r : refused) {
        // The text stays short however many points were refused: 25 of them give 20 lines and then
        // "... (25)" with the full count, while exactly 20 are listed without that last line.
        if (++n > 20) {
            out += "... (" + std::to_string(refused.size()) + ")\n";
            break;
        }
        out += r.Number + ": " + r.Reason + "\n";
    }
    return out;
}

namespace {

const char kTopconSettings[] = "Parametry transmisji w instrumencie:";
const char kAckNak[] = "PROTOCOL: ACK/NAK; CRLF = ON";
const char kSouthRate[] = "BAUD RATE: 1200, CHAR/PARITY: 7/EVEN, STOP BITS: 1";
std::string topconRate(const std::string& baud) { return "BAUD RATE: " + baud + ", CHAR/PARITY: 7/EVEN, STOP BITS: 1"; }
const char kSss[] = "Baud Rate 9600, Parity None, Data 8, Stop 1";
const char kEltaProtocol[] = "Protokół: XON/XOFF, Pozycja K: 14, N: 1, I: 20, T-O REJ ZAL: Nie";
const char kEltaMem[] = "Wybierz: Menu, Transmisja, Komputer->MEM";

}  // namespace

// Each entry is one line of the instruction, and an empty entry is a blank line that moves the
// following text down. Only the Topcon GTS, Elta C and Elta S texts show the given baud; the
// others state fixed settings or none. A device without a case gets an empty list.
std::vector<std::string> SendInstructions(SendDevice device, const std::string& baud) {
    switch (device) {
        case SendDevice::WorkAbout:
            return {"", "Wybierz opcje \" POLVIK--> Zbiory--> PC-> WorkAbout \" w Psion`ie"};
        case SendDevice::Organiser:
            return {"", "Wybierz opcje \" POLVIK --> Baza danych--> Zbiory--> Transmisja \" w Psion`ie"};
        case SendDevice::Nikon300:
        case SendDevice::Nikon500: return {"", "Wybierz opcje \"Transm -> PC -> DTM\""};
        case SendDevice::TopconSss: return {"", "Transmisja do Topcon SSS. Parametry transmisji:", kSss};
        case SendDevice::Pentax:
            return {"Parametry transmisji w instrumencie:",
                    "Format - CSV; Prędkość 2400; Dług. Danych - 8; Bity stopu – 1",
                    "Bity Parzystości – NIL; Kontrola przepływu ON (wł.); Xon-Xoff – ON(wł.)", "Protokół - OFF"};
        case SendDevice::Gsi8:
        case SendDevice::Gsi16: return {"Parametry: 9600, N, 8, 2"};
        case SendDevice::RecElta:
            return {"", "Parametry transmisji w instrumencie: Baud: 9600",
                    "STOP: 2; T/O: 10; FORMAT: REC500; PRTCL: LN-CTL; PRTY: NIE; LF: TAK"};
        case SendDevice::Elta50R:
            return {"Wybierz: Menu, Interface: Transm. adr.-TAK, Parzyst.-bez", "",
                    "Prędkość-9600. Protokół-XON/XOFF, Ustawienia instr: Kolejn. wsp-X,Y", "",
                    "Transmisja: Komputer->MEM"};
        case SendDevice::EltaR:
            return {"Menu->Interface: Format: REC E, Parzystość: bez, Prędkość: 9600", "", kEltaProtocol, "", kEltaMem};
        case SendDevice::EltaC:
        case SendDevice::EltaS:
            return {"Menu->Interface: Format: REC E, Parzystość: bez, Prędkość: " + baud, "", kEltaProtocol, "",
                    kEltaMem};
        case SendDevice::DiNi:
            return {"Wybierz: Menu, Transmisja danych, Interface: 1, Komputer->DiNi",
                    "Format: REC E, Protokół: XON/XOFF, Prędkość: 9600,", "Parzystość: bez, Bity Stopu: 2, LF: Tak"};
        case SendDevice::TopconGts: return {kTopconSettings, kAckNak, topconRate(baud)};
        case SendDevice::South: return {kTopconSettings, kAckNak, kSouthRate};
        case SendDevice::SdrSerial:
        case SendDevice::SdrSerial500:
            return {"", "Parametry: szybkość: 9600, parzystość: brak, dane: 8, bity stopu: 1"};
        default: return {};
    }
}

// Follows the layout of SendInstructions and shares its setting texts, so a change to one of those
// constants shows in both directions. Here only the Topcon GTS uses the given baud.
std::vector<std::string> ReceiveInstructions(ReceiveDevice device, const std::string& baud) {
    switch (device) {
        case ReceiveDevice::WorkAbout:
            return {"", "Wybierz opcje \"POLVIK --> Zbiory --> WorkAbout->PC --> Współrzędne\" w Psion`ie WorkAbout"};
        case ReceiveDevice::Organiser:
            return {"", "Wybierz opcje \" POLVIK --> Baza danych--> Zbiory--> Transmisja \" w Psion`ie"};
        case ReceiveDevice::Geodimeter:
            return {"", "Wybierz program \"Transmisja pliku\")", "w instrumencie (<PRG> 54)"};
        case ReceiveDevice::TopconSss: return {"", "Transmisja z Topcon SSS. Parametry transmisji:", kSss};
        case ReceiveDevice::Nikon: return {"", "Transmisja z Nikona. Parametry transmisji:", kSss};
        case ReceiveDevice::Pentax:
            return {"Prędkość 9600, długość danych 8, bity parz. NIL, bity stopu 1",
                    "kontr. przeplywu OFF, xon/xoff - ON, protokół- OFF",
                    "znak konca rek- CR+LF, Format wysyłanych danych: CSV"};
        case ReceiveDevice::TopconGts: return {kTopconSettings, kAckNak, topconRate(baud)};
        case ReceiveDevice::South: return {kTopconSettings, kAckNak, kSouthRate};
        default: return {};
    }
}

// Settings come in by value, so filling in the device does not touch the caller's copy. The error
// text is written only on failure; after a success it still holds what the caller had in it.
bool OpenTransferPort(kavro::devices::SerialPort& port, kavro::devices::PortSettings settings,
                      const std::string& portName, std::string& error) {
    // The port name is looked up among the devices listed at this moment, so one plugged in since
    // the last attempt can be found.
    settings.device = kavro::devices::DeviceOfPortName(portName, kavro::devices::ListSerialDevices());
    if (settings.device.empty()) {
        error = portName + ": nieznany port";
        return false;
    }
    port.Configure(settings);
    if (port.Open()) return true;
    // The port's own text is preferred; the general message stands in when it has none.
    error = port.ErrorText().empty() ? settings.device + ": nie można otworzyć portu" : port.ErrorText();
    return false;
}

namespace {

// Replaces the whole file. The stream is tested twice: after opening, before anything is written,
// and after closing, when buffered bytes have been flushed and a full disk can show. After a write
// error the file may be left incomplete.
std::string writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": nie można utworzyć pliku";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return path + ": błąd zapisu";
    return {};
}

}  // namespace

std::string WriteGeodimeterFile(const std::string& path, const DeviceRecords& records) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The test for an empty path must come first, since back() below needs at least one character.
    if (!path.empty() && fs::exists(path, ec)) {
        std::string backup = path;
        // The backup differs from the file only in its last character: "job.geo" is kept as
        // "job.ge~".
        backup.back() = '~';
        // An older backup is removed first, so just one generation is kept. Its error code is not
        // looked at, because the rename overwrites it and the rename decides.
        fs::remove(backup, ec);
        fs::rename(path, backup, ec);
        // Returning here leaves the existing file as it was, because writeAll would empty it on
        // opening.
        if (ec) return path + ": " + ec.message();
    }
    return writeAll(path, records.Bytes());
}

std::string WriteSdrFile(const std::string& path, const DeviceRecords& records) {
    return writeAll(path, records.Bytes());
}

std::string StartCollectorProgram(const std::string& program, const std::string& sdrPath) {
    if (program.empty()) return "Brak programu do transmisji";
    // The program runs on its own and is not waited for, so success means only that it started,
    // not that the transfer is done. The path is passed as a separate argument and needs no quotes
    // when it contains spaces.
    if (!QProcess::startDetached(QString::fromStdString(program), QStringList{QString::fromStdString(sdrPath)}))
        return program + ": nie można uruchomić programu";
    return {};
}

std::string WriteSendCopy(SendDevice device, const PreparedSend& prepared, std::size_t sent, bool complete,
                          const std::string& binFolder) {
    const DeviceRecords& r = prepared.Plan.Records;
    // Joins the records of the points already sent. The second bound keeps the loop inside the
    // plan if sent is larger than the number of records.
    auto firstRecords = [&] {
        std::string out;
        for (std::size_t i = 0; i < sent && i < r.Points.size(); ++i) out += r.Points[i];
        return out;
    };
    switch (device) {
        // The closing is added only after a complete transfer, so the copy of an interrupted one
        // ends with the last point sent.
        case SendDevice::EltaR: return writeAll(binFolder + "/eltar.txt", firstRecords() + (complete ? r.Closing : ""));
        case SendDevice::DiNi: return writeAll(binFolder + "/dini", firstRecords());
        case SendDevice::SdrSerial:
        case SendDevice::SdrSerial500:
            // Built again from the points and not from the plan, because the file form fills
            // records to 85 characters instead of 84 and has another ending. It holds the whole
            // set whatever sent and complete say.
            return writeAll(binFolder + "/set5f.sdr", SdrSerialRecords(prepared.Points, true).Bytes());
        // A device without a copy returns the same empty text as a successful write.
        default: return {};
    }
}

std::size_t StoreReceivedPoints(const std::vector<PointRecord>& points, Ttabele& table, const PointStoreHooks& hooks) {
    PointStoreSession store;
    store.Hooks = hooks;
    std::size_t stored = 0;
    BeginPointStore(store);
    // Opened before the first point is stored and committed only at the end, so an exception
    // leaves the function without a commit.
    kavro::edits::PointMapScope edit(table);
    try {
        for (const PointRecord& p : points) {
            // Checked before each point, so the point during which the store was aborted is still
            // counted. An abort only ends the loop: the session is closed and the edit committed
            // as usual.
            if (store.StoreAborted) break;
            StorePoint(store, p, nullptr, &table);
            ++stored;
        }
    } catch (...) {
        // The session is closed on failure as well. A second exception from closing is swallowed
        // so that the first one, which tells the cause, reaches the caller.
        try {
            EndPointStore(store, &table);
        } catch (...) {
        }
        throw;
    }
    // Comes before the commit so that whatever closing the session does to the table still falls
    // within the edit scope.
    EndPointStore(store, &table);
    edit.commit();
    return stored;
}

}  // namespace kavro::coordinates
