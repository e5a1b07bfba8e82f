#pragma once
// FCTE files (*.fct): "S" lines begin a station, "D" lines are its
// observations in fixed columns of the line's body (the line without its
// first two characters, trimmed). A task is named by the first 8
// characters of its station number.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

class FcteReader : public TachyReader {
public:
    explicit FcteReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    // "Konwersja zakończona".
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
