#pragma once
// Leica FRT text files: lines classified by the words "Data", "NrSta",
// "NrPkt" and "NrNaw" anywhere in them. A station's task takes the date
// that was current before the latest "Data" line; the last station takes
// the current date.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

inline constexpr const char* kConversionDone = "Konwersja zakończona";

class FrtReader : public TachyReader {
public:
    explicit FrtReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    // kConversionDone.
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <field>" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void observation(const std::string& l, bool reference);
    void closeStation(const std::string& date);

    TaskWriter& writer_;
    LineFeeder lines_;
    std::vector<std::string> problems_;
    FieldNumbers numbers_;
    std::string date_;      // yyyy-mm-dd; empty: none
    std::string previous_;  // the date before the latest "Data" line
    bool open_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
};

}  // namespace kavro::transfer
