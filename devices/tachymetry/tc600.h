#pragma once
// The GSI8 file of a Wild TC 600: no station numbers. A station begins at
// the first observation and wherever the instrument height (word 88)
// changes; stations are numbered 1, 2, 3 and so on. A "41" line gives the
// code of the next observation (its columns 13-15).
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class Tc600Reader : public TachyReader {
public:
    Tc600Reader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The file holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: słowo wi" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void observation(const std::string& l);
    void closeStation();

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    int begun_ = 0;  // the number of the last station begun
    double instrumentHeight_ = NoValue;
    std::string code_;  // waiting for the next observation
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
