#pragma once
// Nikon RAW V2.00 files (DTM-352, NPL, Nikon 700): comma-separated records
// named by their first field. "ST" opens a station, "SS", "SO", "CP", "F1"
// and "F2" are observations, "UP", "RE", "MP" and "CC" points; "CO" comments
// state the file's angle and distance units and its order of coordinates.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// The angle units a RAW file may state.
enum class NikonAngles { AsItStands, Gons, Degrees, Dms };

// An angle of the file in grads: "Gons" as it stands, "Degrees" decimal,
// "DDDMMSS" as ddd.mmss with the seconds' decimals after them; NoValue for
// what is no such angle.
double NikonAngleGrads(const std::string& text, NikonAngles units);

class Nikon700Reader : public TachyReader {
public:
    // `angles`: the options' unit the file's angles are given in.
    Nikon700Reader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number), "wiersz n: niepełny zapis", and the
    // units that cannot be converted (the rest of the file is not read).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void comment(const std::string& text);
    void station(const std::vector<std::string>& f);
    bool observation(const std::vector<std::string>& f, std::size_t shift, bool reference, ObservationRecord& r);
    void point(const std::vector<std::string>& f);
    void closeStation();
    void problem(const std::string& what);
    double number(const std::vector<std::string>& f, std::size_t k);
    double length(const std::vector<std::string>& f, std::size_t k);
    double angle(const std::vector<std::string>& f, std::size_t k);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    NikonAngles fileAngles_ = NikonAngles::AsItStands;
    double metresPerUnit_ = 1;
    bool eastFirst_ = false;  // "Coord Order: ENZ": field 4 is Y
    bool refused_ = false;
    bool stationOpen_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    bool afterStation_ = false;  // only "F1"/"F2" lines since the "ST" line
    double lastTargetHeight_ = NoValue;
    std::vector<ObservationRecord> waiting_;  // references for the next station
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
    std::vector<std::string> fields_;  // of the line being read
};

}  // namespace kavro::transfer
