#pragma once
// A serial port of the machine: a QSerialPort set up from PortSettings, its
// waiting bytes read by the caller, output written only while the port has
// room for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSerialPort;

namespace kavro::devices {

enum class PortParity { None, Odd, Even, Mark, Space };
enum class FlowControl { None, XonXoff, RtsCts };

struct PortSettings {
    std::string device;  // the port's device file
    int baud = 9600;
    int dataBits = 8;
    PortParity parity = PortParity::None;
    int stopBits = 1;  // 1 or 2
    // Off unless a device asks for it: with XON/XOFF the driver swallows
    // DC1 and DC3, which a raw log must keep.
    FlowControl flow = FlowControl::None;
    bool dtr = true;
    bool rts = true;  // ignored under RTS/CTS, where the driver drives it
};

// The device of port number `n` (1 the first serial port, /dev/ttyS0).
std::string SerialDeviceOfPort(int n);

// The machine's serial devices (system paths), sorted by name with numbers
// in numeric order (ttyS2 before ttyS10).
std::vector<std::string> ListSerialDevices();
// The device a port name of the options means: "COMn" (any case) is the
// n-th of `listed`, or SerialDeviceOfPort(n) when fewer are listed; a path
// ("/dev/...") stays as it is; anything else gives an empty text.
std::string DeviceOfPortName(std::string_view name, const std::vector<std::string>& listed);

// The output a port takes before Write refuses more.
inline constexpr std::size_t kOutputRoom = 4096;

class SerialPort {
public:
    SerialPort();
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Takes effect at the next Open.
    void Configure(const PortSettings& settings) { settings_ = settings; }
    const PortSettings& Settings() const { return settings_; }
    // Opens for reading and writing; false (closed, ErrorText says why) when
    // the device cannot be opened or set up. Opening an open port opens it
    // again with the settings.
    bool Open();
    void Close();
    bool IsOpen() const;
    // The device and what went wrong last ("/dev/ttyS0: Permission denied").
    const std::string& ErrorText() const { return error_; }

    // Runs on every arrival of bytes while the port is open.
    std::function<void()> DataAvailable;

    std::size_t Waiting() const;
    // Reads up to `n` bytes; returns the count read.
    std::size_t Read(std::uint8_t* out, std::size_t n);
    std::string ReadAll();
    // Queues the bytes when the port is open and its pending output leaves
    // room for them; false (nothing queued) otherwise.
    bool Write(std::string_view bytes);
    std::size_t PendingOutput() const;
    // Hands the queued output to the device (waiting at most `msecs` for
    // it), so that a close right after a last answer does not drop it.
    bool Flush(int msecs = 500);

    bool SetRts(bool on);
    bool SetDtr(bool on);

private:
    PortSettings settings_;
    std::string error_;
    std::unique_ptr<QSerialPort> port_;
};

}  // namespace kavro::devices
