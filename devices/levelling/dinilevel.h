#pragma once
// Zeiss DiNi levelling records (fixed columns, '|'-separated blocks): one
// task per levelling line, named by the line number; the instrument's "|Z"
// heights go to the rows of the same points.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/levelcommon.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::levtransfer {

class DiniLevelReader {
public:
    explicit DiniLevelReader(const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Side {
        std::string number;
        std::string code;
        double distance = NoValue;
        double readingI = NoValue;
        double readingII = NoValue;
    };
    struct Held {
        std::string number;
        std::string code;
        double reading = NoValue;
        double distance = NoValue;
    };
    void line(const std::string& l);
    void sight(Side& side, const std::string& l, double reading, bool back);
    void writeSide(const Side& s);
    void writeHeld();
    void closeTask();

    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    std::string method_;
    Side back_, fore_;
    std::vector<Held> held_;
    bool writeHeld_ = false;
    std::map<std::string, double> heights_;  // the first present height of each point
};

}  // namespace kavro::levtransfer
