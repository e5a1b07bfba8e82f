#pragma once
// REC 200 records: one fixed-column line each, its code in columns 12-13:
// 01 a new station (number, instrument and target height), 02 the
// backsight, 03 an observation (point, distance, direction, vertical
// angle). A line whose column 9 is blank is read one column to the left.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class Rec200Reader : public TachyReader {
public:
    explicit Rec200Reader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The records hold no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kolumny a-b" (no number there).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void closeStation();
    double value(const std::string& l, std::size_t first, std::size_t last);

    TaskWriter& writer_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    double targetHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
