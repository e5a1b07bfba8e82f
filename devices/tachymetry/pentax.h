#pragma once
// The Pentax log: of each line the first four characters and the last are
// no part of the record; of the rest the first three characters are the
// kind and the text from the fifth on is the value. Stations ("STS" of the
// R-300 and V-200, "STA" of the PCS 300), points ("PPD", "PPT"), instrument
// and target heights ("INH", "PPH"), direction, zenith angle and horizontal
// distance ("RTH", "RTV", "RTD"). Values as the instrument writes them.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

enum class PentaxForm { R300, Pcs300 };

class PentaxReader : public TachyReader {
public:
    // `askStation`: the station of points before any station, or of a
    // station record without a number (unset: such points are dropped).
    PentaxReader(TaskWriter& writer, PentaxForm form, StationQuestion askStation = {});
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    struct Pending {
        std::string number;
        Readings r;
        double targetHeight = NoValue;
        bool any() const { return !number.empty() || Has(r.direction); }
    };
    void line(const std::string& l);
    void flush();
    void closeStation();
    bool begin(const std::string& name);
    bool askAndBegin();

    TaskWriter& writer_;
    PentaxForm form_;
    StationQuestion ask_;
    LineFeeder lines_;
    Pending pending_;
    bool open_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
