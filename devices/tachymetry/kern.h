#pragma once
// The memory of a Kern Alphacord recorder, read by fixed columns: "1" a
// station (number up to the first blank, ih in columns 14-18), "2" a
// direction to a reference, "3" a reference and "4" a picket with zenith
// angle, slope distance and target height. Angles are grads with four
// decimals and distances metres with three, both written without a point.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class KernReader : public TachyReader {
public:
    KernReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The memory holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kolumny a-b" (no number there).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void station(const std::string& l);
    void observation(const std::string& l);
    void closeStation();
    // The columns `from`-`to` (from 1; to 0: the end of the line), trimmed.
    static std::string columns(const std::string& l, std::size_t from, std::size_t to);
    // The field with a point put after its first `whole` characters;
    // NoValue when blank or no number (reported).
    double fixed(const std::string& l, std::size_t from, std::size_t to, std::size_t whole);
    double number(const std::string& l, std::size_t from, std::size_t to);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
