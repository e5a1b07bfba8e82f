#pragma once
// The receivers: the reception engine of each device of the receive list
// and the reading of what it captured into point records. Texts arrive in
// code page 1250 (valid UTF-8 is taken as it is).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"

namespace kavro::coordinates {

// The devices of the receive list, in its order.
enum class ReceiveDevice { WorkAbout, Organiser, Geodimeter, TopconSss, TopconGts, TerMap, Nikon, Pentax, South };
inline constexpr int kReceiveDevices = 9;

// WorkAbout lines: number, code, X, Y, H split by TAB when the line has one,
// else by two blanks; lines without a number are left out.
std::vector<PointRecord> ReadWorkAboutPoints(std::string_view bytes);
// The organiser's psion1.txt: number TAB X TAB Y TAB H.
std::vector<PointRecord> ReadOrganiserPoints(std::string_view bytes);
// Point lines of five fields (number, three values, code); lines shorter
// than 6 characters are left out. `separator` ' ' takes a run of blanks as
// one; `yFirst`: the values are Y, X, H.
std::vector<PointRecord> ReadPointLines(std::string_view bytes, char separator, bool yFirst);
// Geodimeter labels: 2, 5 and 62 the number, 4 the code, 37 X, 38 Y, 39 H.
// A record ends at the next number label, at a line that begins with ">"
// or at the end; it is kept when it has a number, X and Y.
std::vector<PointRecord> ReadGeodimeterLabels(std::string_view bytes);
// A GTS stream: "+" a number, "/", "U" or "x" a group of X, Y, Z in
// millimetres. Groups without X or Y are left out.
std::vector<PointRecord> ParseTopconGts(std::string_view bytes);

// The reception of a device and its port settings (device left empty).
struct ReceivePlan {
    std::unique_ptr<kavro::devices::Reception> Engine;
    kavro::devices::PortSettings Port;
};
// `baud`: the transfer rate of the options (Topcon GTS).
ReceivePlan MakeReceivePlan(ReceiveDevice device, const std::string& baud);
// The points of what the plan's reception took. The organiser's files are
// taken only under the name psion1.txt.
std::vector<PointRecord> ReceivedPoints(ReceiveDevice device, const kavro::devices::Reception& reception);

}  // namespace kavro::coordinates
