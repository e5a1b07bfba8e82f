#pragma once
// How each instrument's reception runs when the transfer dialog's own port
// takes it: the port parameters, the lines of the information memo that tell
// the user how to set the instrument, and the reception engine with its end.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"

namespace kavro::transfer {

enum class TachyReception {
    LeicaGsi,       // ends at "!"
    SokkiaSdr,      // until the user stops
    TopconAckNak,   // blocks answered ACK/NAK, ends at the end frame
    TopconOneWay,   // ends at EOT
    SouthOneWay,    // 1200 baud, until the user stops
    TopconSss,      // ends at EOT
    WildGre4,       // 2400 baud, ends at "!"
    PsionOrganiser, // the organiser's file protocol, ends at "}"
    PsionWorkAbout, // ends at CAN
    PolvikText,     // ends at CAN
    EltaRecE,       // Elta R, ACU: ends at EOT or "END", DC1 not kept
    EltaC,          // as Elta R, 1 stop bit
    Elta15German,   // ends at "END" or EOT
    Elta15,         // ends at EOT or "END"
    RecElta,        // ends at EOT or "END"
    Elta50R,        // XON/XOFF, ends at EOT or "END", XON not kept
};

struct ReceptionPlan {
    devices::PortSettings port;  // device left empty: the caller's port
    // The memo lines: (line index, text).
    std::vector<std::pair<int, std::string>> memo;
};

ReceptionPlan PlanOf(TachyReception kind);
std::unique_ptr<devices::Reception> MakeReception(TachyReception kind);

}  // namespace kavro::transfer
