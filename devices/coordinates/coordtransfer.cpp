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
    if (!in || !in.read(bytes, 2)) return c;
    auto position = [](char b, std::size_t count) {
        const int v = static_cast<unsigned char>(b);
        return v < static_cast<int>(count) ? v : -1;
    };
    c.Send = position(bytes[0], SendDeviceNames().size());
    c.Receive = position(bytes[1], ReceiveDeviceNames().size());
    return c;
}

bool WriteTransferListChoice(const std::string& path, const TransferListChoice& c) {
    auto byte = [](int v) { return static_cast<char>(v < 0 || v > 254 ? 255 : v); };
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const char bytes[2] = {byte(c.Send), byte(c.Receive)};
    out.write(bytes, 2);
    out.close();
    return static_cast<bool>(out);
}

PreparedSend PrepareSend(Ttabele& table, SendDevice device, const TransferInputs& in, const std::string& jobName) {
    PreparedSend s;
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
        if (++n > 20) {
            out += "... (" + std::to_string(refused.size()) + ")\n";
            break;
        }
        out += r.Number + ": " + r.Reason + "\n";
    }
    return out;
}

bool OpenTransferPort(kavro::devices::SerialPort& port, kavro::devices::PortSettings settings,
                      const std::string& portName, std::string& error) {
    settings.device = kavro::devices::DeviceOfPortName(portName, kavro::devices::ListSerialDevices());
    if (settings.device.empty()) {
        error = portName + ": nieznany port";
        return false;
    }
    port.Configure(settings);
    if (port.Open()) return true;
    error = port.ErrorText().empty() ? settings.device + ": nie można otworzyć portu" : port.ErrorText();
    return false;
}

namespace {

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
    if (!path.empty() && fs::exists(path, ec)) {
        std::string backup = path;
        backup.back() = '~';
        fs::remove(backup, ec);
        fs::rename(path, backup, ec);
        if (ec) return path + ": " + ec.message();
    }
    return writeAll(path, records.Bytes());
}

std::string WriteSdrFile(const std::string& path, const DeviceRecords& records) {
    return writeAll(path, records.Bytes());
}

std::string StartCollectorProgram(const std::string& program, const std::string& sdrPath) {
    if (program.empty()) return "Brak programu do transmisji";
    if (!QProcess::startDetached(QString::fromStdString(program), QStringList{QString::fromStdString(sdrPath)}))
        return program + ": nie można uruchomić programu";
    return {};
}

std::string WriteSendCopy(SendDevice device, const PreparedSend& prepared, std::size_t sent, bool complete,
                          const std::string& binFolder) {
    const DeviceRecords& r = prepared.Plan.Records;
    auto firstRecords = [&] {
        std::string out;
        for (std::size_t i = 0; i < sent && i < r.Points.size(); ++i) out += r.Points[i];
        return out;
    };
    switch (device) {
        case SendDevice::EltaR: return writeAll(binFolder + "/eltar.txt", firstRecords() + (complete ? r.Closing : ""));
        case SendDevice::DiNi: return writeAll(binFolder + "/dini", firstRecords());
        case SendDevice::SdrSerial:
        case SendDevice::SdrSerial500:
            return writeAll(binFolder + "/set5f.sdr", SdrSerialRecords(prepared.Points, true).Bytes());
        default: return {};
    }
}

std::size_t StoreReceivedPoints(const std::vector<PointRecord>& points, Ttabele& table, const PointStoreHooks& hooks) {
    PointStoreSession store;
    store.Hooks = hooks;
    std::size_t stored = 0;
    BeginPointStore(store);
    kavro::edits::PointMapScope edit(table);
    try {
        for (const PointRecord& p : points) {
            if (store.StoreAborted) break;
            StorePoint(store, p, nullptr, &table);
            ++stored;
        }
    } catch (...) {
        try {
            EndPointStore(store, &table);
        } catch (...) {
        }
        throw;
    }
    EndPointStore(store, &table);
    edit.commit();
    return stored;
}

}  // namespace kavro::coordinates
