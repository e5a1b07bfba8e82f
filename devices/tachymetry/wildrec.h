#pragma once
// The file of a Wild instrument with a REC module: GSI8 lines. A "41" line
// with a "45.." word opens a station (44 its number, 45 ih in centimetres);
// other "41" lines carry a block: 99 the number of the next observation,
// which is a reference sighted at the instrument's height, 13 the target
// height in centimetres. "11" lines are observations; 87 and 88 anywhere on
// them set th and ih.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class WildRecReader : public TachyReader {
public:
    WildRecReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The file holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: słowo wi" (no number), "wiersz n: bez stanowiska" (an
    // observation before any station).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void station(const std::string& l);
    void block(const std::string& l);
    void observation(const std::string& l);
    void closeStation();
    void problem(const std::string& what);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    std::string station_;
    std::string pending_;  // the number of the next observation, a reference
    double instrumentHeight_ = NoValue;
    double targetHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
