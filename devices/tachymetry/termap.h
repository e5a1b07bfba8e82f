#pragma once
// The TerMap log captured by the terminal: blank-separated words, the first
// the record: "STA" station and instrument height, "NAW" (a reference) and
// "PIK" point, target height, direction, zenith angle, slope distance and
// code. Values as the instrument writes them.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class TerMapReader : public TachyReader {
public:
    explicit TerMapReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void closeStation();

    TaskWriter& writer_;
    LineFeeder lines_;
    bool open_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
