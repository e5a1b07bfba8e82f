#pragma once
// Wild and Leica GSI levels: NA 3000 (one run of readings) and NA 2000,
// DNA03/10 and Sprinter GSI output (two runs), GSI8 or GSI16 blocks; a "41"
// block starts a levelling line, word 3 ("331".."336") is the reading, a
// "83" word a height.
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/levelcommon.h"
#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::levtransfer {

enum class GsiLevel { Na3000, Na2000 };

class GsiLevelReader {
public:
    GsiLevelReader(GsiLevel kind, const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Held {
        std::string number;
        double distance = NoValue;
        double reading = NoValue;
    };
    void line(const std::string& raw);
    void na3000(const std::string& l, const std::vector<transfer::GsiWord>& words);
    void na2000(const std::string& l, const std::vector<transfer::GsiWord>& words);
    bool ensureTask();
    void writeHeld(bool intermediateI);
    double distance(const transfer::GsiWord& w);
    double reading(const transfer::GsiWord& w);

    GsiLevel kind_;
    const LevelOptions& options_;
    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    std::vector<Held> held_;
    bool heldFirstRun_ = false;  // the last run read before the last held sight was the first
    bool firstRun_ = false;
    bool anyRun_ = false;
    bool declined_ = false;  // "BezNazwy" cancelled: not asked again before the next line
    int lastBack_ = -1;
    int lastFore_ = -1;
};

}  // namespace kavro::levtransfer
