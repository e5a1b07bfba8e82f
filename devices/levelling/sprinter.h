#pragma once
// Leica Sprinter text exports: the older TAB-separated layout (one task a
// file, 'Z' first-run and 'Y' second-run readings) and the newer
// blank-separated one with a "PtID" header per levelling line.
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/levelcommon.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::levtransfer {

// The older layout into the task `name`.
class SprinterReader {
public:
    SprinterReader(const std::string& name, const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Side {
        std::string number;
        double distance = NoValue;
        double readingI = NoValue;
        double readingII = NoValue;
        bool touched = false;
    };
    void line(const std::string& l);
    void writeStation();

    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    bool first_ = true;
    Side side_[2];
    int zCount_ = 0;
    int yCount_ = 0;
    std::vector<Side> held_;
};

inline constexpr const char* kSprinterLinePrefix = "Ciąg od reperu ";

// The newer layout: each line's task is named by its own first backsight
// ("Ciąg od reperu " and the point), "_1", "_2", ... while that is taken.
class SprinterNewReader {
public:
    explicit SprinterNewReader(const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Sight {
        std::string number;
        double distance = NoValue;
        double reading = NoValue;
    };
    void line(const std::string& l);
    void writeRow(const Sight& s, double readingII);
    void writeHeld();
    void nameBy(const std::string& number);

    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    std::vector<Sight> held_;
    int bffbStep_ = 0;  // 1, 2: the lines after a BFFB backsight
    Sight back_, fore_;
};

}  // namespace kavro::levtransfer
