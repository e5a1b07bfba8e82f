#pragma once
// The tablet's serial port: devices/serial's port configured from the
// digitiser options, offering the decoders its waiting bytes.
#include <string>

#include "compute/digitiser/packets.h"
#include "devices/serial/serialport.h"

namespace kavro::digitiser {

using devices::PortParity;
using devices::PortSettings;
using devices::SerialDeviceOfPort;

// From the options d_port, d_szybkosc, d_kontrola (1 odd, 2 even, else
// none) and d_stop.
PortSettings PortSettingsFromOptions(int port, int baud, int parity, int stopBits);

class TabletPort : public devices::SerialPort, public PacketSource {
public:
    std::size_t waiting() override { return Waiting(); }
    std::size_t read(std::uint8_t* out, std::size_t n) override { return Read(out, n); }
};

}  // namespace kavro::digitiser
