#pragma once
// The tablet's serial port: a QSerialPort configured from the transfer
// options, offering the decoders its waiting bytes.
#include <functional>
#include <memory>
#include <string>

#include "compute/digitiser/packets.h"

class QSerialPort;

namespace kavro::digitiser {

enum class PortParity { None, Odd, Even };

struct PortSettings {
    std::string device;  // the port's device file
    int baud = 9600;
    int dataBits = 8;
    PortParity parity = PortParity::None;
    int stopBits = 1;  // 1 or 2
};

// The device of port number `n` (1 the first serial port, /dev/ttyS0).
std::string SerialDeviceOfPort(int n);
// From the options d_port, d_szybkosc, d_kontrola (1 odd, 2 even, else
// none) and d_stop.
PortSettings PortSettingsFromOptions(int port, int baud, int parity, int stopBits);

class TabletPort : public PacketSource {
public:
    TabletPort();
    ~TabletPort() override;
    TabletPort(const TabletPort&) = delete;
    TabletPort& operator=(const TabletPort&) = delete;

    // Takes effect at the next Open.
    void Configure(const PortSettings& settings) { settings_ = settings; }
    const PortSettings& Settings() const { return settings_; }
    // Opens for reading; false (closed) when the device cannot be opened or
    // set up. Opening an open port opens it again with the settings.
    bool Open();
    void Close();
    bool IsOpen() const;

    // Runs on every arrival of bytes while the port is open.
    std::function<void()> DataAvailable;

    std::size_t waiting() override;
    std::size_t read(std::uint8_t* out, std::size_t n) override;

private:
    PortSettings settings_;
    std::unique_ptr<QSerialPort> port_;
};

}  // namespace kavro::digitiser
