#pragma once
// Field books of the SET program of Psion handhelds (*.odb): TAB-separated
// fields, the first character giving the kind ("*" station, ":" reference,
// " " observation). A value of -1 is absent. A task is named by the first
// 8 characters of its station number.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

class PsionSetReader : public TachyReader {
public:
    explicit PsionSetReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <field>" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void closeStation();

    TaskWriter& writer_;
    LineFeeder lines_;
    std::vector<std::string> problems_;
    FieldNumbers numbers_;
    bool open_ = false;
    std::string number_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
};

}  // namespace kavro::transfer
