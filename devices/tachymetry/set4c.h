#pragma once
// The comma-separated records of a Sokkia SET 4C II: "M..." a station
// (field 3 number, 5 ih); by the first two characters of field 2 the
// observations "Ea", "Eb" (th 5, D 7, V 8, Hz 9), "Ee" (no distance: V 7,
// Hz 8), "Ei" (D 9, V 10, Hz 11), "Eh" (X, Y, H 7-9 of the target, which is
// kept as a point; D 10, V 11, Hz 12) and "Fd" points (X, Y, H 7-9). Field 1
// is the point number, field 4 its code; "?" is an empty field.
// Observations before any station go to the task "BezNazwy". Angles are
// taken in the options' unit, as they stand.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

inline constexpr const char* kSet4cNoStation = "BezNazwy";

class Set4cReader : public TachyReader {
public:
    Set4cReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The "Eh" targets and "Fd" points.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void observation(const std::vector<std::string_view>& f, const std::string& type);
    void point(const std::vector<std::string_view>& f, const std::string& number);
    void closeStation();
    double number(const std::vector<std::string_view>& f, std::size_t field);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    std::vector<std::string_view> fields_;  // of the line being read
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
