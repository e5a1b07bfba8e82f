#pragma once
// A Reta data file: item codes in columns 4-6, values from column 9. A
// block header (its first blank not in column 4, " 51" in it) announces a
// "110" station or a "120" observation, whose items run to the line with
// its first "*" in column 18: "131" Hz, "123" and "171" dh (the later
// wins), "161" horizontal distance, "000" code. The first observation
// after a station is its reference. Angles are taken in the options' unit.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class RetaReader : public TachyReader {
public:
    RetaReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The file holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kod c" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    enum class Next { Any, AfterHeader, AfterStation };
    void line(const std::string& l);
    void beginObservation(const std::string& l, bool reference);
    void item(const std::string& code, const std::string& l);
    void writeObservation();
    void closeStation();
    double number(const std::string& code, const std::string& l);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    Next next_ = Next::Any;
    bool inObservation_ = false;
    ObservationRecord rec_;
    double distance_ = NoValue;
    double heightDiff_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
