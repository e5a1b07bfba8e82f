#pragma once
// Sokkia SDR records: a four-character record type, then fields at fixed
// columns; the SDR33 form with 16-character fields and the compact SDR5
// form. One station a task (a station without observations leaves no task
// and replaces none), the coordinate records as points.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

enum class SdrForm { Sdr33, Sdr5 };

// Columns `first` to `last` (1-based, inclusive) of a line, as far as it has them.
std::string SdrColumns(const std::string& line, std::size_t first, std::size_t last);
// A point or station number: trimmed, leading zeros removed ("000" is "0").
std::string SdrNumber(const std::string& text);

class SdrReader : public TachyReader {
public:
    SdrReader(TaskWriter& writer, SdrForm form);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void line33(const std::string& type, const std::string& l);
    void line5(const std::string& type, const std::string& l);
    void openStation(const std::string& name, double instrumentHeight);
    void closeStation();
    double number(const std::string& l, std::size_t first, std::size_t last, bool asItStands = false);

    TaskWriter& writer_;
    SdrForm form_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    int observations_ = 0;
    double instrumentHeight_ = 0;
    double targetHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
