/*
 * Turns a device code into port settings and back through an INI file, builds the terminal's
 * texts, and records an open port into a log. While a capture runs, the port's DataAvailable leads
 * to onData, which drains the port, writes the raw bytes and then passes their display text to
 * Shown. Starting, keeping, discarding and destroying a capture all go through stop, which takes a
 * last read before it closes the log. The capture holds the port by reference, so the port must
 * outlive it.
 */
#include "devices/serial/terminal.h"

#include <cerrno>
#include <cstring>

#include "platform/ini/bigini.h"

namespace kavro::devices {

PortSettings TerminalPortSettings(TBigIniFile& ini, int code, bool defaults, const PortSettings& current,
                                  std::string& name) {
    PortSettings s = current;
    const struct {
        int code;
        const char* name;
        int stop;
    } fixed[] = {{254, "DiNi", 2}, {101, "Pentax", 1}, {100, "TerMap", 1}};
    // A fixed code returns before the INI is read: 254 gives 9600 8N2 whatever its section holds.
    // Device, DTR and RTS stay those of `current`.
    for (const auto& f : fixed) {
        if (f.code != code) continue;
        s.baud = 9600;
        s.parity = PortParity::None;
        s.dataBits = 8;
        s.stopBits = f.stop;
        s.flow = FlowControl::None;
        name = f.name;
        return s;
    }
    const std::string section = std::to_string(code) + (defaults ? "D" : "");
    name = ini.ReadString(section, "Name", "");
    const int baud = ini.ReadInteger(section, "Baud", 1);
    // 1 doubles as the mark of a missing rate, so the section's other keys are not read then;
    // `name` is already set.
    if (baud == 1) {
        if (code == 1) {
            s.baud = 9600;
            s.parity = PortParity::None;
            s.stopBits = 1;
            s.dataBits = 8;
        }
        return s;
    }
    s.baud = baud;
    const int parity = ini.ReadInteger(section, "Parity", 0);
    // The check keeps the cast inside PortParity, whose value TerminalStatusText uses as an index.
    if (parity >= 0 && parity <= 4) s.parity = static_cast<PortParity>(parity);
    s.stopBits = ini.ReadInteger(section, "Stop", 1) == 2 ? 2 : 1;
    s.dataBits = ini.ReadInteger(section, "Data", 8);
    const int flow = ini.ReadInteger(section, "Flow", 0);
    s.flow = flow == 1 ? FlowControl::XonXoff : flow == 2 ? FlowControl::RtsCts : FlowControl::None;
    return s;
}

void SaveTerminalPortSettings(TBigIniFile& ini, int code, const PortSettings& s) {
    const std::string section = std::to_string(code);
    ini.WriteInteger(section, "Baud", s.baud);
    ini.WriteInteger(section, "Parity", static_cast<int>(s.parity));
    ini.WriteInteger(section, "Stop", s.stopBits);
    ini.WriteInteger(section, "Data", s.dataBits);
    // No flow control is stored as a missing key, which reads back as 0; a Flow left from an
    // earlier save has to go.
    if (s.flow != FlowControl::None)
        ini.WriteInteger(section, "Flow", s.flow == FlowControl::XonXoff ? 1 : 2);
    else if (ini.ValueExists(section, "Flow"))
        ini.DeleteKey(section, "Flow");
}

std::string TerminalStatusText(const std::string& portName, const PortSettings& s) {
    static const char letters[] = {'N', 'O', 'E', 'M', 'S'};
    return " " + portName + " " + std::to_string(s.dataBits) + letters[static_cast<int>(s.parity)] +
           std::to_string(s.stopBits) + " " + std::to_string(s.baud);
}

std::string TerminalOpenError(const std::string& portName, const std::string& error) {
    std::string number = portName;
    // "COM3" gives "3"; a bare "COM" or a device path stays whole.
    if (number.size() > 3 && (number.rfind("COM", 0) == 0 || number.rfind("com", 0) == 0)) number = number.substr(3);
    return "Nie mogę otworzyć portu Com" + number + (error.empty() ? std::string() : " (" + error + ")");
}

std::string TerminalDisplayText(std::string_view bytes) {
    static const char* names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte above 127 would be negative, pass the test for control
        // bytes and index before `names`.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += '\n';
        } else if (c < 32) {
            out += std::string("<") + names[c] + ">";
        } else if (c == 127) {
            out += "<DEL>";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

TerminalCapture::TerminalCapture(SerialPort& port, std::string logPath) : port_(port), path_(std::move(logPath)) {}

TerminalCapture::~TerminalCapture() { stop(); }

bool TerminalCapture::Start() {
    stop();
    captured_ = 0;
    lastWasCr_ = false;
    log_ = std::fopen(path_.c_str(), "wb");
    if (!log_) {
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    port_.DataAvailable = [this] { onData(); };
    // Bytes that came before the handler was set would otherwise wait for the next arrival.
    onData();
    return true;
}

void TerminalCapture::onData() {
    if (!log_) return;
    const std::string bytes = port_.ReadAll();
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), log_) != bytes.size() || std::fflush(log_) != 0)
        error_ = path_ + ": " + std::strerror(errno);
    captured_ += bytes.size();
    // A CR LF cut between two arrivals is one line break.
    std::string_view rest(bytes);
    // "a\r" then "\nb" shows "a\n" and then "b"; the log has both bytes already.
    if (lastWasCr_ && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    // Taken from `bytes`, as `rest` is empty when the arrival was a single LF.
    lastWasCr_ = bytes.back() == '\r';
    if (Shown) Shown(TerminalDisplayText(rest));
}

void TerminalCapture::stop() {
    if (log_) {
        // Must run while the log is open, or bytes still waiting in the port would miss it.
        onData();
        std::fclose(log_);
        log_ = nullptr;
    }
    // The handler holds `this`, so it may not stay on the port after the capture is gone.
    port_.DataAvailable = nullptr;
}

void TerminalCapture::Keep() { stop(); }

void TerminalCapture::Discard() {
    stop();
    // Opening with "wb" cuts the file to nothing; this comes after stop, whose last read may still
    // write to it.
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) std::fclose(f);
}

}  // namespace kavro::devices
