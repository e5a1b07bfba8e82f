#pragma once
// Topcon SSS keyword lines (GTS 500-700, GPT-3000): "STN" opens a station,
// "SS", "BS", "FS" a target whose measurement ("HV", "HD", "SD") is the next
// line, "OFFSET" corrects it, "BKB" is a backsight bearing, "DATE" stamps
// the tasks after it.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// Field k (from 1) of a comma list and the rest from field k on.
std::string SssField(const std::string& list, int k);
std::string SssRest(const std::string& list, int k);

class SssReader : public TachyReader {
public:
    SssReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    // The keyword lines carry no coordinates: none.
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void measurement(const std::string& l);
    void offset(const std::string& l);
    void writePending();
    void closeStation();
    double number(const std::string& text);
    void incomplete(int line);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    bool awaitMeasurement_ = false;
    bool awaitOffset_ = false;
    ObservationRecord pending_;
    bool hasPending_ = false;
    int targetLine_ = 0;  // the line of the target awaiting its measurement
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
