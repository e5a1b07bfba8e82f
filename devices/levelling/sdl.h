#pragma once
// Sokkia SDL levels: an "SDL" header record per levelling line (its fourth
// field the task name) and one comma-separated record per sight; the
// reception ends at ETX.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/levelcommon.h"
#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::levtransfer {

class SdlReader {
public:
    explicit SdlReader(const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Held {
        std::string number;
        double distance = NoValue;
        double reading = NoValue;
    };
    void line(const std::string& l);
    void writeHeld();

    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    std::vector<Held> held_;
};

// 9600 baud, 8 data bits, no parity, 1 stop bit.
devices::PortSettings SdlPortSettings(const std::string& device);
// Everything up to ETX, which is kept.
std::unique_ptr<devices::Reception> MakeSdlReception();

}  // namespace kavro::levtransfer
