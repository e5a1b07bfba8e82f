#pragma once
// How each instrument's reception runs when the transfer dialog's own port
// takes it: the port parameters, the lines of the information memo that tell
// the user how to set the instrument, and the reception engine with its end.
#include <memory>
#include <string>
#include <string_view>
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
    Rec500,         // polled with "B" a line, ends at "Z"
    Rec200,         // ends at a line holding "END"
    NikonDtm300,    // until the user stops
    NikonDtm400,    // ends at ESC
    NikonDtm500,    // ends at SUB
    KernAlphacord,  // one NUL, RTS off, ends at "E" at a line start
    Set4c,          // 2400 baud, until the user stops
    Geodimeter,     // ends at ">" at a line start
    Geodat126,      // "A" asks, ends at ">", "B" closes
    Geodat124,      // "A" asks, ends at ">" or "B", "B" closes
    Pentax,         // ends at ">"
    TerMap,         // the terminal only
};

// The Geodat memories: "A" asks for the data, the end mark ends them and
// "B" is sent back; a reception the user stops owes the "B" (Closed false).
class GeodatReception : public devices::EndMarkReception {
public:
    explicit GeodatReception(bool endAtB);
    std::string Start(double) override { return "A"; }
    std::string Feed(std::string_view bytes, double now) override;
    bool Closed() const { return closed_; }
    static constexpr const char* kClose = "B";

private:
    bool closed_ = false;
};

struct ReceptionPlan {
    devices::PortSettings port;  // device left empty: the caller's port
    // The memo lines: (line index, text).
    std::vector<std::pair<int, std::string>> memo;
};

ReceptionPlan PlanOf(TachyReception kind);
std::unique_ptr<devices::Reception> MakeReception(TachyReception kind);

}  // namespace kavro::transfer
