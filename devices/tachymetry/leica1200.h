#pragma once
// Leica 1200 text exports: "TPS Station", "TPS Measurements" and "Points"
// blocks. One task a named station; the measurements take the codes of the
// points listed under the same station anywhere in the file, so the whole
// file is read before the tasks are written.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// What the export does not say: the user's choice.
struct ObservationKinds {
    bool reduced = true;  // horizontal distances, else slope
    bool zenith = true;   // zenith angles, else height differences
};

class Leica1200Reader : public TachyReader {
public:
    Leica1200Reader(TaskWriter& writer, ObservationKinds kinds);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The stations and the points of the point blocks, in file order.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void problem(int line, int field);
    double number(const std::vector<std::string>& f, std::size_t k, int line);
    void closeStation();

    TaskWriter& writer_;
    ObservationKinds kinds_;
    LineFeeder lines_;
    std::vector<std::string> text_;
    bool taskOpen_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
