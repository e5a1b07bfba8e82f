#pragma once
// The serial terminal without its window: the port settings of a device code
// (com.INI in the program's bin folder), the status text, what the view
// shows of the bytes, and the capture of every received byte into the raw
// log. The terminal knows no protocol and sends nothing of its own.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "devices/serial/serialport.h"

class TBigIniFile;

namespace kavro::devices {

// The settings of `code`: the fixed codes 254 ("DiNi", 2 stop bits), 101
// ("Pentax") and 100 ("TerMap") at 9600 8N; any other from the section of
// the code (with `defaults`, the section of the code and "D") of com.INI:
// Baud (missing: the built-in defaults, 9600 8N1 for code 1, `current` for
// the others), Parity (0 none, 1 odd, 2 even, 3 mark, 4 space; others keep
// `current`'s), Stop (1), Data (8), Flow (0 none, 1 XON/XOFF, 2 RTS/CTS;
// off unless set). `name` gets the device's name ("Name").
PortSettings TerminalPortSettings(TBigIniFile& comIni, int code, bool defaults, const PortSettings& current,
                                  std::string& name);
// Writes the settings to the plain section of `code` (also for the fixed
// codes): Baud, Parity, Stop, Data, and Flow when it is set.
void SaveTerminalPortSettings(TBigIniFile& comIni, int code, const PortSettings& settings);
// " COM1 8N1 9600": a blank, the port name, a blank, data bits, the
// parity's letter (N, O, E, M, S), stop bits, a blank, the baud rate.
std::string TerminalStatusText(const std::string& portName, const PortSettings& settings);
// The message of a port that does not open, with the port's error.
std::string TerminalOpenError(const std::string& portName, const std::string& error);
// What the view shows of received bytes: printable characters as they are,
// CR LF, CR or LF as a line break, other control bytes by name ("<ENQ>").
std::string TerminalDisplayText(std::string_view bytes);

// Takes what arrives at an open port, writes every byte to the log at once
// and hands the display text on. The log is new at each Start; Discard
// (the "&Anuluj" button) leaves it empty.
class TerminalCapture {
public:
    TerminalCapture(SerialPort& port, std::string logPath);
    ~TerminalCapture();
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    // False (Error says why) when the log cannot be created.
    bool Start();
    // OK: stops the capture, the log keeps what came.
    void Keep();
    // Cancel: stops the capture and empties the log.
    void Discard();
    bool Capturing() const { return log_ != nullptr; }
    std::size_t Captured() const { return captured_; }
    const std::string& Error() const { return error_; }
    // The display text of each arrival.
    std::function<void(const std::string&)> Shown;

private:
    void onData();
    void stop();

    SerialPort& port_;
    std::string path_;
    std::FILE* log_ = nullptr;
    std::size_t captured_ = 0;
    std::string error_;
    bool lastWasCr_ = false;
};

}  // namespace kavro::devices
