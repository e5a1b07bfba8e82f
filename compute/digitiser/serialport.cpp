/*
 * Turns the numeric digitiser options into port settings; a baud of zero or less becomes 9600, and
 * any stop bits but 2 become 1.
 */
#include "compute/digitiser/serialport.h"

namespace kavro::digitiser {

PortSettings PortSettingsFromOptions(int port, int baud, int parity, int stopBits) {
    PortSettings s;
    s.device = SerialDeviceOfPort(port);
    s.baud = baud > 0 ? baud : 9600;
    s.parity = parity == 1 ? PortParity::Odd : parity == 2 ? PortParity::Even : PortParity::None;
    s.stopBits = stopBits == 2 ? 2 : 1;
    return s;
}

}  // namespace kavro::digitiser
